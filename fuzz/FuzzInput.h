#pragma once
// The fuzzed bytes as a file: the readers take paths. One file per process
// (libFuzzer runs one input at a time), in /dev/shm when it is there.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzz {

inline std::string TempRoot() { return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

inline std::string InputPath(const char* ext) {
  return TempRoot() + "/kalvero-fuzz-" + std::to_string(getpid()) + ext;
}

// Writes size bytes to path; false when it can't.
inline bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Writes data to InputPath(ext) and returns the path ("" when it can't).
inline std::string WriteInput(const uint8_t* data, size_t size, const char* ext) {
  const std::string path = InputPath(ext);
  return WriteFile(path, data, size) ? path : std::string();
}

// An empty folder of this process for readers that take a folder or write
// side files; emptied on every call.
inline std::string FreshFolder(const char* name) {
  const std::filesystem::path dir =
      std::filesystem::path(TempRoot()) / ("kalvero-fuzz-" + std::to_string(getpid())) / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

}  // namespace fuzz
