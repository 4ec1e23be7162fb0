#pragma once
// Tag numbers and maker-note headers that the EXIF reader and writer share
// (internal to CExif's implementation).
#include <cstdint>

namespace exiftags {

constexpr uint16_t kExifIfd = 34665;
constexpr uint16_t kGpsIfd = 34853;
constexpr uint16_t kInteropIfd = 40965;
constexpr uint16_t kMakerNote = 37500;
constexpr uint16_t kMake = 271;
constexpr uint16_t kThumbOffset = 513;
constexpr uint16_t kThumbLength = 514;
constexpr uint16_t kStripOffsets = 273;
constexpr uint16_t kStripByteCounts = 279;
// The tags that describe an uncompressed thumbnail's pixels; a JPEG
// thumbnail describes itself.
constexpr uint16_t kUncompressedThumbTags[] = {256, 257, 258, 262, 273, 277, 278, 279, 284};

// The 8 bytes before the IFD of the two maker notes that carry a header.
constexpr uint8_t kOlympusHeader[8] = {'O', 'L', 'Y', 'M', 'P', 0, 1, 0};
constexpr uint8_t kNikonHeader[8] = {'N', 'i', 'k', 'o', 'n', 0, 1, 0};

}  // namespace exiftags
