#pragma once
// The thread that hands work to workers waits here for them. With events
// on, the waiting thread runs its Qt event loop meanwhile (the user can
// still press Cancel or Escape, paint events are served); otherwise it
// sleeps. Workers call Wake whenever something the waiter looks at changed.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QEventLoop;
class QObject;

class CWorkWait {
 public:
  explicit CWorkWait(bool events);
  ~CWorkWait();
  CWorkWait(const CWorkWait&) = delete;
  CWorkWait& operator=(const CWorkWait&) = delete;

  // Any thread.
  void Wake();
  // Returns once done() is true; done is asked after every wake.
  void Wait(const std::function<bool()>& done);

 private:
  bool events_;
  std::unique_ptr<QObject> receiver_;  // lives on the waiting thread
  QEventLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  unsigned long woken_ = 0;
};
