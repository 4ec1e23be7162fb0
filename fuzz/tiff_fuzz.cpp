// TIFF reader: the first page and, by the length, the second.
#include "fuzz/FuzzInput.h"
#include "imagelib/core/Tiff.h"
#include "platform/SectionStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".tif");
  if (path.empty()) return 0;
  CTiff tiff;
  if (plat::HSection s = tiff.LoadTIF(path.c_str(), int(size & 1))) plat::DeleteSection(s);
  return 0;
}
