// Print layouts (".prt"): read against a measured printer with unequal
// axes, checked against the page, written and read back.
#include "editor/print/PrintLayout.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPrinter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".prt");
  if (path.empty()) return 0;
  fuzz::MeasuredSetup printer;
  CPrintLayout layout(printer.setup, fuzz::FreshFolder("layout"), nullptr);
  if (!layout.LoadLayout(path.c_str(), true)) return 0;
  layout.IsLayoutInPage();
  const std::string copy = fuzz::InputPath(".copy.prt");
  if (!layout.SaveLayout(copy.c_str(), true)) return 0;
  fuzz::MeasuredSetup again;
  CPrintLayout back(again.setup, fuzz::FreshFolder("layout-back"), nullptr);
  if (!back.LoadLayout(copy.c_str(), true)) __builtin_trap();
  if (back.Elements().size() != layout.Elements().size()) __builtin_trap();
  return 0;
}
