// Step lists and macros: the list reader, a write and read back of what it
// accepted, and the macro player over a small picture.
#include <cctype>
#include <cstring>

#include "editor/automation/RunMacro.h"
#include "editor/automation/StepList.h"
#include "fuzz/FuzzInput.h"

namespace {
// Numbers of four digits and more make pictures too large to play quickly:
// such inputs are only read, not played.
bool HasLargeNumber(const uint8_t* data, size_t size) {
  size_t digits = 0;
  for (size_t i = 0; i < size; ++i) {
    digits = std::isdigit(data[i]) ? digits + 1 : 0;
    if (digits > 3) return true;
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".kxm");
  if (path.empty()) return 0;
  CStepList list;
  std::string why;
  if (list.Load(path, &why)) {
    const std::string copy = fuzz::InputPath(".copy.txt");
    if (list.Save(copy)) {
      CStepList back;
      if (!back.Load(copy) || back.Steps() != list.Steps()) __builtin_trap();
    }
  }
  if (size > 4096 || HasLargeNumber(data, size)) return 0;
  static CDib* image = [] {
    CDib* d = new CDib(40, 30, 24);
    for (int y = 0; y < d->Lines(); ++y)
      for (int x = 0; x < d->BPL(); ++x) d->Adr()[y * d->BPL() + x] = uint8_t(x * 7 + y * 3);
    return d;
  }();
  RunMacroFile(*image, path, "", StepEnv{}, nullptr, &why);
  return 0;
}
