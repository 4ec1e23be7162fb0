/*
 * Supplies the adjustment dialog with two values held in one tool model. The amount arrives
 * through the overridden value hooks, the radius through handlers that the constructor registers,
 * and Render reads both from the model.
 */
#pragma once
// "SmartSharp": amount and radius, no reset button.
#include "editor/tools_tone/SmartSharp.h"
#include "editor/tools_tone/ToolModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetSmartSharp : public CAdjustDialog {
  Q_OBJECT

 public:
  // These numbers are unique within a dialog, not across the program: 666 and 668 also name the
  // first weight's slider and field in CGrayScale.
  enum : int { IDC_AMOUNT = 897, IDC_AMOUNT_EDIT = 920, IDC_RADIUS = 666, IDC_RADIUS_EDIT = 668 };

  CGetSmartSharp(const AdjustDialogEnv& env, QWidget* parent = nullptr);
  const SmartSharpValues& Values() const { return model_.values; }
  CPaintedSliderCtrl* RadiusSlider() const { return radius_; }
  QLineEdit* RadiusEdit() const { return radiusEdit_; }
  std::unique_ptr<CDib> Render(CDib& source) override { return ApplySmartSharp(*this, source, model_.values); }

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return model_.preDiv; }
  void OnValueSlider(int pos) override { model_.values.amount = amount_.FromPos(pos); }
  bool OnValueEdit(const QString& text) override { return amount_.Take(text.toStdString(), model_.values.amount); }
  // Nothing to restore here, as the constructor calls WithoutReset().
  void OnReset() override {}
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  CToolModel<SmartSharpValues> model_{kSmartSharp};
  // Both axes are made from model_ and must therefore stay below it in the class.
  CValueAxis amount_ = model_.Axis("amount");
  CValueAxis radiusAxis_ = model_.Axis("radius");
  CPaintedSliderCtrl* radius_;
  QLineEdit* radiusEdit_;
};
