/*
 * Measures the time between Start and Stop and keeps it both as a number and as text, which the
 * window overload then displays.
 */
#include "imagelib/ui/MeasTime.h"

#include <chrono>
#include <cstdio>

#include <QVariant>
#include <QWidget>

#include "platform/WindowHandle.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t Count() { return Clock::now().time_since_epoch().count(); }

}  // namespace

CMeasTime::CMeasTime() : m_Frequency(int64_t(Clock::period::den) / Clock::period::num) {}

CMeasTime::~CMeasTime() = default;

void CMeasTime::Start() { m_StartCount = Count(); }

void CMeasTime::Stop() {
  m_StopCount = Count();
  // Multiplying before dividing keeps the milliseconds: 1500000 counts at 1000000000 per second
  // give 1, while dividing first would leave whole seconds.
  m_Elapsed = int((m_StopCount - m_StartCount) * 1000 / m_Frequency);
  std::snprintf(m_Text, sizeof m_Text, "elapsed time: %d msec", m_Elapsed);
}

void CMeasTime::Stop(plat::HWnd window) {
  Stop();
  QWidget* w = plat::ToWidget(window);
  if (!w) return;
  const QString text = QString::fromLatin1(m_Text);
  // Labels, buttons and edits show a text; other widgets their caption.
  if (!w->setProperty("text", text)) w->setWindowTitle(text);
}
