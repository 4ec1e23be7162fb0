#pragma once
// Time and timers.
#include <cstdint>
#include <functional>

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since an arbitrary start, wrapping at 2^32.
  virtual uint32_t TickCount() = 0;
  // Calls fn once on the user-interface thread after ms milliseconds.
  virtual void SingleShot(int ms, std::function<void()> fn) = 0;
};
