#pragma once
// What a run of camera transfers tells the user at its end: how many
// pictures arrived and where, and each one that did not with its reason.
// The reasons are the texts a failed copy gives (see the functions below).
#include <cstdint>
#include <string>
#include <vector>

struct CCameraReport {
  struct Failure {
    std::string name, reason;
  };
  int chosen = 0;  // the pictures of the run (0: as many as were tried)
  int tried = 0;
  int arrived = 0;
  bool cancelled = false;
  std::vector<Failure> failed;
  // Pictures not copied as the folder's file of their name was kept (No to
  // the replace question), each by its place on the camera.
  std::vector<std::string> kept;
  // Pictures that arrived under another name, as one of the same name
  // arrived before them in the run: where they were, and the new name.
  struct Renamed {
    std::string from, as;
  };
  std::vector<Renamed> renamed;

  void Fail(const std::string& name, const std::string& reason) { failed.push_back({name, reason}); }
  void Keep(const std::string& place) { kept.push_back(place); }
  void Rename(const std::string& from, const std::string& as) { renamed.push_back({from, as}); }
  // "n of m pictures arrived in folder." (m the chosen ones), the renamed
  // ones with their count, and, when some did not arrive, their names with
  // the reasons, then the kept ones with their count (each list the first
  // 20, then "..."), then, after a Cancel, how many were not copied;
  // without a folder only the renamed, failed and kept ones.
  std::string Text(const std::string& folder) const;
};

namespace camerareason {
std::string Empty();                             // a file of no bytes
std::string Short(uint64_t got, uint64_t want);  // fewer bytes than the camera announced
std::string Unreadable();                        // the camera or card could not read it
std::string TooLarge(uint64_t limit);
std::string Gone();                              // no longer on the camera or card
// The target could not be written (errno): its folder and the reason every
// failed write gives.
std::string NotWritten(const std::string& target, int error);
std::string NoFileName();                        // no file name or format of ours
}  // namespace camerareason
