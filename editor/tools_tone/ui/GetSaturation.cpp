/*
 * Runs a saturation dialog with a single value, shown by the base's slider and edit. The two
 * preset buttons write a fixed value into the model and then refresh controls and picture the way
 * a user's change would.
 */
#include "editor/tools_tone/ui/GetSaturation.h"

#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kSaturationCaption = 66935;
}  // namespace

CGetSaturation::CGetSaturation(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("Saturation adjustment"), "Satu", "Bild.htm", "FarbsaettigungEinstellen", parent) {
  SetValueIds(IDC_VALUE, IDC_VALUE_EDIT, NewCaption(this, tr("Saturation"), kSaturationCaption));
  ResetButton()->setText(tr("Neutral"));
  const int ids[2] = {IDC_GRAYSCALE, IDC_COMPLEMENTARY};
  const QString texts[2] = {tr("Grayscale"), tr("Complementary")};
  // In hundredths like the model's value: 0 removes the colour, -100 is the factor -1 and turns it
  // into its opposite.
  const int values[2] = {0, -100};
  for (int i = 0; i < 2; ++i) {
    preset_[i] = new QPushButton(texts[i], this);
    AddRowButton(preset_[i], ids[i]);
    // v is a copy, since values ends with the constructor.
    connect(preset_[i], &QPushButton::clicked, this, [this, v = values[i]] {
      model_.values.saturation = v;
      ShowValue(true);
      Invalidate();
    });
  }
}

void CGetSaturation::SetupControls() {
  StyleSlider(ValueSlider(), -400, 400, 10, 20, 0xFFFFFF, 0xDC80DC, 0xC0C0C0);
  DecorateButton(*preset_[0], 228);
  DecorateButton(*preset_[1], 336);
}

void CGetSaturation::ShowValue(bool withText) {
  // -400 repeats the slider's lower end from SetupControls(); change both together.
  ShowSlider(ValueSlider(), axis_.Pos(model_.values.saturation), -400);
  if (withText) ShowText(ValueEdit(), axis_.Show(model_.values.saturation));
}
