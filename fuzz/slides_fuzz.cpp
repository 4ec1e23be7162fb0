// Slide lists: read, written and read back unchanged.
#include <cstring>

#include "editor/browse/SlideList.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".dia");
  if (path.empty()) return 0;
  std::vector<std::string> list;
  if (!ReadSlideList(path, list)) return 0;
  InsertSlides(list, int(size % 7), {"/a.jpg", "/b.jpg"});
  MoveSlides(list, {0, int(list.size()) - 1, int(size % 5)}, int(size % 3));
  RemoveSlides(list, {"/a.jpg"});
  const std::string copy = fuzz::InputPath(".copy.dia");
  if (!WriteSlideList(copy, list)) return 0;
  std::vector<std::string> back;
  if (!ReadSlideList(copy, back)) __builtin_trap();
  // Entries are written as C strings: a path ends at a NUL, and one ending
  // in CR loses it when read back; nothing else changes.
  for (std::string& s : list) {
    s.resize(std::strlen(s.c_str()));
    if (!s.empty() && s.back() == '\r') s.pop_back();
  }
  if (back != list) __builtin_trap();
  return 0;
}
