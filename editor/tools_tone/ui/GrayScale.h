/*
 * Presents the weights of a CGrayScaleModel in the adjustment dialog. Slider moves reach the model
 * with their channel number, and Render reads the weights it settled on. The accessors by channel
 * hide that the first channel's controls belong to the base class.
 */
#pragma once
// "Black-and-White": three channel weights that add up to 1, at most one
// of them fixed. A grey image is refused with message 536.
#include <QPushButton>

#include "editor/tools_tone/GrayScaleModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGrayScale : public CAdjustDialog {
  Q_OBJECT

 public:
  // The three tables are indexed by channel: 0 red, 1 green, 2 blue. Their order must match the
  // captions and thumb colours in the implementation.
  static constexpr int kSliderIds[3] = {666, 646, 657};
  static constexpr int kEditIds[3] = {668, 652, 662};
  static constexpr int kFixedIds[3] = {1058, 1059, 1060};

  CGrayScale(const AdjustDialogEnv& env, QWidget* parent = nullptr);
  const GrayScaleValues& Values() const { return model_.values; }
  // Valid for 0 to 2. Channel 2, for example, is found in sliders_[1], because the array has no
  // entry for red.
  CPaintedSliderCtrl* WeightSlider(int c) const { return c == 0 ? ValueSlider() : sliders_[c - 1]; }
  QLineEdit* WeightEdit(int c) const { return c == 0 ? ValueEdit() : edits_[c - 1]; }
  QPushButton* FixedButton(int c) const { return fixed_[c]; }
  std::unique_ptr<CDib> Render(CDib& source) override { return ApplyGrayScale(*this, source, model_.values); }

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return model_.preDiv; }
  void OnValueSlider(int pos) override { model_.OnSlider(0, pos); }
  bool OnValueEdit(const QString&) override { return false; }
  void OnReset() override { model_.Reset(); }
  void ShowValue(bool withText) override;
  void SetupControls() override;
  bool OnInitDialog() override;

 private:
  CGrayScaleModel model_;
  // Green at index 0 and blue at index 1; the fields below follow the same shift, while fixed_ has
  // an entry for each channel.
  CPaintedSliderCtrl* sliders_[2];
  QLineEdit* edits_[2];
  QPushButton* fixed_[3];
};
