#pragma once
// Reading filter plug-in files without loading them: the PiPL resources of
// a Windows PE file or the ".pipl" sections of an ELF file, and the
// properties of one PiPL. Every read is bounded by the bytes given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PiplProperties {
  std::string category;    // 'catg', at most 63 characters
  std::string name;        // 'name', at most 63 characters
  std::string entryPoint;  // 'wx86', shorter than 64 bytes
};

class CPiplReader {
 public:
  enum class Binary { None, Pe, Elf };
  using Block = std::vector<uint8_t>;

  // The file's kind and its PiPL blocks in resource (section) order; None
  // and no blocks when it is neither a readable PE nor ELF file.
  static Binary ReadFile(const uint8_t* data, size_t size, std::vector<Block>& pipls);
  static Binary ReadFile(const std::vector<uint8_t>& file, std::vector<Block>& pipls) {
    return ReadFile(file.data(), file.size(), pipls);
  }
  // Every resource of type "PIPL", through the resource directory.
  static bool ReadPe(const uint8_t* data, size_t size, std::vector<Block>& pipls);
  // Every section named ".pipl" (32- or 64-bit, either byte order).
  static bool ReadElf(const uint8_t* data, size_t size, std::vector<Block>& pipls);
  // The properties of one PiPL; false when 'kind' is not "8BFM", 'mode' lacks
  // RGB colour, a property is missing, a count or length runs past the end,
  // or the entry-point name has 64 bytes or more.
  static bool ParsePiPL(const uint8_t* data, size_t size, PiplProperties& out);

  static constexpr size_t kMaxEntryPoint = 63;  // characters of an entry-point name
  static constexpr size_t kMaxText = 63;        // characters kept of 'catg' and 'name'
};
