#pragma once
// "Reduce colorborder": red and blue moved in opposite directions against
// green; the preview shows the view's visible part corrected at full
// resolution. OK leaves the value to the caller's worker.
#include <functional>

#include "editor/tools_tone/CBorderModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetCBorder : public CAdjustDialog {
  Q_OBJECT

 public:
  // visibleRegion: the view's visible part in image pixels.
  CGetCBorder(const AdjustDialogEnv& env, std::function<plat::Rect()> visibleRegion, QWidget* parent = nullptr);

  const CBorderValues& Values() const { return model_.values; }
  CCBorderModel& Model() { return model_; }

  // The source the preview passes is not used.
  std::unique_ptr<CDib> Render(CDib& source) override;

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }
  int& PreDivValue() override { return preDiv_; }
  void OnValueSlider(int pos) override { model_.OnSlider(pos); }
  bool OnValueEdit(const QString& text) override { return model_.OnEdit(text.toStdString()); }
  void OnReset() override { model_.Reset(); }
  void ShowValue(bool withText) override;
  void SetupControls() override;

 private:
  CCBorderModel model_;
  std::function<plat::Rect()> region_;
  int preDiv_ = 256;
};
