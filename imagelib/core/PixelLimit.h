#pragma once
// The largest picture the codecs decode: at most 2^28 pixels, and only as
// many as the memory at hand can hold as a 24-bit section beside the
// program's working copies. Memory at hand is the smallest of the system's
// available memory, the control group's room and the process's data limit.
#include <cstdint>

namespace rastel {

inline constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

// True when a w x h picture may be decoded now.
bool PixelsAllowed(uint64_t w, uint64_t h);
// Bytes of memory at hand (UINT64_MAX when nothing can be read).
uint64_t MemoryAtHand();
// Test hook: pretends that bytes are at hand (0 = measure again).
void SetMemoryAtHand(uint64_t bytes);

}  // namespace rastel
