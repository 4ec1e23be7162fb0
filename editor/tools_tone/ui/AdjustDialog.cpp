#include "editor/tools_tone/ui/AdjustDialog.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "platform/Edge3D.h"

CAdjustDialog::CAdjustDialog(const AdjustDialogEnv& env, const QString& caption, std::string placementKey,
                             std::string helpPage, std::string helpAnchor, QWidget* parent)
    : CResizableDialog(parent, true, env.services.prompter),
      env_(env),
      placementKey_(std::move(placementKey)),
      helpPage_(std::move(helpPage)),
      helpAnchor_(std::move(helpAnchor)),
      preDiv_(WithId(new CPaintedSliderCtrl(Qt::Horizontal, this), IDC_PREDIV)),
      value_(WithId(new CPaintedSliderCtrl(Qt::Vertical, this), IDC_VALUE)),
      edit_(WithId(new QLineEdit(this), IDC_VALUE_EDIT)),
      preview_(WithId(new QWidget(this), IDC_PREVIEW)),
      ok_(WithId(new QPushButton(tr("OK"), this), 1)),
      cancel_(WithId(new QPushButton(tr("Cancel"), this), 2)),
      reset_(WithId(new QPushButton(tr("0-Position"), this), IDC_RESET)) {
  setWindowTitle(caption);
  preview_->setMinimumSize(160, 160);
  edit_->setFixedWidth(60);
  ok_->setDefault(true);
  // Decorated before the layout reads their sizes.
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  DecorateButton(*reset_, 190);
  SetPreviewServices(env_.services.clock, env_.program ? env_.program->PreviewDelay : 50, env_.histogram);
  resize(420, 340);

  connect(ok_, &QPushButton::clicked, this, &CAdjustDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &CAdjustDialog::reject);
  connect(reset_, &QPushButton::clicked, this, [this] {
    OnReset();
    ShowValue(true);
    Invalidate();
  });
  connect(value_, &QSlider::valueChanged, this, [this](int pos) {
    if (showing_) return;
    OnValueSlider(pos);
    ShowValue(true);
    AfterScroll(value_);
  });
  connect(value_, &QSlider::sliderReleased, this, [this] { Invalidate(); });
  connect(preDiv_, &QSlider::valueChanged, this, [this](int pos) {
    if (showing_) return;
    PreDivValue() = pos;
    m_nPreDiv = pos;
    preDiv_->SetSelection(0, pos);
    AfterScroll(preDiv_);
  });
  connect(preDiv_, &QSlider::sliderReleased, this, [this] { Invalidate(); });
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!OnValueEdit(text)) return;
    ShowValue(false);
    Invalidate();
  });
}

CToolSettings CAdjustDialog::Settings() const {
  return CToolSettings(*env_.services.settings, env_.program ? env_.program->SaveSettings : 0);
}

void CAdjustDialog::AddRowButton(QAbstractButton* button, int id) {
  SetControlId(button, id);
  row_.push_back(button);
  rows_.back().push_back(button);
}

void CAdjustDialog::AddRowControl(QWidget* control, int id) {
  SetControlId(control, id);
  rowControls_.push_back(control);
  rows_.back().push_back(control);
}

void CAdjustDialog::AfterScroll(CPaintedSliderCtrl* slider) {
  slider->setFocus();
  // Dragging: the delayed repaint; a step, a page or the end of a drag: at once.
  if (slider->isSliderDown())
    Refresh();
  else
    Invalidate();
}

void CAdjustDialog::AddColumn(QWidget* edit, CPaintedSliderCtrl* slider, QWidget* below,
                              std::function<void(int)> onSlider, std::function<bool(const QString&)> onEdit) {
  columns_.push_back({edit, slider, below});
  connect(slider, &QSlider::valueChanged, this, [this, slider, onSlider](int pos) {
    if (showing_) return;
    onSlider(pos);
    ShowValue(true);
    AfterScroll(slider);
  });
  connect(slider, &QSlider::sliderReleased, this, [this] { Invalidate(); });
  if (auto* line = qobject_cast<QLineEdit*>(edit); line && onEdit)
    connect(line, &QLineEdit::textEdited, this, [this, onEdit](const QString& text) {
      if (!onEdit(text)) return;
      ShowValue(false);
      Invalidate();
    });
}

void CAdjustDialog::SetValueIds(int sliderId, int editId, QWidget* below) {
  SetControlId(value_, sliderId);
  SetControlId(edit_, editId);
  valueBelow_ = below;
}

void CAdjustDialog::AddSideControl(QWidget* control) { side_.push_back(control); }

void CAdjustDialog::AddUnderPreview(QWidget* control, bool stretch) { under_.push_back({control, stretch}); }

void CAdjustDialog::StyleSlider(CPaintedSliderCtrl* s, int lo, int hi, int page, int tick, plat::ColorRef thumb,
                                plat::ColorRef channel, plat::ColorRef selection) {
  const QSignalBlocker block(s);
  s->setRange(lo, hi);
  s->setPageStep(page);
  s->setSingleStep(1);
  s->setTickInterval(tick);
  s->setTickPosition(QSlider::TicksBothSides);
  if (s->orientation() == Qt::Vertical) s->setInvertedAppearance(true);
  s->SetThumbColor(thumb);
  s->SetChannelColor(channel);
  s->SetSelectionColor(selection);
}

void CAdjustDialog::ShowSlider(CPaintedSliderCtrl* s, int pos, int selFrom) {
  {
    const QSignalBlocker block(s);
    s->setValue(pos);
  }
  s->SetSelection(selFrom, pos);
}

void CAdjustDialog::ShowText(QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); }

CPaintedSliderCtrl* CAdjustDialog::NewSlider(int id, Qt::Orientation o) {
  return WithId(new CPaintedSliderCtrl(o, this), id);
}

QLineEdit* CAdjustDialog::NewEdit(int id, bool readOnly) {
  QLineEdit* e = WithId(new QLineEdit(this), id);
  e->setFixedWidth(60);
  e->setReadOnly(readOnly);
  return e;
}

void CAdjustDialog::WithoutReset() {
  withReset_ = false;
  reset_->hide();
}

bool CAdjustDialog::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {1, 2, int(IDC_RESET)})
    if (id != IDC_RESET || withReset_) buttons << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  std::vector<CPaneRef> modes;
  for (const std::vector<QWidget*>& row : rows_) {
    CPaneRef pane = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
    for (QWidget* w : row) pane << Item(ControlId(w), LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
    modes.push_back(pane);
  }
  CPaneRef left = Pane(LAYOUT_VERTICAL, 0, 5, 0, 0);
  left << Item(IDC_PREDIV, LAYOUT_FIXED_HEIGHT, 0, 0, 60, -1) << Item(IDC_PREVIEW, 0, 0, 0, 160, 160);
  if (!under_.empty()) {
    CPaneRef under = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
    for (auto [w, stretch] : under_)
      under << Item(ControlId(w), stretch ? LAYOUT_FIXED_HEIGHT : LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0,
                    stretch ? 60 : -1, -1);
    left << under;
  }
  CPaneRef panes = Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0);
  panes << left;
  // Widths as the controls allow them (a fixed-width edit is narrower than its hint).
  auto width = [](QWidget* w) { return std::min(w->sizeHint().width(), w->maximumWidth()); };
  auto column = [&](QWidget* edit, QWidget* slider, QWidget* below) {
    CPaneRef c = Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0);
    c << Item(ControlId(edit), LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, width(edit), 0, -1, -1)
      << Item(ControlId(slider), LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 30, 0, -1, 60);
    if (below) c << Item(ControlId(below), LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, width(below), 0, -1, -1);
    panes << c;
  };
  column(edit_, value_, valueBelow_);
  for (QWidget* w : side_) panes << Item(ControlId(w), LAYOUT_FIXED_WIDTH, 0, 0, -1, 60);
  for (const Column& c : columns_) column(c.edit, c.slider, c.below);
  CPaneRef root = CreateRoot(LAYOUT_VERTICAL, 5, 0);
  root << panes;
  for (CPaneRef& row : modes) root << row;
  root << buttons;
  UpdateLayout();

  const CToolSettings settings = Settings();
  ReadKeys(settings);
  showing_ = true;
  preDiv_->setRange(0, 256);
  preDiv_->setPageStep(16);
  preDiv_->setSingleStep(1);
  preDiv_->setValue(PreDivValue());
  preDiv_->SetSelection(0, PreDivValue());
  preDiv_->SetChannelColor(plat::SystemColors3D().face);
  preDiv_->SetSelectionColor(0x808080);
  m_nPreDiv = PreDivValue();
  SetupControls();
  ShowValue(true);
  showing_ = false;

  if (env_.services.settings) RestoreDlgPlacement(this, placementKey_, *env_.services.settings);
  // First use: over the main window, not at the screen's corner (once the
  // dialog has its shown size).
  if (!env_.services.settings || !HasStoredPlacement(*env_.services.settings, placementKey_))
    QTimer::singleShot(0, this, [this] { CenterOnOwner(this); });
  if (!Attach(preview_, env_.image)) {
    // Ended from the event loop: a modal run started by exec is running by then.
    QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
    return false;
  }
  initialised_ = true;
  edit_->selectAll();
  edit_->setFocus();
  return true;
}

void CAdjustDialog::OnSize(int cx, int cy) {
  CResizableDialog::OnSize(cx, cy);
  if (initialised_ && Attach(preview_, env_.image)) Invalidate();
}

void CAdjustDialog::OnDestroy() {
  if (env_.services.settings) SaveDlgPlacement(this, placementKey_, *env_.services.settings);
  initialised_ = false;
  CResizableDialog::OnDestroy();
}

void CAdjustDialog::accept() {
  if (env_.services.settings) {
    CToolSettings settings = Settings();
    WriteKeys(settings);
  }
  CResizableDialog::accept();
}

void CAdjustDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(env_.services.help, helpPage_, helpAnchor_);
    return;
  }
  CResizableDialog::keyPressEvent(e);
}
