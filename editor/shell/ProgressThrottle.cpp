/*
 * Rate limiter over a tick count: a true from Due restarts the interval, while Remaining only
 * reads the time left of it, 0 when nothing was shown.
 */
#include "editor/shell/ProgressThrottle.h"

#include "editor/shell/IClock.h"

bool CProgressThrottle::Due() {
  if (!clock_) return true;
  const uint32_t now = clock_->TickCount();
  // Unsigned difference: right across the clock's wrap.
  if (shown_ && now - last_ < interval_) return false;
  shown_ = true;
  last_ = now;
  return true;
}

uint32_t CProgressThrottle::Remaining() const {
  if (!clock_ || !shown_) return 0;
  const uint32_t passed = clock_->TickCount() - last_;
  return passed < interval_ ? interval_ - passed : 0;
}
