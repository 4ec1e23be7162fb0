// BMP reader: plain, bit-field, RLE4/RLE8 and scrambled files.
#include "fuzz/FuzzInput.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/DibBmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".bmp");
  if (path.empty()) return 0;
  CDib dib;
  CDibBmp::Load(dib, path.c_str());
  return 0;
}
