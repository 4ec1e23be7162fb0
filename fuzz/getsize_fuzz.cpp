// The size readers of every format, chosen by the content as CDib::GetSize
// does, and each one directly.
#include "fuzz/FuzzInput.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/DibBmp.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/Jpeg2K.h"
#include "imagelib/core/Png.h"
#include "imagelib/core/Tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".img");
  if (path.empty()) return 0;
  const char* p = path.c_str();
  int w = 0, h = 0;
  CDib::GetSize(p, w, h);
  CDibBmp::GetSize(p, w, h);
  CJpeg().GetSize(p, w, h);
  CPng().GetSize(p, w, h);
  CTiff::GetSize(p, w, h);
  CJpeg2K::GetSize(p, w, h);
  return 0;
}
