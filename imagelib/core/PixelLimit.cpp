#include "imagelib/core/PixelLimit.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace rastel {

namespace {

std::atomic<uint64_t> g_pretended{0};

// A number read from the first line of a file; false for "max" or none.
bool ReadNumber(const char* path, uint64_t* value) {
  std::FILE* f = std::fopen(path, "re");
  if (!f) return false;
  unsigned long long v = 0;
  const bool ok = std::fscanf(f, "%llu", &v) == 1;
  std::fclose(f);
  if (ok) *value = v;
  return ok;
}

uint64_t SystemAvailable() {
  std::FILE* f = std::fopen("/proc/meminfo", "re");
  if (!f) return UINT64_MAX;
  char line[256];
  uint64_t bytes = UINT64_MAX;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long kb = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
      bytes = uint64_t(kb) * 1024;
      break;
    }
  }
  std::fclose(f);
  return bytes;
}

uint64_t GroupRoom() {
  uint64_t max = 0, current = 0;
  if (!ReadNumber("/sys/fs/cgroup/memory.max", &max) || !ReadNumber("/sys/fs/cgroup/memory.current", &current))
    return UINT64_MAX;
  return max > current ? max - current : 0;
}

uint64_t DataLimit() {
  uint64_t room = UINT64_MAX;
  for (int resource : {RLIMIT_DATA, RLIMIT_AS}) {
    struct rlimit r {};
    if (::getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY) room = std::min<uint64_t>(room, r.rlim_cur);
  }
  return room;
}

}  // namespace

uint64_t MemoryAtHand() {
  const uint64_t pretended = g_pretended.load(std::memory_order_relaxed);
  if (pretended) return pretended;
  return std::min({SystemAvailable(), GroupRoom(), DataLimit()});
}

void SetMemoryAtHand(uint64_t bytes) { g_pretended.store(bytes); }

bool PixelsAllowed(uint64_t w, uint64_t h) {
  if (w == 0 || h == 0 || w > kMaxPixels || h > kMaxPixels || w * h > kMaxPixels) return false;
  // The section takes 3 bytes a pixel; the same again is left for the band
  // being decoded and the first working copy.
  return w * h * 6 <= MemoryAtHand();
}

}  // namespace rastel
