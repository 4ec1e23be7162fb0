#include "editor/view/NewImageNames.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<int> g_NewCount{0};
std::atomic<int> g_ScanCount{0};

std::string Join(const std::string& folder, const char* pattern, int n) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, n);
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string NextNewImagePath(const std::string& folder) { return Join(folder, "New%02d.jpg", ++g_NewCount); }

std::string NextScanImagePath(const std::string& folder) { return Join(folder, "Scan%02d.jpg", ++g_ScanCount); }

void ResetNewImageCounters() {
  g_NewCount = 0;
  g_ScanCount = 0;
}
