#include "editor/tools_tone/ui/PreviewToolDialog.h"

#include <QKeyEvent>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"

CPreviewToolDialog::CPreviewToolDialog(const AdjustDialogEnv& env, const QString& caption, std::string placementKey,
                                       std::string helpPage, std::string helpAnchor, QWidget* parent)
    : CResizableDialog(parent, true, env.services.prompter),
      preview_(WithId(new QWidget(this), IDC_PREVIEW)),
      ok_(WithId(new QPushButton(tr("OK"), this), 1)),
      cancel_(WithId(new QPushButton(tr("Cancel"), this), 2)),
      env_(env),
      placementKey_(std::move(placementKey)),
      helpPage_(std::move(helpPage)),
      helpAnchor_(std::move(helpAnchor)) {
  setWindowTitle(caption);
  preview_->setMinimumSize(160, 160);
  ok_->setDefault(true);
  SetPreviewServices(env_.services.clock, env_.program ? env_.program->PreviewDelay : 50, env_.histogram);
  connect(ok_, &QPushButton::clicked, this, &CPreviewToolDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &CPreviewToolDialog::reject);
}

bool CPreviewToolDialog::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  BuildLayout();
  UpdateLayout();
  SetupControls();
  if (env_.services.settings) RestoreDlgPlacement(this, placementKey_, *env_.services.settings);
  if (!Attach(preview_, env_.image)) {
    QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
    return false;
  }
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  initialised_ = true;
  AfterInit();
  return true;
}

void CPreviewToolDialog::OnSize(int cx, int cy) {
  CResizableDialog::OnSize(cx, cy);
  if (initialised_ && Attach(preview_, env_.image)) Invalidate();
}

void CPreviewToolDialog::OnDestroy() {
  if (env_.services.settings) SaveDlgPlacement(this, placementKey_, *env_.services.settings);
  initialised_ = false;
  CResizableDialog::OnDestroy();
}

void CPreviewToolDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1 && !helpPage_.empty()) {
    CHelpTopic(env_.services.help, helpPage_, helpAnchor_);
    return;
  }
  CResizableDialog::keyPressEvent(e);
}
