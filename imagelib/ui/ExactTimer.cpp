#include "imagelib/ui/ExactTimer.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<uint32_t> g_NextId{1};
}

CExactTimer::CExactTimer() : m_PeriodMin(1), m_PeriodMax(1000000) {}

CExactTimer::~CExactTimer() { Stop(); }

int CExactTimer::Start(uint32_t interval, uint32_t resolution) {
  if (m_TimerId != 0) return 0;
  if (resolution < m_PeriodMin || resolution > m_PeriodMax) return 0;
  if (interval == 0) interval = 1;
  m_Resolution = resolution;
  m_Quit = false;
  uint32_t id = g_NextId++;
  if (id == 0) id = g_NextId++;
  m_TimerId = id;
  m_Thread = std::thread([this, interval, id] { Run(interval, id); });
  return 1;
}

void CExactTimer::Stop() {
  if (m_Thread.joinable()) {
    {
      std::lock_guard<std::mutex> hold(m_Lock);
      m_Quit = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
  }
  m_TimerId = 0;
  m_Resolution = 0;
}

void CExactTimer::OnTimer(uint32_t) {}

void CExactTimer::Run(uint32_t interval, uint32_t id) {
  const auto step = std::chrono::milliseconds(interval);
  auto next = std::chrono::steady_clock::now() + step;
  std::unique_lock<std::mutex> hold(m_Lock);
  while (!m_Quit) {
    if (m_Wake.wait_until(hold, next, [this] { return m_Quit; })) break;
    hold.unlock();
    OnTimer(id);
    hold.lock();
    next += step;
    // A slow OnTimer skips the ticks it missed rather than firing in a burst.
    const auto now = std::chrono::steady_clock::now();
    if (next < now) next = now;
  }
}
