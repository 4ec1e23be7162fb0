#include "editor/tools_tone/ui/PreviewDialog.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/ToolParams.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "platform/Edge3D.h"

CPreviewDialog::CPreviewDialog(const AdjustDialogEnv& env, const QString& caption, std::string placementKey,
                               std::string helpPage, std::string helpAnchor, QWidget* parent)
    : CResizableDialog(parent, true, env.services.prompter),
      env_(env),
      placementKey_(std::move(placementKey)),
      helpPage_(std::move(helpPage)),
      helpAnchor_(std::move(helpAnchor)),
      preview_(WithId(new QWidget(this), IDC_PREVIEW)),
      ok_(WithId(new QPushButton(tr("OK"), this), 1)),
      cancel_(WithId(new QPushButton(tr("Cancel"), this), 2)) {
  setWindowTitle(caption);
  preview_->setMinimumSize(160, 160);
  ok_->setDefault(true);
  SetPreviewServices(env_.services.clock, env_.program ? env_.program->PreviewDelay : 50, env_.histogram);
  connect(ok_, &QPushButton::clicked, this, &CPreviewDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &CPreviewDialog::reject);
}

CToolSettings CPreviewDialog::Settings() const {
  return CToolSettings(*env_.services.settings, env_.program ? env_.program->SaveSettings : 0);
}

void CPreviewDialog::DecorateOkCancel() {
  if (decorated_) return;
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  decorated_ = true;
}

CPaintedSliderCtrl* CPreviewDialog::NewSlider(int id, Qt::Orientation o, int width) {
  auto* s = WithId(new CPaintedSliderCtrl(o, this), id);
  if (width) s->setFixedWidth(width);
  return s;
}

void CPreviewDialog::StyleSlider(CPaintedSliderCtrl* s, int lo, int hi, int page, int tick, plat::ColorRef thumb,
                                 plat::ColorRef channel, plat::ColorRef selection, bool invertedKeys) {
  const QSignalBlocker block(s);
  s->setRange(lo, hi);
  s->setPageStep(page);
  s->setSingleStep(1);
  s->setTickInterval(tick);
  s->setTickPosition(QSlider::TicksBothSides);
  if (s->orientation() == Qt::Vertical) s->setInvertedAppearance(true);
  if (invertedKeys) s->setInvertedControls(true);
  s->SetThumbColor(thumb);
  s->SetChannelColor(channel);
  s->SetSelectionColor(selection);
}

void CPreviewDialog::ShowSlider(CPaintedSliderCtrl* s, int pos, int selFrom) {
  {
    const QSignalBlocker block(s);
    s->setValue(pos);
  }
  s->SetSelection(selFrom, pos);
}

void CPreviewDialog::ConnectSlider(CPaintedSliderCtrl* s, std::function<void(int pos)> moved) {
  connect(s, &QSlider::valueChanged, this, [this, s, moved](int pos) {
    if (showing_) return;
    moved(pos);
    s->setFocus();
    // Dragging: the delayed repaint; a step, a page or the end of a drag: at once.
    if (s->isSliderDown())
      Refresh();
    else
      Invalidate();
  });
  connect(s, &QSlider::sliderReleased, this, [this] { Invalidate(); });
}

void CPreviewDialog::ShowPreDiv(CPaintedSliderCtrl* s, int pos) {
  const QSignalBlocker block(s);
  s->setRange(kPreDivField.lo, kPreDivField.hi);
  s->setPageStep(16);
  s->setSingleStep(1);
  s->setValue(pos);
  s->SetSelection(0, pos);
  s->SetChannelColor(plat::SystemColors3D().face);
  s->SetSelectionColor(0x808080);
  m_nPreDiv = pos;
}

void CPreviewDialog::ConnectPreDiv(CPaintedSliderCtrl* s, std::function<void(int pos)> keep) {
  ConnectSlider(s, [this, s, keep](int pos) {
    keep(pos);
    m_nPreDiv = pos;
    s->SetSelection(0, pos);
  });
}

void CPreviewDialog::FitHeightToPicture() {
  if (!env_.image || env_.image->Width() <= 0 || env_.image->Lines() == 0) return;
  // The preview shows the picture fitted into it less a 2-pixel border.
  const QSize box = preview_->size() - QSize(4, 4);
  const int w = env_.image->Width(), h = std::abs(env_.image->Lines());
  if (box.width() <= 0 || box.height() <= 0 || int64_t(box.width()) * h >= int64_t(box.height()) * w) return;
  const int spare = box.height() - int(int64_t(box.width()) * h / w);
  resize(width(), std::max(minimumHeight(), height() - spare));
}

bool CPreviewDialog::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  showing_ = true;
  BuildLayout();
  showing_ = false;
  FitHeightToPicture();
  if (env_.services.settings) RestoreDlgPlacement(this, placementKey_, *env_.services.settings);
  // Once the dialog has its shown size.
  if (!env_.services.settings || !HasStoredPlacement(*env_.services.settings, placementKey_))
    QTimer::singleShot(0, this, [this] { PlaceOverView(this) || CenterOnOwner(this); });
  if (!Attach(preview_, env_.image)) {
    // Ended from the event loop: a modal run started by exec is running by then.
    QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
    return false;
  }
  DecorateOkCancel();
  initialised_ = true;
  AfterInit();
  return true;
}

void CPreviewDialog::OnSize(int cx, int cy) {
  CResizableDialog::OnSize(cx, cy);
  if (initialised_ && Attach(preview_, env_.image)) Invalidate();
}

void CPreviewDialog::OnDestroy() {
  if (env_.services.settings) SaveDlgPlacement(this, placementKey_, *env_.services.settings);
  OnClosing();
  initialised_ = false;
  CResizableDialog::OnDestroy();
}

void CPreviewDialog::accept() {
  if (env_.services.settings) {
    CToolSettings settings = Settings();
    WriteKeys(settings);
  }
  CResizableDialog::accept();
}

void CPreviewDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1 && !helpPage_.empty()) {
    CHelpTopic(env_.services.help, helpPage_, helpAnchor_);
    return;
  }
  CResizableDialog::keyPressEvent(e);
}
