/*
 * Declares the gamma dialog as a thin layer over CGammaModel: keys, slider, text and reset go to
 * the model, and the display and Render read from it.
 */
#pragma once
// "Gamma correction": gamma, darken or lighten with one strength value,
// previewed live; after OK the caller reads Values().
#include <QPushButton>

#include "editor/tools_tone/GammaModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetGamma : public CAdjustDialog {
  Q_OBJECT

 public:
  // The ids do not rise with the mode: mode 1 (darken) has 786 and mode 2 (lighten) 783, so they
  // cannot be computed from the mode number.
  enum : int { IDC_MODE_GAMMA = 782, IDC_MODE_DARKEN = 786, IDC_MODE_LIGHTEN = 783 };

  CGetGamma(const AdjustDialogEnv& env, QWidget* parent = nullptr);

  const GammaValues& Values() const { return model_.values; }
  const CGammaModel& Model() const { return model_; }
  QPushButton* ModeButton(int mode) const { return modes_[mode]; }

  std::unique_ptr<CDib> Render(CDib& source) override;

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return model_.preDiv; }
  void OnValueSlider(int pos) override { model_.OnSlider(pos); }
  bool OnValueEdit(const QString& text) override { return model_.OnEdit(text.toStdString()); }
  void OnReset() override { model_.Reset(); }
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  CGammaModel model_;
  // Indexed by the mode number, 0 to 2, as the model stores it.
  QPushButton* modes_[3];
};
