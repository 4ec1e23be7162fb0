/*
 * Runs work on a second thread while a local event loop holds the caller until it has ended.
 */
#include "editor/browse/ui/RunAside.h"

#include <QThread>
#include <memory>

bool RunAside(const std::function<bool()>& work, QEventLoop::ProcessEventsFlags flags) {
  bool result = false;
  QEventLoop loop;
  const std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
  // Connected before the start and queued across threads, so that even work done before exec
  // begins still ends the loop.
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
  thread->start();
  loop.exec(flags);
  thread->wait();
  return result;
}
