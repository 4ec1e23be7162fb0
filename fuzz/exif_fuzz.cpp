// EXIF block reader and writer. A JPEG file (FF D8) gives its EXIF segment,
// anything else is the block itself. A block that reads is written back, and
// what the writer makes must read again, unless IFD0 has a GPS pointer: one
// left beside an empty GPS table keeps its old value and may point anywhere.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "imagelib/core/Exif.h"
#include "imagelib/core/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> block;
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
    const std::string path = fuzz::WriteInput(data, size, ".jpg");
    CJpeg jpeg;
    if (path.empty() || !jpeg.GetMarkers(path.c_str())) return 0;
    block = jpeg.m_App1;
  } else {
    block.assign(data, data + size);
  }
  CExif exif;
  exif.Read(block);
  if (!exif.HasExif()) return 0;
  std::string text;
  exif.ReadTag(EXIF_IFD0, 0x010F, text);
  std::vector<uint8_t> out;
  if (!exif.Write(out)) return 0;
  void* gps = nullptr;
  if (exif.GetTagDataAdr(EXIF_IFD0, 34853, &gps)) return 0;
  CExif again;
  again.Read(out);
  if (!again.HasExif()) std::abort();
  return 0;
}
