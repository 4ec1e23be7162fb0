/*
 * Checks two ways of seeing a widget's events before the widget does. CSubclassWnd hooks can be
 * stacked on one widget and pass an event along with Default(), while CSubClass accepts a single
 * object per widget. The hooks and the widget write to one shared log, so its order shows the path
 * a key press took. Both kinds must let go cleanly, whichever of hook and widget ends first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "imagelib/ui/SubClass.h"
#include "imagelib/ui/SubclassWnd.h"
#include "platform/WindowHandle.h"

namespace {

// A widget that logs the key events it handles itself.
class Target : public QWidget {
 public:
  // Owned by the test and set before the first key is sent, since keyPressEvent writes through it.
  std::vector<std::string>* log = nullptr;

 protected:
  void keyPressEvent(QKeyEvent*) override { log->push_back("widget"); }
};

class NamedHook : public CSubclassWnd {
 public:
  NamedHook(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  bool WindowProc(QEvent* e) override {
    if (e->type() == QEvent::KeyPress) log->push_back(name);
    // Passes the event to the next older hook and finally to the widget; without this call the
    // chain would stop here.
    return Default();
  }
  std::string name;
  std::vector<std::string>* log;
};

void Key(QWidget* w) {
  QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(SubclassWnd, HooksChainNewestFirstAndLeaveWithTheWidget) {
  std::vector<std::string> log;
  auto w = std::make_unique<Target>();
  w->log = &log;
  NamedHook older("older", &log), newer("newer", &log);
  ASSERT_EQ(older.HookWindow(plat::ToHWnd(w.get())), 1);
  ASSERT_EQ(newer.HookWindow(plat::ToHWnd(w.get())), 1);
  Key(w.get());
  EXPECT_EQ(log, (std::vector<std::string>{"newer", "older", "widget"}));

  log.clear();
  // A null handle unhooks. The older hook sits between the newer one and the widget, so this also
  // checks that the chain closes over the gap.
  older.HookWindow(nullptr);
  EXPECT_FALSE(older.IsHooked());
  Key(w.get());
  EXPECT_EQ(log, (std::vector<std::string>{"newer", "widget"}));

  older.HookWindow(plat::ToHWnd(w.get()));
  w.reset();
  EXPECT_FALSE(older.IsHooked());
  EXPECT_FALSE(newer.IsHooked());

  // A hook that swallows an event keeps it from the widget.
  struct Swallow : CSubclassWnd {
    // Returning true ends the handling of the event, so neither Default() nor the widget sees the
    // key.
    bool WindowProc(QEvent* e) override { return e->type() == QEvent::KeyPress ? true : Default(); }
  } swallow;
  Target t;
  log.clear();
  t.log = &log;
  swallow.HookWindow(plat::ToHWnd(&t));
  Key(&t);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(swallow.HookWindow(reinterpret_cast<plat::HWnd>(&log)), 0);  // no widget
}

TEST(SubClass, OneObjectPerWidgetAndReleasedOnDestruction) {
  std::vector<std::string> log;
  Target t;
  t.log = &log;
  struct Logger : CSubClass {
    std::vector<std::string>* log;
    bool WndProc(QWidget* w, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) log->push_back("sub");
      return CSubClass::WndProc(w, e);
    }
  };
  {
    Logger s;
    s.log = &log;
    EXPECT_EQ(s.SubClass(nullptr), 0);
    ASSERT_EQ(s.SubClass(plat::ToHWnd(&t)), 1);
    // A second attachment is refused, both from the same object and from another one, and the
    // first stays in force.
    EXPECT_EQ(s.SubClass(plat::ToHWnd(&t)), 0);
    CSubClass other;
    EXPECT_EQ(other.SubClass(plat::ToHWnd(&t)), 0);
    Key(&t);
    EXPECT_EQ(log, (std::vector<std::string>{"sub", "widget"}));
  }
  // The Logger went out of scope with the block above, and its destructor released the widget, so
  // the key now reaches the widget directly.
  log.clear();
  Key(&t);
  EXPECT_EQ(log, (std::vector<std::string>{"widget"}));
  static_assert(!std::is_copy_constructible_v<CSubClass>);
}
