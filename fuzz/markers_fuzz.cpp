// JPEG segment reader and the resolution taken from its segments.
#include "fuzz/FuzzInput.h"
#include "imagelib/core/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".jpg");
  if (path.empty()) return 0;
  CJpeg jpeg;
  if (jpeg.GetMarkers(path.c_str())) {
    int x = 0, y = 0;
    jpeg.GetDPI(x, y);
  }
  return 0;
}
