#pragma once
// Bitmap resources of the program (Qt resources). No Qt in this header.
#include <cstdint>
#include <vector>

namespace plat {

// The bytes of a program resource (":/<module>/<id>.bmp"); empty when missing.
std::vector<uint8_t> ReadResource(const char* module, int id);

}  // namespace plat
