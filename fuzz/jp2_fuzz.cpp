// JPEG 2000 reader (JP2 files and bare code streams), full size or reduced.
#include "fuzz/FuzzInput.h"
#include "imagelib/core/Jpeg2K.h"
#include "platform/SectionStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool stream = size >= 2 && data[0] == 0xFF && data[1] == 0x4F;
  const std::string path = fuzz::WriteInput(data, size, stream ? ".j2c" : ".jp2");
  if (path.empty()) return 0;
  CJpeg2K jp2;
  if (plat::HSection s = jp2.LoadJP2(path.c_str(), int(size % 3))) plat::DeleteSection(s);
  return 0;
}
