// Every window the command table opens, laid out as the user sees it:
// no control past its parent's edge, none on top of a sibling, no caption
// wider or taller than its control, on every page of their tabs, in English
// and in German.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>
#include <set>

#include "editor/app/ui/MainFrame.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/CommandTable.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/Interaction.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Commands that end the program or leave it for another one.
const std::set<std::string> kNotRun{"exit", "-"};
// Scanning: the scanner library loads the machine's backends.
const std::set<int> kNotRunIds{32970};

struct Walk {
  std::map<std::string, std::vector<std::string>> faults;  // by window
  std::set<std::string> seen;
};

// Checks a window once, by its class and title.
void Check(QWidget* w, Walk& walk) {
  const std::string name = std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
  if (!walk.seen.insert(name).second) return;
  // Qt's own dialogs (files, printers, colours) are not laid out here.
  if (!QString::fromLatin1(w->metaObject()->className()).startsWith(u'C')) return;
  for (const std::string& f : testenv::WindowLayoutFaultsOnEveryPage(*w)) walk.faults[name].push_back(f);
}

}  // namespace

TEST(DialogLayouts, NoWindowOfTheCommandTableCutsOrOverlapsItsControls) {
  const std::string dir = testenv::TempFolder("dialog-layouts");
  fs::create_directories(dir + "/program");
  fs::create_directories(dir + "/data");
  fs::create_directories(dir + "/photos");
  CDib picture;
  ASSERT_TRUE(picture.Create(160, 120, 24));
  picture.Clear(plat::Rgb(150, 90, 60));
  const std::string file = dir + "/photos/a.jpg";
  ASSERT_TRUE(picture.SaveFile(file.c_str()));
  Walk walk;
  for (const int language : {9, 7}) {
    SCOPED_TRACE(language);
    SelectToolbarLanguage(language);
    testenv::RecordingStore store;
    testenv::ScriptedPrompter prompter;
    testenv::ScriptedChooser chooser;
    CProgramSettings settings;
    CServices services;
    services.settings = &store;
    services.prompter = &prompter;
    services.files = &chooser;
    auto frame = std::make_unique<CMainFrame>(services, settings);
    frame->Create(CAppFolders(dir + "/program", dir + "/data"));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    for (const CommandInfo& info : CCommandTable::Program().All()) {
      if (kNotRun.count(info.handler) || kNotRunIds.count(info.id)) continue;
      // A picture open and selected in the list, as most commands want.
      if (!frame->ActiveView()->HasImage() || frame->ActiveView()->m_szPath != file) {
        if (!fs::exists(file)) {
          ASSERT_TRUE(picture.SaveFile(file.c_str()));
        }
        frame->ActiveView()->m_Modified = false;
        ASSERT_EQ(frame->ActiveView()->OpenImage(file.c_str()), 1);
      }
      CFileShellList* list = frame->ComputerList()->List();
      list->DisplayFolder((dir + "/photos").c_str());
      list->selectAll();
      frame->UpdateCommandUI();
      QAction* action = frame->Action(info.id);
      if (action && !action->isEnabled()) continue;
      const QWidgetList before = QApplication::topLevelWidgets();
      QTimer answer;  // whatever waits for the user: checked, then closed
      answer.setInterval(5);
      QObject::connect(&answer, &QTimer::timeout, [&] {
        if (CInteraction::AnyRunning()) {
          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_Escape);
          return;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
          popup->close();
          return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
          Check(modal, walk);
          if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
          else
            modal->close();
        }
      });
      answer.start();
      frame->OnCommand(info.id);
      answer.stop();
      QApplication::processEvents();
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (before.contains(w) || !w->isVisible()) continue;
        Check(w, walk);
        w->close();
      }
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frame->ActiveView()->m_Modified = false;
    frame->close();
  }
  SelectToolbarLanguage(9);
  EXPECT_GT(walk.seen.size(), 40u);
  for (const auto& [window, faults] : walk.faults) {
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    ADD_FAILURE() << window << all;
  }
}
