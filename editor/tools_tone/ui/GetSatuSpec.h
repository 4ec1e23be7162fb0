/*
 * Declares the dialog for the saturation of one hue band. The base drives it through the
 * overrides, which forward to a CSatuSpecModel; Render() applies the model's values to a source
 * image and OnClick() takes the hue from the preview.
 */
#pragma once
// "Saturation spectral": saturation of a band of hues, with the painted
// hue strip (648) and the centre picked by a double-click.
#include "editor/tools_tone/SatuSpecModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetSatuSpec : public CAdjustDialog {
  Q_OBJECT

 public:
  enum : int { IDC_STRIP = 648, IDC_CENTRE = 654, IDC_CENTRE_EDIT = 665, IDC_WIDTH = 660, IDC_WIDTH_EDIT = 668 };

  CGetSatuSpec(const AdjustDialogEnv& env, QWidget* parent = nullptr);
  const SatuSpecValues& Values() const { return model_.values; }
  CSatuSpecModel& Model() { return model_; }
  QWidget* Strip() const { return strip_; }
  CPaintedSliderCtrl* CentreSlider() const { return centre_; }
  CPaintedSliderCtrl* WidthSlider() const { return width_; }
  std::unique_ptr<CDib> Render(CDib& source) override { return ApplySatuSpec(*this, source, model_.values); }
  void OnClick(plat::Point* point) override;

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return model_.preDiv; }
  // The base's value slider is the saturation; hue and width report through their own column
  // handlers.
  void OnValueSlider(int pos) override { model_.OnSlider(CSatuSpecModel::kSaturation, pos); }
  bool OnValueEdit(const QString& text) override {
    return model_.OnEdit(CSatuSpecModel::kSaturation, text.toStdString());
  }
  void OnReset() override { model_.Neutral(); }
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  // Stays ahead of strip_: members are initialised in declaration order, and the strip is built
  // with a reference to this model's values.
  CSatuSpecModel model_;
  QWidget* strip_;
  CPaintedSliderCtrl* centre_;
  CPaintedSliderCtrl* width_;
  QLineEdit* centreEdit_;
  QLineEdit* widthEdit_;
};
