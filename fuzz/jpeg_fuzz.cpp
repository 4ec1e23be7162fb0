// JPEG file reader, full size and at a reduced scale picked by the length.
#include "fuzz/FuzzInput.h"
#include "imagelib/core/Jpeg.h"
#include "platform/SectionStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".jpg");
  if (path.empty()) return 0;
  static const int kScales[] = {2, 4, 8};
  for (int scale : {1, kScales[size % 3]}) {
    CJpeg jpeg;
    if (plat::HSection s = jpeg.LoadJPG(path.c_str(), scale)) plat::DeleteSection(s);
  }
  return 0;
}
