// Stored printer setups: the three printer sections read (their structure
// values checked), written back and read again.
#include "editor/print/PrinterSetup.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".ini");
  if (path.empty()) return 0;
  CPrinterSetup setup;
  if (!setup.Load(path.c_str())) return 0;
  const std::string copy = fuzz::InputPath(".copy.ini");
  if (!setup.Save(copy.c_str())) return 0;
  CPrinterSetup back;
  if (!back.Load(copy.c_str())) __builtin_trap();
  return 0;
}
