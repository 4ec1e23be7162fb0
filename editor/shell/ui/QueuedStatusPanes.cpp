#include "editor/shell/ui/QueuedStatusPanes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "editor/shell/ProgressThrottle.h"
#include "editor/shell/ui/QtClock.h"

// What both threads and the pacing timer share; the timer may outlive the
// panes object.
struct CQueuedStatusPanes::Shared {
  using Call = std::function<void(IStatusPanes&)>;

  Shared(IStatusPanes* p, QObject* c, IClock* given)
      : panes(p), context(c), clock(given ? given : &ownClock), throttle(clock, kIntervalMs) {}

  // Queues the held texts and values, then call (may be empty), as one
  // event; taking and queueing under the lock keeps the order of the calls.
  void Post(Call call) {
    std::lock_guard<std::mutex> lock(mutex);
    PostLocked(std::move(call));
  }

  void PostLocked(Call call) {
    if (closed) return;
    QMetaObject::invokeMethod(
        context,
        [panes = panes, texts = std::exchange(texts, {}), values = std::exchange(values, {}), call] {
          for (const auto& [pane, text] : texts) panes->SetPaneText(pane, text);
          for (const auto& [pane, value] : values) panes->SetPaneProgress(pane, value);
          if (call) call(*panes);
        },
        Qt::QueuedConnection);
  }

  // A text or value was held: it goes now when due, else at the
  // interval's end (the timer is started on the user-interface thread).
  void Pace(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Shared>& self) {
    if (throttle.Due()) {
      PostLocked({});
      return;
    }
    if (armed || closed) return;
    armed = true;
    lock.unlock();
    QMetaObject::invokeMethod(context, [self] { self->Arm(self); }, Qt::QueuedConnection);
  }

  // On the user-interface thread.
  void Arm(const std::shared_ptr<Shared>& self) {
    uint32_t wait;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (closed) return;
      wait = throttle.Remaining();
    }
    clock->SingleShot(int(wait), [self] { self->Fire(self); });
  }

  void Fire(const std::shared_ptr<Shared>& self) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (closed) return;
      if (texts.empty() && values.empty()) {
        armed = false;
        return;
      }
      if (throttle.Due()) {
        armed = false;
        PostLocked({});
        return;
      }
    }
    Arm(self);
  }

  IStatusPanes* const panes;
  QObject* const context;
  CQtClock ownClock;
  IClock* const clock;
  std::mutex mutex;
  CProgressThrottle throttle;           // under mutex
  std::map<int, std::string> texts;     // under mutex: held, the newest of each pane
  std::map<int, int64_t> values;        // under mutex
  bool armed = false;                   // under mutex: the timer runs
  bool closed = false;                  // under mutex
};

CQueuedStatusPanes::CQueuedStatusPanes(IStatusPanes* panes, QObject* context, IClock* clock)
    : shared_(panes ? std::make_shared<Shared>(panes, context, clock) : nullptr),
      width_(panes ? panes->ClientWidth() : 0) {}

CQueuedStatusPanes::~CQueuedStatusPanes() {
  if (!shared_) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->texts.empty() || !shared_->values.empty()) shared_->PostLocked({});
    shared_->closed = true;
  }
  QCoreApplication::sendPostedEvents(shared_->context, QEvent::MetaCall);
}

void CQueuedStatusPanes::SetPaneText(int pane, const std::string& text) {
  if (!shared_) return;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->texts[pane] = text;
  shared_->Pace(lock, shared_);
}

void CQueuedStatusPanes::SetPaneProgress(int pane, int64_t value) {
  if (!shared_) return;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->values[pane] = value;
  shared_->Pace(lock, shared_);
}

void CQueuedStatusPanes::SetPaneWidth(int pane, int width) {
  if (shared_) shared_->Post([pane, width](IStatusPanes& p) { p.SetPaneWidth(pane, width); });
}

void CQueuedStatusPanes::SetPaneTextColor(int pane, plat::ColorRef colour) {
  if (shared_) shared_->Post([pane, colour](IStatusPanes& p) { p.SetPaneTextColor(pane, colour); });
}

void CQueuedStatusPanes::EnablePaneProgressBar(int pane, int64_t total, bool showText) {
  if (shared_)
    shared_->Post([pane, total, showText](IStatusPanes& p) { p.EnablePaneProgressBar(pane, total, showText); });
}

void CQueuedStatusPanes::UpdateStatusBar(int flags, plat::ColorRef colour) {
  if (shared_) shared_->Post([flags, colour](IStatusPanes& p) { p.UpdateStatusBar(flags, colour); });
}
