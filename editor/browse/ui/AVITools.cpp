#include "editor/browse/ui/AVITools.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/browse/ui/AVIPano.h"
#include "editor/browse/ui/AVISplitter.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/browse/ui/JpgSplitter.h"
#include "platform/Prompter.h"

CAVITools::CAVITools(QWidget* parent, const CServices& services, const std::string& imagePath,
                     int programJpegQuality)
    : QDialog(parent), services_(services) {
  setWindowTitle(QStringLiteral("AVI-Tools"));
  SetControlId(this, 1083);
  auto* column = new QVBoxLayout(this);
  tabs_ = WithId(new QTabWidget(this), 1082);
  splitter_ = new CAVISplitter(tabs_, services.settings, services.files, imagePath);
  pano_ = new CAVIPano(tabs_, services.settings, services.files, imagePath);
  tiles_ = new CJpgSplitter(tabs_, services.settings, services.files, imagePath, programJpegQuality);
  const auto label = [](int id) { return QString::fromStdString(KalveroStrings().Get(id)); };
  tabs_->addTab(splitter_, label(508));
  tabs_->addTab(pano_, label(509));
  tabs_->addTab(tiles_, label(514));
  column->addWidget(tabs_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  const auto [ok, cancel] = AddOkCancelButtons(*this, *buttons, false);
  DecorateButton(*ok, 186);
  DecorateButton(*cancel, 188);
  column->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &CAVITools::OnOK);
}

void CAVITools::OnOK() {
  const int page = tabs_->currentIndex();
  auto* active = dynamic_cast<CAviToolsPage*>(tabs_->widget(page));
  if (!active) return;
  const std::string refused = active->TakeValues();
  if (!refused.empty()) {
    plat::MessageBox(services_.prompter, refused, "", plat::MB_OK | plat::MB_ICONWARNING);
    return;
  }
  if (services_.settings) active->SaveSettings(*services_.settings);
  activePage_ = page;
  accept();
}

void CAVITools::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(services_.help, "Extras.htm", "AVI");
    return;
  }
  QDialog::keyPressEvent(e);
}
