/*
 * Declares a dialog that keeps its settings in one CContrastModel. The overrides pass stored keys,
 * slider moves, typed text and reset on to that model, and ShowValue carries the result back to
 * the controls. Render and OnClick use the same model.
 */
#pragma once
// "Contrast enhancement": five methods with a strength and a black and a
// white point; in the automatic method the preview finds the points and a
// double-click picks one from the picture.
#include <QPushButton>

#include "editor/tools_tone/ContrastModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetContrast : public CAdjustDialog {
  Q_OBJECT

 public:
  enum : int { IDC_BLACK = 657, IDC_BLACK_EDIT = 662, IDC_WHITE = 672, IDC_WHITE_EDIT = 675 };
  // Indexed by the model's method number, so method 2 has the id 787; the order must match the
  // button texts in the constructor.
  static constexpr int kMethodIds[5] = {782, 783, 787, 788, 791};

  CGetContrast(const AdjustDialogEnv& env, QWidget* parent = nullptr);

  const ContrastValues& Values() const { return model_.values; }
  // Changes made through this reference do not refresh the controls by themselves.
  CContrastModel& Model() { return model_; }
  QPushButton* MethodButton(int m) const { return methods_[m]; }
  // Whatever is not kBlack yields the white control, kValue included; the strength slider comes
  // from ValueSlider().
  CPaintedSliderCtrl* PointSlider(CContrastModel::Slider s) const { return s == CContrastModel::kBlack ? black_ : white_; }
  QLineEdit* PointEdit(CContrastModel::Slider s) const { return s == CContrastModel::kBlack ? blackEdit_ : whiteEdit_; }

  std::unique_ptr<CDib> Render(CDib& source) override;
  void OnClick(plat::Point* point) override;

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return model_.preDiv; }
  void OnValueSlider(int pos) override { model_.OnSlider(CContrastModel::kValue, pos); }
  bool OnValueEdit(const QString& text) override { return model_.OnEdit(CContrastModel::kValue, text.toStdString()); }
  void OnReset() override { model_.Reset(); }
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  void Enable();

  CContrastModel model_;
  CPaintedSliderCtrl* black_;
  CPaintedSliderCtrl* white_;
  QLineEdit* blackEdit_;
  QLineEdit* whiteEdit_;
  // Children of the dialog, so Qt deletes them with it; the index is the method number.
  QPushButton* methods_[5];
};
