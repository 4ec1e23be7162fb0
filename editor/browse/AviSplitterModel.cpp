/*
 * Loads, checks and saves the splitter page's grid, speed and quality. The speed stays text of the
 * form "1/x", and ParseSpeed is the one place that turns it into a number, with 0 for unusable
 * text, which Check reports as a bad speed.
 */
#include "editor/browse/AviSplitterModel.h"

#include <algorithm>
#include <cmath>

#include "editor/browse/AviExportText.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/TextIO.h"

namespace {
constexpr const char* kSection = CProgramSettings::kSection;
}

std::string WithExtension(const std::string& path, const char* ext) {
  return exporttext::WithoutExtension(path) + ext;
}

void CAviSplitterModel::Load(const plat::SettingsStore& store, const std::string& imagePath) {
  columns = store.GetInt(kSection, "AVIShnum", 4);
  rows = store.GetInt(kSection, "AVISvnum", 4);
  speed = store.GetString(kSection, "AVISspeed", "1/25");
  quality = std::clamp(store.GetInt(kSection, "AVISqual", 10000), 0, 10000);
  path = WithExtension(imagePath, ".avi");
}

// "1/12.5" gives 12.5, a rate of 12500. The comparison needs the exact prefix "1/", so "2/25"
// gives 0, as does "1/0.0001", whose rate of 0.1 would truncate to 0.
double CAviSplitterModel::ParseSpeed(const std::string& text) {
  if (text.compare(0, 2, "1/") != 0) return 0;
  const double fps = textio::TextToDouble(text.c_str() + 2);
  // The rate (fps x 1000) must be a positive int.
  return std::isfinite(fps) && fps * 1000 >= 1 && fps * 1000 < 2147483648.0 ? fps : 0;
}

int CAviSplitterModel::StepCount(int count, int steps) {
  // The sum is made in 64 bits so that it cannot overflow before the clamp: 4 with -5 steps is -1
  // and becomes 2.
  const long long next = (long long)count + steps;
  return int(std::clamp<long long>(next, 2, 2147483647));
}

std::string CAviSplitterModel::Check() const {
  if (columns <= 0) return exporttext::Text(exporttext::kNeedNumber, {"Horizontal"});
  if (rows <= 0) return exporttext::Text(exporttext::kNeedNumber, {"Vertical"});
  if (ParseSpeed(speed) <= 0) return exporttext::Text(exporttext::kNeedSpeed, {"AVI-Speed (1/sec)"});
  return {};
}

bool CAviSplitterModel::Save(plat::SettingsStore& store) const {
  if (speed.empty()) return true;
  bool ok = store.WriteInt(kSection, "AVIShnum", columns);
  ok = store.WriteInt(kSection, "AVISvnum", rows) && ok;
  ok = store.WriteInt(kSection, "AVISqual", quality) && ok;
  return store.WriteString(kSection, "AVISspeed", speed) && ok;
}
