/*
 * Compares the volume names of each poll, as sets without duplicates, with the previous poll's and
 * counts those new and gone.
 */
#include "editor/shell/VolumeWatch.h"

CVolumeWatch::Change CVolumeWatch::Update(const std::vector<std::string>& volumes) {
  const std::set<std::string> now(volumes.begin(), volumes.end());
  Change change;
  if (primed_) {
    for (const std::string& v : now) change.arrived += known_.count(v) ? 0 : 1;
    for (const std::string& v : known_) change.removed += now.count(v) ? 0 : 1;
  }
  primed_ = true;
  known_ = now;
  return change;
}
