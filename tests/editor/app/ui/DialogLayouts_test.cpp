// Every window the command table opens, laid out as the user sees it:
// no control past its parent's edge, none on top of a sibling, no caption
// wider or taller than its control, on every page of their tabs, in English
// and in German. And the words: no field without a caption, no German in the
// English windows. And what is typed into an editable list stays as typed,
// a numeric field shows the value in effect, and Return presses OK.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "editor/app/ui/MainFrame.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/ControlIds.h"
#include "tests/editor/app/ui/CommandWalk.h"
#include "tests/editor/app/ui/FrameOnFakes.h"
#include "tests/support/FieldLabels.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

// Names the program shows as they are in every language.
const std::set<QString> kGivenNames{QStringLiteral("Kalvero"), QStringLiteral("Darken (Multiplikation)"),
                                    QStringLiteral("Imageoptimizer Zt519"), QStringLiteral("Bildinformationen")};

// The button Return presses in window w: the focused button, when it
// answers Return, else the dialog's default one; null when none.
QPushButton* ReturnButton(QWidget& w) {
  auto* focused = qobject_cast<QPushButton*>(w.focusWidget());
  if (focused && focused->window() == &w && focused->autoDefault()) return focused;
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->isDefault() && b->isVisible()) return b;
  return nullptr;
}

// The main frame of a new user with the services the walk answers,
// created on dir's program and data folders and shown.
struct WalkedFrame : appfix::FrameOnFakes {
  explicit WalkedFrame(const std::string& dir) {
    fs::create_directories(dir + "/program");
    fs::create_directories(dir + "/data");
    services.files = &chooser;
    Make(CAppFolders(dir + "/program", dir + "/data"));
    frame->show();
  }
  ~WalkedFrame() { frame.reset(); }  // before the chooser it uses
  testenv::ScriptedChooser chooser;
};

// Walks every window of the command table that is the program's own, on
// the English frame of a new user in dir; false when the walk fails.
bool WalkOwnWindows(const std::string& dir, const appfix::CommandWalk::Look& look) {
  SelectToolbarLanguage(9);
  WalkedFrame walked(dir);
  CMainFrame& frame = *walked.frame;
  if (!QTest::qWaitForWindowExposed(&frame)) return false;
  appfix::CommandWalk walk(dir);
  const bool ran = walk.Run(frame, [&](QWidget& w, const CommandInfo& command) {
    if (QString::fromLatin1(w.metaObject()->className()).startsWith(u'C')) look(w, command);
  });
  frame.close();
  return ran;
}

// A folder of 200 characters' path below the temporary one: as the home
// and the program's folders, the windows show paths as long as a user's
// folders may give them (and the recent folders keep), whatever the
// runner's are.
std::string DeepFolder(const std::string& name) {
  std::string path = name;
  while (testenv::TempDir().size() + path.size() < 200) path += "/a-long-name";
  return testenv::TempFolder(path);
}

TEST(DialogLayouts, NoWindowOfTheCommandTableCutsOrOverlapsItsControls) {
  const std::string dir = DeepFolder("dialog-layouts");
  const testenv::ScopedEnv home("HOME", DeepFolder("dialog-home").c_str());
  std::map<std::string, std::vector<std::string>> faults;  // by window
  size_t seen = 0;
  for (const int language : {9, 7}) {
    SCOPED_TRACE(language);
    SelectToolbarLanguage(language);
    WalkedFrame walked(dir);
    CMainFrame* frame = walked.frame.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    appfix::CommandWalk walk(dir);
    ASSERT_TRUE(walk.Run(*frame, [&](QWidget& w, const CommandInfo&) {
      // Qt's own dialogs (files, printers, colours) are not laid out here.
      if (!QString::fromLatin1(w.metaObject()->className()).startsWith(u'C')) return;
      const std::string name = appfix::WindowName(w) + (language == 7 ? " (German)" : "");
      for (const std::string& f : testenv::WindowLayoutFaultsOnEveryPage(w)) faults[name].push_back(f);

    }));
    seen = std::max(seen, walk.seen.size());
    frame->close();
  }
  SelectToolbarLanguage(9);
  EXPECT_GT(seen, 40u);
  for (const auto& [window, list] : faults) {
    std::string all;
    for (const std::string& f : list) all += "\n  " + f;
    ADD_FAILURE() << window << all;
  }
}

TEST(DialogLayouts, EveryFieldHasACaptionAndTheEnglishWindowsNoGerman) {
  const std::string dir = testenv::TempFolder("dialog-words");
  std::map<std::string, std::vector<std::string>> faults;
  ASSERT_TRUE(WalkOwnWindows(dir, [&](QWidget& w, const CommandInfo&) {
    for (const std::string& f : testenv::UnlabelledFields(w)) faults[appfix::WindowName(w)].push_back(f);
    for (const std::string& f : testenv::GermanTexts(w, kGivenNames)) faults[appfix::WindowName(w)].push_back(f);
  }));
  for (const auto& [window, list] : faults) {
    std::string all;
    for (const std::string& f : list) all += "\n  " + f;
    ADD_FAILURE() << window << all;
  }
}

// An editable list's line keeps the first letter of an entry as typed when
// the user moves on, on every page: nothing completes it to the entry.
TEST(DialogLayouts, EveryEditableListKeepsWhatIsTyped) {
  const std::string dir = testenv::TempFolder("dialog-typing");
  std::vector<std::string> faults;
  size_t tried = 0;
  const auto tryPage = [&](QWidget& w) {
    for (QComboBox* box : w.findChildren<QComboBox*>()) {
      if (!box->isVisible() || !box->isEnabled() || !box->isEditable() || box->count() == 0) continue;
      const QString entry = box->itemText(box->count() - 1);
      if (entry.isEmpty()) continue;
      ++tried;
      box->setFocus();
      box->lineEdit()->selectAll();
      QTest::keyClicks(box->lineEdit(), entry.left(1));
      QTest::keyClick(box->lineEdit(), Qt::Key_Tab);  // on to the next field
      if (box->lineEdit()->text() != entry.left(1))
        faults.push_back(appfix::WindowName(w) + ": typed \"" + entry.left(1).toStdString() + "\", shows \"" +
                         box->lineEdit()->text().toStdString() + "\"");
    }
  };
  ASSERT_TRUE(WalkOwnWindows(dir, [&](QWidget& w, const CommandInfo&) {
    tryPage(w);
    for (QTabWidget* tabs : w.findChildren<QTabWidget*>())
      for (int i = 0; tabs->isVisible() && i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        tryPage(w);
      }
  }));
  EXPECT_GT(tried, 5u);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// In a text of several lines (Return types a new line there).
bool InText(const QWidget& field, const QWidget& w) {
  for (const QWidget* p = &field; p && p != &w; p = p->parentWidget())
    if (qobject_cast<const QTextEdit*>(p) || qobject_cast<const QPlainTextEdit*>(p)) return true;
  return false;
}

// A field of window w that hands Return on to the window: all but buttons
// and texts of several lines.
bool PassesReturnOn(QWidget& field, QWidget& w) {
  if (field.window() != &w || !field.isVisible() || !field.isEnabled() || !(field.focusPolicy() & Qt::TabFocus))
    return false;
  if (qobject_cast<QPushButton*>(&field) || qobject_cast<QToolButton*>(&field)) return false;
  return !InText(field, w);
}

// In every window with an OK button, Return in its first field presses OK,
// and in any field never a button that opens or switches something else.
TEST(DialogLayouts, ReturnPressesOkInEveryWindowWithOne) {
  const std::string dir = testenv::TempFolder("dialog-return");
  std::vector<std::string> faults;
  size_t fields = 0;
  ASSERT_TRUE(WalkOwnWindows(dir, [&](QWidget& w, const CommandInfo&) {
    auto* ok = qobject_cast<QPushButton*>(FindControl(&w, 1));
    if (!ok || !ok->isVisible()) return;
    const auto says = [&](const QWidget& field, QPushButton* pressed) {
      return appfix::WindowName(w) + ": Return in a " + field.metaObject()->className() + " presses " +
             (pressed ? "\"" + pressed->text().toStdString() + "\"" : "nothing");
    };
    QWidget* first = w.focusWidget();
    if (first && !InText(*first, w) && ReturnButton(w) != ok) faults.push_back(says(*first, ReturnButton(w)));
    for (QWidget* field : w.findChildren<QWidget*>()) {
      if (!PassesReturnOn(*field, w)) continue;
      ++fields;
      field->setFocus(Qt::TabFocusReason);
      QPushButton* pressed = ReturnButton(w);
      if (!pressed || pressed == ok) continue;
      faults.push_back(says(*field, pressed));
      break;  // one a window
    }
  }));
  EXPECT_GT(fields, 40u);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The line a typed key goes into in field w, or null when w takes no text
// of one line.
QLineEdit* TypedLine(QWidget* w) {
  if (auto* box = qobject_cast<QComboBox*>(w)) return box->isEditable() ? box->lineEdit() : nullptr;
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->findChild<QLineEdit*>();
  return qobject_cast<QLineEdit*>(w);
}

// In every window that opens in a field to type in, a number typed at once
// replaces what the field shows: it opens selected.
TEST(DialogLayouts, TypingAtOnceReplacesTheFirstField) {
  const std::string dir = testenv::TempFolder("dialog-first-field");
  std::vector<std::string> faults;
  size_t tried = 0;
  ASSERT_TRUE(WalkOwnWindows(dir, [&](QWidget& w, const CommandInfo&) {
    if (!QTest::qWaitForWindowActive(&w)) return;
    QWidget* focus = w.focusWidget();
    QLineEdit* line = TypedLine(focus);
    if (!line || line->isReadOnly() || line->text().isEmpty()) return;
    ++tried;
    const QString before = line->text();
    QTest::keyClicks(focus, QStringLiteral("7"));
    if (line->text().contains(before))
      faults.push_back(appfix::WindowName(w) + ": \"" + before.toStdString() + "\" and 7 typed show \"" +
                       line->text().toStdString() + "\"");
  }));
  EXPECT_GT(tried, 5u);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The positions of window w's sliders (scroll areas' bars aside).
std::vector<int> SliderPositions(QWidget& w) {
  std::vector<int> at;
  for (QAbstractSlider* s : w.findChildren<QAbstractSlider*>()) {
    bool inArea = false;
    for (QWidget* p = s->parentWidget(); p && p != &w; p = p->parentWidget())
      inArea = inArea || qobject_cast<QAbstractScrollArea*>(p);
    if (!inArea) at.push_back(s->value());
  }
  return at;
}

// Replaces the field's text at once, as a paste does.
void Paste(QLineEdit& field, const QString& text) {
  field.setFocus();
  field.selectAll();
  QApplication::clipboard()->setText(text);
  field.paste();
}

// In every numeric field beside a slider, a number typed past its range
// ("300" where 255 is the most, "257" where 256 is) is not taken from a prefix
// typed on the way: the sliders stay where they were, and once the field is
// left it shows the value in effect (typing that text again moves nothing).
// A number in range moves the slider.
TEST(DialogLayouts, WhatANumericFieldShowsIsTheValueInEffect) {
  const std::string dir = testenv::TempFolder("dialog-numbers");
  SelectToolbarLanguage(9);
  WalkedFrame walked(dir);
  CMainFrame& frame = *walked.frame;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  std::vector<std::string> faults;
  size_t fields = 0, moved = 0;
  appfix::CommandWalk walk(dir);
  ASSERT_TRUE(walk.Run(frame, [&](QWidget& w, const CommandInfo&) {
    if (!QString::fromLatin1(w.metaObject()->className()).startsWith(u'C') || SliderPositions(w).empty()) return;
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return;
    for (QLineEdit* field : w.findChildren<QLineEdit*>()) {
      if (!field->isVisible() || !field->isEnabled() || field->isReadOnly() ||
          qobject_cast<QComboBox*>(field->parentWidget()))
        continue;
      const QString shown = field->text();
      const std::vector<int> before = SliderPositions(w);
      bool slid = false;
      for (const QString typed : {QStringLiteral("300"), QStringLiteral("257")}) {
        Paste(*field, shown);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);  // keystroke by keystroke
        QTest::keyClick(field, Qt::Key_Tab);
        const std::vector<int> after = SliderPositions(w);
        const QString left = field->text();
        Paste(*field, shown);
        Paste(*field, left);
        if (SliderPositions(w) != after)
          faults.push_back(appfix::WindowName(w) + ": typed \"" + typed.toStdString() + "\" over \"" +
                           shown.toStdString() + "\", the field shows \"" + left.toStdString() +
                           "\" but another value is in effect");
        slid = slid || after != before;
      }
      Paste(*field, shown);
      field->selectAll();
      QTest::keyClicks(field, QStringLiteral("25"));
      if (SliderPositions(w) != before) ++moved;
      if (slid || SliderPositions(w) != before) ++fields;
      Paste(*field, shown);
    }
  }));
  frame.close();
  EXPECT_GT(fields, 20u);
  EXPECT_GT(moved, 20u);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}
