#pragma once
// Input as the window system delivers it: through the widget's top-level
// window (QWindow), so a modal window blocks it as it blocks the user's and
// the application's event filters see it as they see the user's. Steps
// wait for a condition and then act, from whatever event loop runs.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <functional>

namespace testenv {

inline QWindow* WindowOf(QWidget* w) { return w->window()->windowHandle(); }
inline QPoint InWindow(QWidget* w, QPoint at) { return w->mapTo(w->window(), at.isNull() ? w->rect().center() : at); }

inline void UserClick(QWidget* w, QPoint at = {}) {
  QTest::mouseClick(WindowOf(w), Qt::LeftButton, {}, InWindow(w, at));
}
inline void UserDoubleClick(QWidget* w, QPoint at = {}) {
  QTest::mouseDClick(WindowOf(w), Qt::LeftButton, {}, InWindow(w, at));
}
// Keys go to the focus widget of w's window.
inline void UserKey(QWidget* w, Qt::Key key) { QTest::keyClick(WindowOf(w), key); }
inline void UserType(QWidget* w, const QString& text) {
  for (QChar c : text) QTest::keyClick(WindowOf(w), c.toLatin1());
}
// The close box: the window asks its widget to close.
inline void UserCloseBox(QWidget* w) { WindowOf(w)->close(); }

// Steps in order: each acts once its condition holds, polled from every
// event loop that runs (the code under test's own loops included).
class UserSteps {
 public:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  UserSteps() {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  UserSteps& Then(std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(ready), std::move(act)});
    return *this;
  }
  int done = 0;
  bool Finished() const { return steps_.empty(); }

 private:
  // An act may run an event loop of its own (a menu): it runs outside the
  // polling timer's slot, which fires again inside that loop.
  void Poll() {
    if (acting_ || steps_.empty() || !steps_.front().ready()) return;
    acting_ = true;
    QTimer::singleShot(0, [this] {
      Step step = std::move(steps_.front());
      steps_.pop_front();
      ++done;
      acting_ = false;
      step.act();
    });
  }
  std::deque<Step> steps_;
  QTimer timer_;
  bool acting_ = false;
};

}  // namespace testenv
