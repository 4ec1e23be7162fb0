#pragma once
// Images through the IClipboard service: they travel as packed bitmaps.
// Results 1 done, 0 not.
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/shell/IClipboard.h"
#include "imagelib/core/Dib.h"
#include "platform/GeomTypes.h"

// The image as a packed bitmap (also the drag data); empty without pixels.
std::vector<uint8_t> PackImage(const CDib& image);
// A new image from a packed bitmap; null when the data is no bitmap.
std::unique_ptr<CDib> UnpackImage(const std::vector<uint8_t>& packed);

int CopyImageToClipboard(IClipboard& clipboard, const CDib& image);
// rect in image pixels, clamped to the image; 0 when nothing is left.
int CopyImagePartToClipboard(IClipboard& clipboard, CDib& image, plat::Rect rect);

// The clipboard's image, 24 bits or 32 bits (alpha kept); null when there
// is none or it can't be converted.
std::unique_ptr<CDib> LoadClipboardImage(IClipboard& clipboard);
