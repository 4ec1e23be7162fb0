#include "editor/tools_tone/ui/AdjustDialog.h"

#include <algorithm>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/ui/WindowHelpers.h"

CAdjustDialog::CAdjustDialog(const AdjustDialogEnv& env, const QString& caption, std::string placementKey,
                             std::string helpPage, std::string helpAnchor, QWidget* parent)
    : CPreviewDialog(env, caption, std::move(placementKey), std::move(helpPage), std::move(helpAnchor), parent),
      preDiv_(NewSlider(IDC_PREDIV, Qt::Horizontal)),
      value_(NewSlider(IDC_VALUE)),
      edit_(WithId(new QLineEdit(this), IDC_VALUE_EDIT)),
      reset_(WithId(new QPushButton(tr("0-Position"), this), IDC_RESET)),
      preDivCaption_(NewCaption(this, tr("Before | After"), kPreDivCaption)) {
  preDivCaption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The sliders and the edit come before the preview and the buttons, in
  // the stacking and in the tab order.
  for (QWidget* w : {PreviewControl(), static_cast<QWidget*>(OkButton()), static_cast<QWidget*>(CancelButton()),
                     static_cast<QWidget*>(reset_)})
    w->raise();
  setTabOrder(edit_, OkButton());
  setTabOrder(OkButton(), CancelButton());
  edit_->setFixedWidth(60);
  // Decorated before the layout reads their sizes.
  DecorateOkCancel();
  DecorateButton(*reset_, 190);
  resize(420, 340);

  connect(reset_, &QPushButton::clicked, this, [this] {
    OnReset();
    ShowValue(true);
    Invalidate();
  });
  ConnectColumn(value_, edit_, [this](int pos) { OnValueSlider(pos); }, [this](const QString& text) {
    return OnValueEdit(text);
  });
  ConnectPreDiv(preDiv_, [this](int pos) { PreDivValue() = pos; });
}

void CAdjustDialog::ConnectColumn(CPaintedSliderCtrl* slider, QLineEdit* edit, std::function<void(int)> onSlider,
                                  std::function<bool(const QString&)> onEdit) {
  ConnectSlider(slider, [this, onSlider](int pos) {
    onSlider(pos);
    ShowValue(true);
  });
  if (edit && onEdit)
    ConnectTypedValue(edit, std::move(onEdit), [this](QLineEdit* keep) {
      // A typed value may move others (a channel moves the common value):
      // their texts follow; the typed one stays as typed.
      typing_ = keep;
      ShowValue(true);
      typing_ = nullptr;
      Invalidate();
    });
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

void CAdjustDialog::AddColumn(QWidget* edit, CPaintedSliderCtrl* slider, QWidget* below,
                              std::function<void(int)> onSlider, std::function<bool(const QString&)> onEdit,
                              QWidget* above) {
  columns_.push_back({edit, slider, below, above});
  ConnectColumn(slider, qobject_cast<QLineEdit*>(edit), std::move(onSlider), std::move(onEdit));
}

void CAdjustDialog::SetValueIds(int sliderId, int editId, QWidget* below, QWidget* above) {
  SetControlId(value_, sliderId);
  SetControlId(edit_, editId);
  valueBelow_ = below;
  valueAbove_ = above;
}

void CAdjustDialog::AddSideControl(QWidget* control) { side_.push_back(control); }

void CAdjustDialog::AddUnderPreview(QWidget* control, bool stretch) { under_.push_back({control, stretch}); }

void CAdjustDialog::ShowText(QLineEdit* edit, const std::string& text) const {
  if (edit != typing_) edit->setText(QString::fromStdString(text));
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

void CAdjustDialog::BuildLayout() {
  // The controls get their values, texts and images before the tree reads
  // their sizes.
  ReadKeys(Settings());
  ShowPreDiv(preDiv_, PreDivValue());
  SetupControls();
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
  // The before/after split, captioned, unless the dialog hides it.
  preDivCaption_->setHidden(preDiv_->isHidden());
  left << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
           << Item(kPreDivCaption, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
           << Item(IDC_PREDIV, LAYOUT_FIXED_HEIGHT, 0, 0, 60, -1))
       << Item(IDC_PREVIEW, 0, 0, 0, 160, 160);
  if (!under_.empty()) {
    CPaneRef under = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
    for (auto [w, stretch] : under_)
      under << Item(ControlId(w), stretch ? LAYOUT_FIXED_HEIGHT : LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0,
                    stretch ? std::max(60, w->minimumWidth()) : -1, -1);
    left << under;
  }
  CPaneRef panes = Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0);
  panes << left;
  // Widths as the controls allow them (a fixed-width edit is narrower than its hint).
  auto width = [](QWidget* w) { return std::min(w->sizeHint().width(), w->maximumWidth()); };
  auto column = [&](QWidget* edit, QWidget* slider, QWidget* below, QWidget* above) {
    // A caption at least as wide as the edit, its text centred over the column.
    for (QWidget* w : {below, above})
      if (auto* caption = qobject_cast<QLabel*>(w)) caption->setFixedWidth(std::max(width(caption), width(edit)));
    CPaneRef c = Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0);
    if (above) c << Item(ControlId(above), LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, width(above), 0, -1, -1);
    c << Item(ControlId(edit), LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, width(edit), 0, -1, -1)
      << Item(ControlId(slider), LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 30, 0, -1, 60);
    if (below) c << Item(ControlId(below), LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, width(below), 0, -1, -1);
    panes << c;
  };
  column(edit_, value_, valueBelow_, valueAbove_);
  for (QWidget* w : side_) panes << Item(ControlId(w), LAYOUT_FIXED_WIDTH, 0, 0, -1, 60);
  for (const Column& c : columns_) column(c.edit, c.slider, c.below, c.above);
  CPaneRef root = CreateRoot(LAYOUT_VERTICAL, 5, 0);
  root << panes;
  for (CPaneRef& row : modes) root << row;
  root << buttons;
  UpdateLayout();
  ShowValue(true);
}

void CAdjustDialog::AfterInit() {
  edit_->selectAll();
  edit_->setFocus();
}
