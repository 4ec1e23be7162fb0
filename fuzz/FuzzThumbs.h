#pragma once
// The thumbnail cache as the fuzz target and its seeds see it: one picture at
// a fixed path with a fixed write time, so that its key is the same in every
// run, and the three cache files packed into one input.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"

namespace fuzz {

inline std::string ThumbFolder() { return TempRoot() + "/kalvero-fuzz-thumbcache"; }
inline std::string ThumbBase() { return ThumbFolder() + "/KXThumb"; }
inline std::string ThumbPicture() { return ThumbFolder() + "/picture.jpg"; }

// Makes the folder and the picture (any bytes: the key needs only its path
// and time) with its write time at 2024-01-01 12:00:00 UTC.
inline bool MakeThumbPicture() {
  std::error_code ec;
  std::filesystem::create_directories(ThumbFolder(), ec);
  const uint8_t bytes[] = {0xFF, 0xD8, 0xFF, 0xD9};
  if (!WriteFile(ThumbPicture(), bytes, sizeof bytes)) return false;
  const struct timespec times[2] = {{1704110400, 0}, {1704110400, 0}};
  return utimensat(AT_FDCWD, ThumbPicture().c_str(), times, 0) == 0;
}

// Input: index length and journal length (little-endian 32 bits each), the
// index, the journal, then the records.
inline std::vector<uint8_t> PackThumbFiles(const std::vector<uint8_t>& index, const std::vector<uint8_t>& journal,
                                           const std::vector<uint8_t>& records) {
  std::vector<uint8_t> out;
  for (size_t n : {index.size(), journal.size()})
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(n >> (8 * i)));
  out.insert(out.end(), index.begin(), index.end());
  out.insert(out.end(), journal.begin(), journal.end());
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

// Writes the parts of an input as the cache files; false when it can't.
inline bool UnpackThumbFiles(const uint8_t* data, size_t size) {
  auto length = [&](size_t at) {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= uint32_t(at + size_t(i) < size ? data[at + size_t(i)] : 0) << (8 * i);
    return size_t(n);
  };
  size_t at = size < 8 ? size : 8;
  const size_t index = std::min(length(0), size - at);
  const size_t journal = std::min(length(4), size - at - index);
  const std::string base = ThumbBase();
  std::remove((base + ".thx").c_str());
  return WriteFile(base + ".thi", data + at, index) && WriteFile(base + ".thj", data + at + index, journal) &&
         WriteFile(base + ".thd", data + at + index + journal, size - at - index - journal);
}

}  // namespace fuzz
