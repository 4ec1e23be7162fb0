/*
 * Declares the dialog that lets the user change three colour factors, a common value and a
 * temperature. The overrides are thin: they forward the base's loading, saving, reset and red
 * value to one CColorAdjustModel, and Render() applies that model's values to a source image.
 */
#pragma once
// "Color adjustment": red, green and blue factors, the common slider, the
// colour temperature under the preview and "Negative".
#include <QPushButton>

#include "editor/tools_tone/ColorAdjustModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetRGB : public CAdjustDialog {
  Q_OBJECT

 public:
  enum : int {
    IDC_RED = 666, IDC_RED_EDIT = 668, IDC_GREEN = 646, IDC_GREEN_EDIT = 652, IDC_BLUE = 657, IDC_BLUE_EDIT = 662,
    IDC_COMMON = 672, IDC_COMMON_EDIT = 675, IDC_TEMPERATURE = 917, IDC_WARM = 1074, IDC_COLD = 1076,
    IDC_NEGATIVE = 932
  };

  CGetRGB(const AdjustDialogEnv& env, QWidget* parent = nullptr);
  const ColorAdjustValues& Values() const { return model_.values; }
  CColorAdjustModel& Model() { return model_; }
  // Takes 0 to 2: 0 is the base's value slider, 1 gives sliders_[0] (green) and 2 gives
  // sliders_[1] (blue). 3 would already reach the common slider.
  CPaintedSliderCtrl* ChannelSlider(int c) const { return c == 0 ? ValueSlider() : sliders_[c - 1]; }
  CPaintedSliderCtrl* CommonSlider() const { return sliders_[2]; }
  CPaintedSliderCtrl* TemperatureSlider() const { return temperature_; }
  QPushButton* NegativeButton() const { return negative_; }
  std::unique_ptr<CDib> Render(CDib& source) override { return ApplyColorAdjust(*this, source, model_.values); }

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  // Returned by reference, so what the base assigns lands directly in the model.
  int& PreDivValue() override { return model_.preDiv; }
  void OnValueSlider(int pos) override { model_.OnChannelSlider(CColorAdjustModel::kRed, pos); }
  bool OnValueEdit(const QString& text) override {
    return model_.OnChannelEdit(CColorAdjustModel::kRed, text.toStdString());
  }
  void OnReset() override { model_.Reset(); }
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  CColorAdjustModel model_;
  CPaintedSliderCtrl* sliders_[3];  // green, blue, common
  // Same order as sliders_; one index serves both arrays.
  QLineEdit* edits_[3];
  CPaintedSliderCtrl* temperature_;
  QPushButton* negative_;
};
