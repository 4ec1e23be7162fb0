/*
 * Shows the program-wide options in a property grid, with two buttons and the free disk space
 * below. The grid works on the rows of model_, so the model is filled before the grid gets them,
 * and Save only has to save the model.
 */
#include "editor/shell/ui/OptionMisc.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PropertyGrid.h"
#include "editor/shell/ui/WindowHelpers.h"

COptionMisc::COptionMisc(COptionsContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), model_(*ctx.settings, *ctx.services.settings, ctx.providerNames),
      grid_(new CPropertyGrid) {
  SetControlId(grid_, 978);
  model_.Fill();
  grid_->SetRows(&model_.Rows());
  auto* reset = new QPushButton(QStringLiteral("Reset to default settings"));
  auto* cleanup = new QPushButton(QStringLiteral("Cleanup thumbnail database"));
  // Worked out once, when the page is built; a cleanup doesn't change the text.
  auto* disk = new QLabel(DiskSpaceText(ctx.currentFolder));
  SetControlId(reset, 670);
  SetControlId(cleanup, 867);
  DecorateButton(*reset, 190);  // the cleanup button has no image
  SetControlId(disk, 633);
  auto* g = new QGridLayout(this);
  g->addWidget(grid_, 0, 0, 1, 2);
  g->addWidget(disk, 1, 0, 1, 2);
  g->addWidget(reset, 2, 0);
  g->addWidget(cleanup, 2, 1);
  connect(reset, &QPushButton::clicked, this, [this]() {
    model_.ResetToDefaults();
    // The grid was given the address of the model's rows, so after the reset it only has to redraw
    // them.
    grid_->Refresh();
  });
  connect(cleanup, &QPushButton::clicked, this, [this]() {
    if (!ctx_.compactThumbnails) return;
    // The cleanup runs in this call and holds up the window until it returns, hence the wait
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ctx_.compactThumbnails();
    QApplication::restoreOverrideCursor();
  });
}

QString COptionMisc::DiskSpaceText(const std::string& folder) {
  if (folder.empty()) return {};
  const QStorageInfo info(QString::fromStdString(folder));
  if (!info.isValid()) return {};
  // One MB is 1024 * 1024 bytes here: 5368709120 bytes are shown as 5120.00 MB. A folder without a
  // valid volume gives an empty text, as an empty name does.
  return QString::asprintf(" Computer: %.2f MB from %.2f MB available", double(info.bytesAvailable()) / 1048576.0,
                           double(info.bytesTotal()) / 1048576.0);
}

void COptionMisc::Save() { model_.Save(); }
