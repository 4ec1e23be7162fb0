/*
 * Ties a single threshold to the adjust dialog: slider positions and typed text pass through a
 * value axis into the model, and Render applies the model's values to the source.
 */
#pragma once
// "DeNoise": one threshold, no reset button.
#include "editor/tools_tone/DeNoise.h"
#include "editor/tools_tone/ToolModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetDeNoise : public CAdjustDialog {
  Q_OBJECT

 public:
  CGetDeNoise(const AdjustDialogEnv& env, QWidget* parent = nullptr);
  const DeNoiseValues& Values() const { return model_.values; }
  std::unique_ptr<CDib> Render(CDib& source) override { return ApplyDeNoise(*this, source, model_.values); }

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return model_.preDiv; }
  void OnValueSlider(int pos) override { model_.values.threshold = axis_.FromPos(pos); }
  bool OnValueEdit(const QString& text) override { return axis_.Take(text.toStdString(), model_.values.threshold); }
  // The constructor calls WithoutReset(), so there is nothing to do here.
  void OnReset() override {}
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  CToolModel<DeNoiseValues> model_{kDeNoise};
  // Built from model_, so it must stay declared after it: members are initialized in order of
  // declaration.
  CValueAxis axis_ = model_.Axis("threshold");
};
