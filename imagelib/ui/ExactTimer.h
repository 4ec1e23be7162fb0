#pragma once
// Periodic timer on a thread of its own: OnTimer runs on that thread, not on
// the one that started the timer, so whatever it touches must be safe for
// that. A subclass that overrides OnTimer calls Stop in its own destructor.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CExactTimer {
 public:
  CExactTimer();
  virtual ~CExactTimer();
  CExactTimer(const CExactTimer&) = delete;
  CExactTimer& operator=(const CExactTimer&) = delete;

  // 0 when a timer runs already or the resolution is outside the device's
  // minimum .. maximum period; else the periodic timer runs and 1 is returned.
  int Start(uint32_t interval, uint32_t resolution);
  // Ends the timer (waiting for its thread) and releases the resolution.
  void Stop();
  virtual void OnTimer(uint32_t timerId);

  uint32_t PeriodMin() const { return m_PeriodMin; }
  uint32_t PeriodMax() const { return m_PeriodMax; }
  uint32_t Resolution() const { return m_Resolution; }  // 0 = none set
  uint32_t TimerId() const { return m_TimerId; }        // 0 = not running

 private:
  void Run(uint32_t interval, uint32_t id);

  uint32_t m_PeriodMin;
  uint32_t m_PeriodMax;
  uint32_t m_Resolution = 0;
  uint32_t m_TimerId = 0;
  std::thread m_Thread;
  std::mutex m_Lock;
  std::condition_variable m_Wake;
  bool m_Quit = false;
};
