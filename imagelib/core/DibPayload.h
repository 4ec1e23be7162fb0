#pragma once
// JPEG and PNG streams inside BMP files (compressions 4 and 5).
#include <cstdint>
#include <vector>

#include "platform/BitmapTypes.h"

class CDib;

// A new section decoded from a complete JPEG or PNG stream; nullptr on failure.
plat::HSection DecodeJpegPayload(const std::vector<uint8_t>& stream);
plat::HSection DecodePngPayload(const std::vector<uint8_t>& stream);
// The image encoded as a complete stream (no stored segments); empty on failure.
std::vector<uint8_t> EncodeJpegPayload(const CDib& dib, int quality);
std::vector<uint8_t> EncodePngPayload(const CDib& dib);
