#include "editor/tools_tone/ui/GetDeNoise.h"

CGetDeNoise::CGetDeNoise(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("DeNoise"), "DeNoise", "Effekte.htm", "Rauschunterdrueckung", parent) {
  WithoutReset();
}

void CGetDeNoise::SetupControls() { StyleSlider(ValueSlider(), 0, 256, 16, 16, 0xFFFFFF, 0xDC80DC, 0xC0C0C0); }

void CGetDeNoise::ShowValue(bool withText) {
  ShowSlider(ValueSlider(), axis_.Pos(model_.values.threshold), 0);
  if (withText) ShowText(ValueEdit(), axis_.Show(model_.values.threshold));
}
