#pragma once
// Time from a monotonic clock; timers on the Qt event loop.
#include <QElapsedTimer>

#include "editor/shell/IClock.h"

class CQtClock : public IClock {
 public:
  CQtClock() { timer_.start(); }
  uint32_t TickCount() override { return uint32_t(timer_.elapsed()); }
  void SingleShot(int ms, std::function<void()> fn) override;

 private:
  QElapsedTimer timer_;
};
