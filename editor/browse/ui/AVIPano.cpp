#include "editor/browse/ui/AVIPano.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "editor/browse/AviSplitterModel.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"

CAVIPano::CAVIPano(QWidget* parent, const plat::SettingsStore* store, plat::FileChooser* files,
                   const std::string& imagePath)
    : CAviToolsPage(parent) {
  SetControlId(this, 1084);
  if (store) model_.Load(*store, imagePath);
  else model_.path = WithExtension(imagePath, ".avi");
  auto* grid = new QGridLayout(this);
  horizontal_ = WithId(new QRadioButton(tr("horizontal"), this), 1027);
  vertical_ = WithId(new QRadioButton(tr("vertical"), this), 1028);
  (model_.direction ? vertical_ : horizontal_)->setChecked(true);
  grid->addWidget(horizontal_, 0, 0);
  grid->addWidget(vertical_, 0, 1);
  const auto addEdit = [&](int row, const QString& caption, int id, const std::string& text) {
    auto* edit = WithId(new QLineEdit(ToQ(text), this), id);
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
  };
  size_ = addEdit(1, tr("AVI-Imagesize (Pixel)"), 998, model_.size);
  step_ = addEdit(2, tr("Stepsize (Pixel)"), 1001, model_.step);
  speed_ = addEdit(3, tr("Speed (images/second)"), 1002, model_.speed);
  quality_ = AddQualityRow(this, grid, 4, tr("AVI-Quality"), 10000, 1000, 10, model_.quality);
  file_ = AddFileRow(this, grid, 5, tr("AVI-File"), model_.path, files, ".avi", "RecentAVIPanoDirs");
  grid->setRowStretch(6, 1);
}

std::string CAVIPano::TakeValues() {
  model_.direction = vertical_->isChecked() ? 1 : 0;
  model_.size = FromQ(size_->text());
  model_.step = FromQ(step_->text());
  model_.speed = FromQ(speed_->text());
  model_.quality = quality_.slider->value();
  model_.path = FromQ(file_.edit->text());
  return model_.Check();
}

bool CAVIPano::SaveSettings(plat::SettingsStore& store) const { return model_.Save(store); }
