// The print services' provider file: every service selected on a list of
// its own (formats accumulate on one list) and its formats read.
#include "editor/print/ProviderList.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".ini");
  if (path.empty()) return 0;
  const int count = CProviderList(path).GetCount();
  for (int p = 0; p < count && p < 16; ++p) {
    CProviderList list(path);
    list.GetName(p);
    const int formats = list.SelectProvider(p);
    for (int f = 0; f <= formats; ++f) {
      list.GetFormatName(f);
      list.GetFormatDPI(f);
      list.GetFormatWidth(f);
      list.GetFormatHeight(f);
    }
  }
  return 0;
}
