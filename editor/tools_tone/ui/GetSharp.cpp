/*
 * Builds one strength slider, three exclusive kind buttons and three channel switches, and ties
 * them to the values that Render uses. The button handlers write into the model and then call
 * Invalidate. SetupControls and ShowValue work in the other direction and bring the controls in
 * line with the model.
 */
#include "editor/tools_tone/ui/GetSharp.h"

#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kStrengthCaption = 66934;
}  // namespace
#include "editor/view/MaskEdit.h"

CGetSharp::CGetSharp(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("Soften / Sharpen"), "Sharp", "Effekte.htm", "Scharfzeichnen", parent) {
  SetValueIds(IDC_VALUE, IDC_VALUE_EDIT, NewCaption(this, tr("Strength"), kStrengthCaption));
  const QString kindTexts[3] = {tr("Deform"), tr("Brightness"), tr("RGB")};
  for (int k = 0; k < 3; ++k) {
    kinds_[k] = new QPushButton(kindTexts[k], this);
    DecorateRadioButton(*kinds_[k], false);
    kinds_[k]->setAutoExclusive(true);
    AddRowButton(kinds_[k], kKindIds[k]);
    connect(kinds_[k], &QPushButton::clicked, this, [this, k] {
      model_.values.kind = k;
      for (int i = 0; i < 3; ++i) kinds_[i]->setChecked(i == k);
      Invalidate();
    });
  }
  const QString channelTexts[3] = {tr("R"), tr("G"), tr("B")};
  for (int c = 0; c < 3; ++c) {
    channels_[c] = new QPushButton(channelTexts[c], this);
    DecorateCheckButton(*channels_[c], true);
    AddRowButton(channels_[c], kChannelIds[c]);
    connect(channels_[c], &QPushButton::toggled, this, [this, c](bool on) {
      Channel(c) = on ? 1 : 0;
      Invalidate();
    });
  }
}

std::unique_ptr<CDib> CGetSharp::Render(CDib& source) {
  // Both conditions must hold, otherwise a null mask is passed. The mask pointer is only lent for
  // the call; m_ScaledMask keeps ownership.
  CDib* mask = OpenMaskEdit() && ShowsFitted() ? m_ScaledMask.get() : nullptr;
  return ApplySharp(*this, source, model_.values, mask);
}

void CGetSharp::SetupControls() {
  StyleSlider(ValueSlider(), 0, 640, 10, 16, 0xFFFFFF, 0xC0C0C0, 0x808080);
  for (int k = 0; k < 3; ++k) kinds_[k]->setChecked(k == model_.values.kind);
  for (int c = 0; c < 3; ++c) {
    // setChecked emits toggled, so without the blocker this set-up would run the handler and
    // invalidate the preview. The kind buttons need none, as they listen to clicked, which
    // setChecked does not emit.
    const QSignalBlocker block(channels_[c]);
    channels_[c]->setChecked(Channel(c) != 0);
  }
}

void CGetSharp::ShowValue(bool withText) {
  ShowSlider(ValueSlider(), axis_.Pos(model_.values.value), 0);
  if (withText) ShowText(ValueEdit(), axis_.Show(model_.values.value));
}
