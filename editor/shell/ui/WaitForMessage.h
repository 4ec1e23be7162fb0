#pragma once
// Waiting for one kind of event while the user picks something, e.g. a
// click on the image. While it waits, user input (mouse, keys, wheel,
// touch, tablet, context menus, shortcuts) reaches no window but the menus
// (a command chosen there ends the wait with false and runs afterwards);
// paint, timers and every other event go on. The awaited event ends the wait with
// true and is swallowed too; Esc ends it with false when allowed. A cursor
// given is shown meanwhile (set again on every mouse move) and taken back
// at the end.
#include <QCursor>
#include <QEvent>
#include <QObject>
#include <functional>
#include <optional>

class QEventLoop;

class CWaitForMessage : public QObject {
  Q_OBJECT
 public:
  CWaitForMessage(QEvent::Type awaited, const QCursor* cursor, bool allowEscape, QObject* parent = nullptr);
  ~CWaitForMessage() override;

  // Starts waiting; Finished follows later.
  void Start();
  // Start, then runs a local event loop until the wait ends; the result.
  bool Run();
  bool IsWaiting() const { return waiting_; }
  // Run inside the awaited event's delivery, once the wait has ended: what
  // it starts (a rubber band from a press) gets the input that follows,
  // however quickly it comes.
  void OnAwaited(std::function<void(QEvent&)> step) { onAwaited_ = std::move(step); }
  bool Result() const { return result_; }

 signals:
  void Finished(bool result);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Finish(bool result);

  QEvent::Type awaited_;
  std::optional<QCursor> cursor_;
  bool allowEscape_;
  bool waiting_ = false;
  bool result_ = false;
  QEventLoop* loop_ = nullptr;
  std::function<void(QEvent&)> onAwaited_;
};

// Blocking form: CWaitForMessage(...).Run().
bool WaitForMessage(QEvent::Type awaited, const QCursor* cursor, bool allowEscape);
// The same with a step run on the awaited event (see OnAwaited).
bool WaitForMessage(QEvent::Type awaited, const QCursor* cursor, bool allowEscape,
                    std::function<void(QEvent&)> onAwaited);
