#pragma once
// The fuzzed bytes as a file: the readers take paths. One file per process
// (libFuzzer runs one input at a time), in /dev/shm when it is there.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz {

inline std::string InputPath(const char* ext) {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/kalvero-fuzz-" + std::to_string(getpid()) + ext;
}

// Writes data to InputPath(ext) and returns the path ("" when it can't).
inline std::string WriteInput(const uint8_t* data, size_t size, const char* ext) {
  const std::string path = InputPath(ext);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  const bool ok = std::fwrite(data, 1, size, f) == size;
  std::fclose(f);
  return ok ? path : std::string();
}

}  // namespace fuzz
