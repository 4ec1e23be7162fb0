/*
 * Ties one hue angle to the adjust dialog: slider and edit write it through a value axis, and
 * Render turns the source's hues by the model's values.
 */
#pragma once
// "Color shift": the hue angle in degrees.
#include "editor/tools_tone/HueRotation.h"
#include "editor/tools_tone/ToolModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetHueRotation : public CAdjustDialog {
  Q_OBJECT

 public:
  CGetHueRotation(const AdjustDialogEnv& env, QWidget* parent = nullptr);
  const HueRotationValues& Values() const { return model_.values; }
  std::unique_ptr<CDib> Render(CDib& source) override { return ApplyHueRotation(*this, source, model_.values); }

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return model_.preDiv; }
  void OnValueSlider(int pos) override { model_.values.angle = axis_.FromPos(pos); }
  bool OnValueEdit(const QString& text) override { return axis_.Take(text.toStdString(), model_.values.angle); }
  // Changes the model only; the controls show the 0 once ShowValue runs.
  void OnReset() override { model_.values.angle = 0; }
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  CToolModel<HueRotationValues> model_{kHueRotation};
  // Taken from model_, which therefore has to be declared before it, since members are initialized
  // in order of declaration.
  CValueAxis axis_ = model_.Axis("angle");
};
