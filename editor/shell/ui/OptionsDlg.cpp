/*
 * Joins the four settings pages in one dialog that shares a single context with them. The pages
 * are built and filled in the constructor, edited on their own, and written by accept, which first
 * ends any open editing. Enter and F1 are caught before QDialog sees them. The context is held by
 * reference and must outlive the dialog.
 */
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/OptionsDlg.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/OptionCamera.h"
#include "editor/shell/ui/OptionMisc.h"
#include "editor/shell/ui/OptionPath.h"
#include "editor/shell/ui/OptionService.h"

namespace {
// In the order of the tabs, since HelpAnchor uses the tab's index.
constexpr const char* kAnchors[] = {"OptionenDiverses", "OptionenPfade", "OptionenKamera", "OptionenService"};
}

COptionsDlg::COptionsDlg(COptionsContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), tabs_(new QTabWidget) {
  setWindowTitle(QStringLiteral("Settings"));
  SetControlId(tabs_, 608);
  misc_ = new COptionMisc(ctx_);
  path_ = new COptionPath(ctx_);
  camera_ = new COptionCamera(ctx_);
  service_ = new COptionService(ctx_);
  // Runs parallel to pages: the label at an index names the page at the same index.
  const int labels[] = {149, 150, 112, 502};
  QWidget* pages[] = {misc_, path_, camera_, service_};
  for (int i = 0; i < 4; ++i) tabs_->addTab(pages[i], QString::fromStdString(KalveroStrings().Get(labels[i])));
  // A moved tab would change its index, and HelpAnchor would then open another page's help.
  tabs_->setMovable(false);
  // The active tab in bold, every label in the text colour: the looks'
  // highlight colours (pale yellow in one) are unreadable as text on a tab.
  tabs_->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
  auto boldActive = [this]() {
    for (int i = 0; i < tabs_->count(); ++i) tabs_->tabBar()->setTabTextColor(i, palette().color(QPalette::WindowText));
  };
  connect(tabs_, &QTabWidget::currentChanged, this, boldActive);
  // currentChanged was connected after the tabs were added, so the first colouring needs its own
  // call.
  boldActive();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
  SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
  SetControlId(buttons->button(QDialogButtonBox::Help), 1074);
  connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, &COptionsDlg::ShowHelp);
  auto* v = new QVBoxLayout(this);
  v->addWidget(tabs_, 1);
  v->addWidget(buttons);
  resize(560, 600);
  KeepPlaceForTheRun(this, "Options");
}

const char* COptionsDlg::HelpAnchor() const {
  // The index is -1 when no tab is current; the first anchor is used then.
  const int i = tabs_->currentIndex();
  return i >= 0 && i < 4 ? kAnchors[i] : kAnchors[0];
}

void COptionsDlg::ShowHelp() { CHelpTopic(ctx_.services.help, "Optionen.htm", HelpAnchor()); }

void COptionsDlg::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    ShowHelp();
    return;
  }
  // Enter inside a property grid ends its editing and nothing else.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      (tabs_->currentWidget() == misc_ || tabs_->currentWidget() == path_)) {
    // Returning here keeps the key from QDialog, which would press the default button and close
    // the dialog in the middle of an edit. On the Camera and Service pages Enter does go to
    // QDialog.
    if (QWidget* f = focusWidget()) f->clearFocus();
    return;
  }
  QDialog::keyPressEvent(e);
}

void COptionsDlg::accept() {
  // Clicking OK need not take the focus from the field being edited, so it is taken away here:
  // this ends the editing before the pages are saved.
  if (QWidget* f = focusWidget()) f->clearFocus();
  misc_->Save();
  path_->Save();
  camera_->Save();
  // Runs when the pages have been saved but the dialog is still open, so it can read the new
  // settings.
  if (ctx_.afterSave) ctx_.afterSave();
  QDialog::accept();
}
