// JPEG blob decoder and the blob size reader.
#include <cstdlib>
#include <cstring>

#include "imagelib/core/Jpeg.h"
#include "platform/SectionStore.h"

// Wraps the input as a length-prefixed blob in memory, then hands it to the size reader and the
// decoder; a decoded section is deleted and the blob freed before returning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  unsigned char* blob = static_cast<unsigned char*>(std::malloc(size + 4));
  if (!blob) return 0;
  const uint32_t n = uint32_t(size);
  // Little-endian length: 300 bytes give 2C 01 00 00.
  const unsigned char count[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  std::memcpy(blob, count, 4);
  std::memcpy(blob + 4, data, size);
  CJpeg jpeg;
  int w = 0, h = 0;
  jpeg.GetSize(blob, w, h);
  if (plat::HSection s = jpeg.LoadJPG_Mem(blob, 1)) plat::DeleteSection(s);
  std::free(blob);
  return 0;
}
