#pragma once
// The clipboard for images, and the packed device-independent bitmap form
// they travel in: an info header, then for 8 bits or fewer the colour table
// (clrUsed entries, or 2^bits when 0), for bit fields behind a 40-byte header
// three 32-bit masks, then the pixels. Qt has no clipboard owner window, so
// none is asked for. User-interface thread only. No Qt in this header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/BitmapTypes.h"

class QMimeData;

namespace plat {

// The private clipboard format that carries a packed bitmap unchanged.
extern const char kDibMimeType[];

// A checked view into a packed bitmap.
struct PackedDib {
  const BmpInfo* info = nullptr;
  const RgbQuad* colors = nullptr;  // nullptr above 8 bits
  int colorCount = 0;
  const uint8_t* pixels = nullptr;
  size_t pixelBytes = 0;  // bytes from pixels to the end of the data
};

// Checks a packed bitmap of size bytes: a header of 40 to 124 bytes, a sane
// width, height and bit count, a colour count within 2^bits, and (uncompressed
// or bit fields) every pixel row inside the data. pixelOffset, when not 0,
// places the pixels (as a file header's offset does, counted from data).
bool ParsePackedDib(const uint8_t* data, size_t size, PackedDib* out, size_t pixelOffset = 0);

// Makes a new section from a checked packed bitmap: the same width, height,
// bit count and masks, the colour table, the pixels converted in (run-length
// data expanded). nullptr on failure.
HSection SectionFromPacked(const PackedDib& packed);

// New mime data (owned by the caller, for the clipboard or a drag) holding
// a packed bitmap under kDibMimeType and as standard image data. nullptr
// when the data is no packed bitmap.
QMimeData* DibMimeData(const uint8_t* packed, size_t size);
// Puts a packed bitmap on the clipboard under kDibMimeType and as standard
// image data, so other programs can paste it. False when the data is no
// packed bitmap or there is no clipboard.
bool SetClipboardDib(const uint8_t* packed, size_t size);

// The clipboard's image as a packed bitmap: the private format first, else
// standard image data as a bottom-up packed 24-bit bitmap (32-bit with the
// alpha channel when the image has one). Empty when there is none.
std::vector<uint8_t> GetClipboardDib();

// The bytes of a program resource (":/<module>/<id>.bmp"); empty when missing.
std::vector<uint8_t> ReadResource(const char* module, int id);

}  // namespace plat
