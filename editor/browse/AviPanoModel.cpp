/*
 * Loads, checks and saves the panorama page's values. Size, step and speed stay text and are
 * parsed anew at each use, so Check judges the same numbers that the export later reads through
 * Size, Step and Speed.
 */
#include "editor/browse/AviPanoModel.h"

#include <algorithm>

#include "editor/browse/AviExportText.h"
#include "editor/browse/AviSplitterModel.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/TextIO.h"

namespace {
constexpr const char* kSection = CProgramSettings::kSection;
}

void CAviPanoModel::Load(const plat::SettingsStore& store, const std::string& imagePath) {
  direction = store.GetInt(kSection, "AVIPdir", 0) != 0 ? 1 : 0;
  size = store.GetString(kSection, "AVIPsize", "320");
  step = store.GetString(kSection, "AVIPstep", "2");
  speed = store.GetString(kSection, "AVIPspeed", "25");
  quality = std::clamp(store.GetInt(kSection, "AVIPqual", 10000), 0, 10000);
  path = WithExtension(imagePath, ".avi");
}

int CAviPanoModel::Size() const { return textio::TextToInt(size.c_str()); }
int CAviPanoModel::Step() const { return textio::TextToInt(step.c_str()); }
int CAviPanoModel::Speed() const { return textio::TextToInt(speed.c_str()); }

// Reports the first bad field only. The highest speed accepted is 2147483, as 2147483 x 1000 =
// 2147483000 still fits an int and 2147484 x 1000 would not.
std::string CAviPanoModel::Check() const {
  if (Size() <= 0) return exporttext::Text(exporttext::kNeedNumber, {"AVI-Imagesize (Pixel)"});
  if (Step() <= 0) return exporttext::Text(exporttext::kNeedNumber, {"Stepsize (Pixel)"});
  // The rate (fps x 1000) must be a positive int.
  if (Speed() <= 0 || Speed() > 2147483647 / 1000)
    return exporttext::Text(exporttext::kNeedNumber, {"Speed (images/second)"});
  return {};
}

bool CAviPanoModel::Save(plat::SettingsStore& store) const {
  bool ok = store.WriteInt(kSection, "AVIPdir", direction);
  // The write stands left of "&& ok", so a failed key does not keep the later ones from being
  // written.
  ok = store.WriteString(kSection, "AVIPsize", size) && ok;
  ok = store.WriteString(kSection, "AVIPstep", step) && ok;
  ok = store.WriteString(kSection, "AVIPspeed", speed) && ok;
  return store.WriteInt(kSection, "AVIPqual", quality) && ok;
}
