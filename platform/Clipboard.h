#pragma once
// The clipboard for images, which travel on it as packed bitmaps
// (platform/PackedDib.h). Qt has no clipboard owner window, so none is asked
// for. User-interface thread only. No Qt in this header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/PackedDib.h"

class QMimeData;

namespace plat {

// The private clipboard format that carries a packed bitmap unchanged.
extern const char kDibMimeType[];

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

}  // namespace plat
