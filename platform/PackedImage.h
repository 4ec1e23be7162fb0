#pragma once
// Conversions between packed bitmaps and QImage, for the Qt side of the
// platform layer (clipboard, tests).
#include <QImage>
#include <cstdint>
#include <vector>

namespace plat {

// The picture of a packed bitmap as Format_RGB32 (top row first); a null
// image when the data is no valid packed bitmap.
QImage PackedToImage(const uint8_t* data, size_t size);

// A bottom-up packed bitmap (40-byte header, no colour table) of the image:
// 24 bits, or 32 bits with straight alpha when the image has an alpha channel.
// Empty for a null image.
std::vector<uint8_t> ImageToPacked(const QImage& image);

}  // namespace plat
