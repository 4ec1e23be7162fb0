#pragma once
// The unclamped result of a kernel or box sample of a 24-bit surface.
#include <cstdint>

struct IRGB {
  int32_t red;
  int32_t green;
  int32_t blue;
};
