#include "editor/automation/WorkWait.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

CWorkWait::CWorkWait(bool events) : events_(events), receiver_(events ? new QObject : nullptr) {}

CWorkWait::~CWorkWait() = default;

void CWorkWait::Wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++woken_;
  }
  wake_.notify_all();
  // Delivered by the waiting thread's loop; one that arrives between two
  // waits quits nothing, and the next wait asks done() first anyway.
  if (events_)
    QMetaObject::invokeMethod(
        receiver_.get(), [this] { if (loop_) loop_->quit(); }, Qt::QueuedConnection);
}

void CWorkWait::Wait(const std::function<bool()>& done) {
  for (;;) {
    unsigned long seen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      seen = woken_;
    }
    if (done()) return;
    if (events_) {
      QEventLoop loop;
      loop_ = &loop;
      bool again;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        again = woken_ != seen;
      }
      if (!again) loop.exec();
      loop_ = nullptr;
    } else {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return woken_ != seen; });
    }
  }
}
