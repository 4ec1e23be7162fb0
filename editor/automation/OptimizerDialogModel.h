#pragma once
// The optimiser dialog's values: the strength 0..100 (slider position
// 100 - strength, top = 100) and the before/after split 0..256. Both are
// read from and written to "Options" "Zt519" and "PreDiv" only when
// "SaveSettings" is on.
#include <string>

namespace plat {
class SettingsStore;
}

class COptimizerDialogModel {
 public:
  COptimizerDialogModel(plat::SettingsStore* store, bool saveSettings) : store_(store), save_(saveSettings) {}

  void Open();
  // The edit's text: leading digits as a number (none = 0); only 0..100 is taken.
  bool SetText(const std::string& text);
  void SetSliderPos(int pos);
  int SliderPos() const { return 100 - strength; }
  void OnOK() const;

  int strength = 100;
  int split = 256;

 private:
  plat::SettingsStore* store_;
  bool save_;
};
