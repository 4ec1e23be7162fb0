// JPEG and PNG payloads of BMP files; they need the JPEG and PNG codecs.
#include "imagelib/core/DibPayload.h"

plat::HSection DecodeJpegPayload(const std::vector<uint8_t>&) { return nullptr; }
plat::HSection DecodePngPayload(const std::vector<uint8_t>&) { return nullptr; }
std::vector<uint8_t> EncodeJpegPayload(const CDib&, int) { return {}; }
std::vector<uint8_t> EncodePngPayload(const CDib&) { return {}; }
