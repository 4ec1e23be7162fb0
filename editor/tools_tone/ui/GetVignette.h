/*
 * Keeps two coefficients in one tool model and treats them alike: slider moves store the negated
 * position, and typed text goes through TakeVignetteText. SetupControls sets the range that
 * ShowValue then relies on, so it has to run first.
 */
#pragma once
// "Dark corner reduction": brightness and saturation coefficients with six
// brightness read-outs of the preview. The preview shows the correction
// without the selection mask, as OK applies it.
#include "editor/tools_tone/Vignette.h"
#include "editor/tools_tone/ToolModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetVignette : public CAdjustDialog {
  Q_OBJECT

 public:
  enum : int { IDC_SATURATION = 897, IDC_SATURATION_EDIT = 920 };
  // One index runs through this table, readouts_ and the array filled by VignetteReadouts.
  // Reordering one of them alone would put a number into the wrong field.
  static constexpr int kReadoutIds[6] = {906, 907, 908, 910, 912, 914};

  CGetVignette(const AdjustDialogEnv& env, QWidget* parent = nullptr);
  const VignetteValues& Values() const { return model_.values; }
  int Range() const { return m_nRange; }
  QLineEdit* Readout(int i) const { return readouts_[i]; }
  CPaintedSliderCtrl* SaturationSlider() const { return saturation_; }
  std::unique_ptr<CDib> Render(CDib& source) override;

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return model_.preDiv; }
  // Position -150 is stored as 150. ShowValue applies the same change of sign, so both places must
  // be altered together.
  void OnValueSlider(int pos) override { model_.values.brightness = -pos; }
  bool OnValueEdit(const QString& text) override {
    return TakeVignetteText(text.toStdString(), model_.values.brightness);
  }
  // Resets the saturation as well, not just the brightness that sits in the base dialog's value
  // column.
  void OnReset() override { model_.values = {}; }
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  CToolModel<VignetteValues> model_{kVignette};
  CValueAxis axis_ = model_.Axis("brightness", CValueAxis::Text::Hundredths);
  CValueAxis satAxis_ = model_.Axis("saturation", CValueAxis::Text::Hundredths);
  // Half the width of both slider scales, which run from -m_nRange to m_nRange. 800 applies until
  // SetupControls finds an image with a width.
  int m_nRange = 800;
  CPaintedSliderCtrl* saturation_;
  QLineEdit* saturationEdit_;
  QLineEdit* readouts_[6];
};
