// Stuck-pixel maps (".spd"): the reader, a repair with what it accepted, and
// a write and read back of the same entries.
#include <cstring>

#include "editor/automation/StuckPixelMap.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".spd");
  if (path.empty()) return 0;
  CStuckPixelMap map;
  if (!map.Load(path)) return 0;
  static CDib* image = [] {
    CDib* d = new CDib(64, 48, 24);
    std::memset(d->Adr(), 0x80, size_t(d->BPL()) * d->Lines());
    return d;
  }();
  delete map.Repair(*image);
  const std::string copy = fuzz::InputPath(".copy.spd");
  if (!map.Save(copy)) return 0;
  CStuckPixelMap back;
  if (!back.Load(copy) || back.m_Entries != map.m_Entries) __builtin_trap();
  return 0;
}
