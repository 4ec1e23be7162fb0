#pragma once
// Lets a job show its progress at most once per interval of a clock, so
// that a job reporting thousands of steps a second repaints and pumps
// events only some thirty times a second.
#include <cstdint>

class IClock;

class CProgressThrottle {
 public:
  static constexpr uint32_t kIntervalMs = 33;

  explicit CProgressThrottle(IClock* clock, uint32_t intervalMs = kIntervalMs)
      : clock_(clock), interval_(intervalMs) {}

  // True at the first call, after Reset, and once the interval has passed
  // since the last true; always true without a clock.
  bool Due();
  // Milliseconds until the next call may be due (0: it is).
  uint32_t Remaining() const;
  void Reset() { shown_ = false; }

 private:
  IClock* clock_;
  uint32_t interval_;
  uint32_t last_ = 0;
  bool shown_ = false;
};
