/*
 * Declares the dialog around a single saturation value in a generic CToolModel. The axis converts
 * that value to and from slider positions and text, and Render() applies it to a source image.
 */
#pragma once
// "Saturation adjustment": one factor with "Grayscale", "Complementary"
// and "Neutral".
#include <QPushButton>

#include "editor/tools_tone/Saturation.h"
#include "editor/tools_tone/ToolModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetSaturation : public CAdjustDialog {
  Q_OBJECT

 public:
  enum : int { IDC_GRAYSCALE = 673, IDC_COMPLEMENTARY = 676 };

  CGetSaturation(const AdjustDialogEnv& env, QWidget* parent = nullptr);
  const SaturationValues& Values() const { return model_.values; }
  std::unique_ptr<CDib> Render(CDib& source) override { return ApplySaturation(*this, source, model_.values); }

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return model_.preDiv; }
  void OnValueSlider(int pos) override { model_.values.saturation = axis_.FromPos(pos); }
  // Take() gets the value itself to write to; its result tells the base whether the text was
  // accepted.
  bool OnValueEdit(const QString& text) override { return axis_.Take(text.toStdString(), model_.values.saturation); }
  // 100 hundredths is the factor 1, which leaves the colours unchanged.
  void OnReset() override { model_.values.saturation = 100; }
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  CToolModel<SaturationValues> model_{kSaturation};
  // Built from model_, so it has to be declared after it.
  CValueAxis axis_ = model_.Axis("saturation", CValueAxis::Text::Hundredths);
  QPushButton* preset_[2];
};
