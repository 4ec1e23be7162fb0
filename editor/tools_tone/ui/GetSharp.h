/*
 * Connects the common adjustment dialog to one tool model: the overrides load, save and change its
 * values, and Render works from the same values. The strength passes through axis_ in both
 * directions, between slider position, typed text and stored number.
 */
#pragma once
// "Soften / Sharpen": one signed strength (shown as value - 128), the kind
// and the R, G, B switches of the RGB kind.
#include <QPushButton>

#include "editor/tools_tone/Sharp.h"
#include "editor/tools_tone/ToolModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetSharp : public CAdjustDialog {
  Q_OBJECT

 public:
  static constexpr int kKindIds[3] = {803, 804, 806};
  static constexpr int kChannelIds[3] = {960, 963, 967};

  CGetSharp(const AdjustDialogEnv& env, QWidget* parent = nullptr);
  const SharpValues& Values() const { return model_.values; }
  QPushButton* KindButton(int k) const { return kinds_[k]; }
  QPushButton* ChannelButton(int c) const { return channels_[c]; }
  // Softening through the scaled mask in fit mode only.
  std::unique_ptr<CDib> Render(CDib& source) override;

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return model_.preDiv; }
  void OnValueSlider(int pos) override { model_.values.value = axis_.FromPos(pos); }
  bool OnValueEdit(const QString& text) override { return axis_.Take(text.toStdString(), model_.values.value); }
  // 128 is the neutral strength and is shown as 0 (128 - 128). The kind and the channel switches
  // keep their state.
  void OnReset() override { model_.values.value = 128; }
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  // Returns a reference, so a switch writes straight into the values. Pass 0, 1 or 2; anything
  // other than 0 and 1 ends up at blue.
  int& Channel(int c) { return c == 0 ? model_.values.red : c == 1 ? model_.values.green : model_.values.blue; }

  CToolModel<SharpValues> model_{kSharp};
  // Built from model_, so it has to stay declared after it: members are initialised in the order
  // of their declaration.
  CValueAxis axis_ = model_.Axis("value", CValueAxis::Text::Int, -128);
  QPushButton* kinds_[3];
  QPushButton* channels_[3];
};
