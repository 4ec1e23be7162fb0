/*
 * Sets up the angle slider and shows the model's angle in slider and edit through the value axis.
 */
#include "editor/tools_tone/ui/GetHueRotation.h"

#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kAngleCaption = 66936;
}  // namespace

CGetHueRotation::CGetHueRotation(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("Color shift"), "HueRota", "Bild.htm", "Farbverschiebung", parent) {
  SetValueIds(IDC_VALUE, IDC_VALUE_EDIT, NewCaption(this, tr("Angle"), kAngleCaption));
}

void CGetHueRotation::SetupControls() { StyleSlider(ValueSlider(), -180, 180, 10, 10, 0xFFFFFF, 0xC0C0C0, 0x808080); }

void CGetHueRotation::ShowValue(bool withText) {
  // The -180 is the lower end of the range given in SetupControls, so the two have to change
  // together.
  ShowSlider(ValueSlider(), axis_.Pos(model_.values.angle), -180);
  if (withText) ShowText(ValueEdit(), axis_.Show(model_.values.angle));
}
