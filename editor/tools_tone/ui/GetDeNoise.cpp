/*
 * Sets up the one threshold slider with its edit and shows the model's threshold in both,
 * converted by the value axis.
 */
#include "editor/tools_tone/ui/GetDeNoise.h"

#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kThresholdCaption = 66929;
}  // namespace

CGetDeNoise::CGetDeNoise(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("DeNoise"), "DeNoise", "Effekte.htm", "Rauschunterdrueckung", parent) {
  WithoutReset();
  SetValueIds(IDC_VALUE, IDC_VALUE_EDIT, NewCaption(this, tr("Threshold"), kThresholdCaption));
}

void CGetDeNoise::SetupControls() { StyleSlider(ValueSlider(), 0, 256, 16, 16, 0xFFFFFF, 0xDC80DC, 0xC0C0C0); }

void CGetDeNoise::ShowValue(bool withText) {
  // The slider needs an axis position and the edit a text, so both are derived from the same
  // stored threshold.
  ShowSlider(ValueSlider(), axis_.Pos(model_.values.threshold), 0);
  if (withText) ShowText(ValueEdit(), axis_.Show(model_.values.threshold));
}
