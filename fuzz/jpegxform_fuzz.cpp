// Lossless transforms and crop; the operation is picked by the length.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "imagelib/core/Jpeg.h"

// Takes size % 10 as the operation: 0 to 7 transform in memory, 8 rotates file to file and 9
// crops, so 23 bytes pick transform 3.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string src = fuzz::WriteInput(data, size, ".jpg");
  if (src.empty()) return 0;
  const std::string dst = fuzz::InputPath("-out.jpg");
  CJpeg jpeg;
  const int op = int(size % 10);
  if (op < 8) {
    // The returned buffer is freed here; free accepts null.
    std::free(jpeg.Transform_Mem(src.c_str(), JXFORM_CODE(op)));
  } else if (op == 8) {
    jpeg.Transform(src.c_str(), dst.c_str(), JXFORM_ROT_90);
  } else {
    jpeg.Crop(src.c_str(), dst.c_str(), 9, 17, 40, 24);
  }
  return 0;
}
