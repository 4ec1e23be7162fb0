#pragma once
// Tells volume arrivals and removals apart between two polls of the mounted
// volumes, and decides when the camera command runs: on an arrival while no
// camera pane is open, on a removal while one is.
#include <set>
#include <string>
#include <vector>

class CVolumeWatch {
 public:
  struct Change {
    int arrived = 0;
    int removed = 0;
  };
  // The first call only records the volumes.
  Change Update(const std::vector<std::string>& volumes);
  static bool RunsCameraCommand(const Change& change, bool cameraPaneOpen) {
    return cameraPaneOpen ? change.removed > 0 : change.arrived > 0;
  }

 private:
  bool primed_ = false;
  std::set<std::string> known_;
};
