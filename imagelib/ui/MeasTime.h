#pragma once
// Stopwatch on the monotonic clock that also formats its result:
// "elapsed time: %d msec". Copying copies all of it.
#include <cstdint>
#include <string>

#include "platform/DrawContext.h"

class CMeasTime {
 public:
  CMeasTime();
  virtual ~CMeasTime();

  void Start();
  // elapsed = (stop - start) * 1000 / frequency in 64 bits, kept as an int.
  void Stop();
  // Stop, then the widget's text (its caption when it has no text)
  // becomes the result text. User-interface thread only.
  void Stop(plat::HWnd window);

  int Elapsed() const { return m_Elapsed; }
  const char* Text() const { return m_Text; }

 private:
  int64_t m_Frequency;  // counts per second
  int64_t m_StartCount = 0;
  int64_t m_StopCount = 0;
  int m_Elapsed = 0;
  char m_Text[128] = {};
};
