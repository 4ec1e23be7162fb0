/*
 * Drives the shared modal dialogs as a user would and checks both the answer and what is left in
 * their public members. Since exec blocks, each script is handed to RunModal, which runs it from
 * inside the dialog's own loop; the checks after it see the finished state. The folder chooser
 * gets its favourites as an argument and its recent folders from a recording store, which also
 * shows what was written back. The help cases need no modal loop and look at the window directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/AskAllDlg.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/browse/ui/GetPath.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/HelpWindow.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/shell/ui/QtHelp.h"
#include "editor/shell/ui/SelectItem.h"
#include "tests/support/ChooserDriver.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Runs action on the dialog once its modal loop is running.
template <class D, class F>
int RunModal(D& dlg, F action) {
  // Queued before exec and run by its loop. The action has to end the dialog, or exec does not
  // return; until then this frame, and so the captured reference, stays alive.
  QTimer::singleShot(0, &dlg, [&] { action(); });
  return dlg.exec();
}

// mkpath also makes the parents, so a name such as Wahl/A works, and a folder that is already
// there is no error.
std::string MakeDir(const std::string& name) {
  const std::string path = testenv::TempDir() + "/" + name;
  QDir().mkpath(QString::fromStdString(path));
  return path;
}

}  // namespace

// Return answers like Yes and Escape like Cancel. Closing the window counts as Cancel too, so the
// caller gets a definite answer on that way out as well.
TEST(AskAllDlg, AnswersByButtonAndKeys) {
  const struct {
    int button;  // 0: a key
    int key;
    int expected;
  } cases[] = {{CAskAllDlg::IDC_YES, 0, 1}, {CAskAllDlg::IDC_ALL, 0, 4}, {CAskAllDlg::IDC_NO, 0, 7},
               {CAskAllDlg::IDC_CANCEL, 0, 2}, {0, Qt::Key_Escape, 2}, {0, Qt::Key_Return, 1}};
  for (const auto& c : cases) {
    CAskAllDlg dlg("Overwrite the file?", nullptr);
    const int answer = RunModal(dlg, [&] {
      if (c.button)
        static_cast<QPushButton*>(FindControl(&dlg, c.button))->click();
      else
        QTest::keyClick(&dlg, Qt::Key(c.key));
    });
    EXPECT_EQ(answer, c.expected) << c.button << " " << c.key;
  }
  CAskAllDlg closed("x", nullptr);
  EXPECT_EQ(RunModal(closed, [&] { closed.close(); }), 2);
}

TEST(GetTextInput, MasksButReturnsPlainText) {
  CGetTextInput dlg("Password:", "", false, nullptr);
  // Set before the dialog runs. It changes only what is displayed: six typed letters show as six
  // stars, while text receives the letters themselves.
  dlg.passwordChar = '*';
  const int rc = RunModal(dlg, [&] {
    QTest::keyClicks(dlg.Edit(), "geheim");
    EXPECT_EQ(dlg.Edit()->displayText(), QStringLiteral("******"));
    static_cast<QPushButton*>(FindControl(&dlg, 1))->click();
  });
  EXPECT_EQ(rc, QDialog::Accepted);
  EXPECT_EQ(dlg.text, "geheim");

  CGetTextInput cancelled(131, nullptr);
  EXPECT_EQ(cancelled.prompt, "New directory in:");
  // Text set beforehand appears in the edit and typing goes on behind it. Cancel must leave the
  // member as it was, although the edit already reads kept-typed.
  cancelled.text = "kept";
  RunModal(cancelled, [&] {
    QTest::keyClicks(cancelled.Edit(), "-typed");
    EXPECT_EQ(cancelled.Edit()->displayText(), QStringLiteral("kept-typed"));
    static_cast<QPushButton*>(FindControl(&cancelled, 2))->click();
  });
  EXPECT_EQ(cancelled.text, "kept");
}

TEST(SelectItem, NeedsASelection) {
  // Without items there is no row to select, so OK has to be refused and Cancel is what ends the
  // loop.
  CSelectItem empty(nullptr);
  int rc = RunModal(empty, [&] {
    static_cast<QPushButton*>(FindControl(&empty, 1))->click();
    EXPECT_TRUE(empty.isVisible());  // OK did nothing
    EXPECT_EQ(empty.selected, -1);
    static_cast<QPushButton*>(FindControl(&empty, 2))->click();
  });
  EXPECT_EQ(rc, QDialog::Rejected);

  CSelectItem pick(nullptr);
  pick.items = {"first", "second", "third"};
  pick.title = "Choose a layout";
  rc = RunModal(pick, [&] {
    EXPECT_EQ(pick.windowTitle(), QStringLiteral("Choose a layout"));
    ASSERT_EQ(pick.List()->count(), 3);
    pick.List()->setCurrentRow(2);
    static_cast<QPushButton*>(FindControl(&pick, 1))->click();
  });
  EXPECT_EQ(rc, QDialog::Accepted);
  EXPECT_EQ(pick.selected, 2);
}

TEST(GetPath, FavouritesAndRecentFolders) {
  const std::string fav = MakeDir("Bilder"), recentA = MakeDir("Urlaub"), recentB = MakeDir("Scans");
  testenv::RecordingStore store;
  // The store's values are keyed by section and key, and the recent folders are numbered from 1.
  store.values[{"RecentDirs", "1"}] = recentA;
  store.values[{"RecentDirs", "2"}] = recentB;
  PointerHook ctrl;
  ctrl.ctrlDown = [] { return true; };

  CGetPath dlg(nullptr, store, {fav});
  dlg.path = fav;
  dlg.title = "Target folder";
  const int rc = RunModal(dlg, [&] {
    QComboBox* combo = dlg.Folders();
    ASSERT_EQ(combo->count(), 4);  // favourite, divider, two recent
    EXPECT_EQ(combo->itemText(1), QString());
    EXPECT_EQ(combo->currentIndex(), 0);  // the favourite
    EXPECT_EQ(dlg.SelectedPath(), fav);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Target folder"));
    // With the hook reporting Ctrl as held, activating an entry means removing it instead of
    // choosing it. The signal is emitted by hand because QComboBox sends it for a user's choice,
    // not for a change made in code.
    SetPointerHook(ctrl);
    emit combo->activated(0);  // a favourite stays
    emit combo->activated(3);  // a recent folder goes for good
    // The hook applies beyond this dialog and must be cleared before the last activation, which
    // would otherwise remove the folder instead of taking it.
    SetPointerHook({});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(combo->count(), 3);
    // Choosing a folder takes it at once.
    emit combo->activated(2);
  });
  EXPECT_EQ(rc, QDialog::Accepted);
  EXPECT_EQ(dlg.path, recentA);
  // Entry 3 was recentB, so its removal leaves recentA under key 1 and nothing under key 2.
  EXPECT_EQ(store.GetString("RecentDirs", "1", ""), recentA);
  EXPECT_EQ(store.GetString("RecentDirs", "2", ""), "");
  EXPECT_EQ(store.GetInt("Options", "PathWidth", 0), dlg.frameGeometry().width());

  // OK on an item without a path leaves the recent folders alone.
  const size_t writes = store.writes.size();
  CGetPath none(nullptr, store, {});
  EXPECT_EQ(RunModal(none, [&] {
              // An invalid index clears the tree's current item, which leaves OK with no folder to
              // take.
              none.Tree()->setCurrentIndex(QModelIndex());
              none.OnOK();
            }),
            QDialog::Accepted);
  EXPECT_EQ(none.path, "");
  for (size_t i = writes; i < store.writes.size(); ++i) EXPECT_NE(store.writes[i].section, "RecentDirs");
}

TEST(GetPath, LineAndTreeNameTheFolderThatOkGives) {
  const std::string a = MakeDir("Wahl/A"), b = MakeDir("Wahl/B");
  // A link to B. The cases expect its own path back, not that of the folder it points to.
  const std::string link = testenv::TempDir() + "/Wahl/Verweis";
  ASSERT_TRUE(QFile::link(QString::fromStdString(b), QString::fromStdString(link)));
  // Two levels that are never made. Such a path is still shown and accepted, but the tree has
  // nothing to select for it.
  const std::string missing = a + "/noch/nicht";
  const struct {
    const char* name;
    std::string start;
    std::string typed;  // typed over the line; empty: nothing typed
    std::string shown;  // what the line shows and OK gives
    bool inTree;
  } cases[] = {
      {"trailing slash", a + "/", "", a, true},
      {"link", link, "", link, true},
      {"missing folder", missing, "", missing, false},
      {"root with recent folders", "/", "", "/", true},
      {"typed /", a, "/", "/", true},
      {"typed path", "/", b, b, true},
      {"typed path with slash", "/", b + "/", b, true},
      {"typed link", a, link, link, true},
      {"typed missing folder", "/", missing, missing, false},
  };
  for (const auto& c : cases) {
    for (testenv::PressOk how : {testenv::PressOk::kButton, testenv::PressOk::kEnter, testenv::PressOk::kDoubleClick}) {
      // A double click needs a row in the tree. Nine cases in three ways make 27 runs, less this
      // one for each of the two missing folders: 25.
      if (how == testenv::PressOk::kDoubleClick && !c.inTree) continue;
      SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(int(how)));
      testenv::RecordingStore store;
      // Both recent folders are listed in every run, so a start such as / has to hold its own
      // against them.
      store.values[{"RecentDirs", "1"}] = a;
      store.values[{"RecentDirs", "2"}] = b;
      CGetPath dlg(nullptr, store, {});
      dlg.path = c.start;
      testenv::ChooserSeen seen;
      const int rc = RunModal(dlg, [&] { testenv::PressChooserOk(dlg, c.typed, c.shown, how, &seen); });
      EXPECT_EQ(seen.line, c.shown);
      // Comparing whole lists also catches a second folder left selected.
      EXPECT_EQ(seen.tree, c.inTree ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
      EXPECT_EQ(rc, QDialog::Accepted);
      EXPECT_EQ(dlg.path, c.shown);
    }
  }
}

TEST(GetPath, TheLineFollowsTheTreeAndTheFolderList) {
  const std::string a = MakeDir("Folge/A"), b = MakeDir("Folge/B");
  testenv::RecordingStore store;
  store.values[{"RecentDirs", "1"}] = b;
  // This folder is never made. Without favourites the recent folders begin at index 0, so it is
  // entry 1 of the list.
  store.values[{"RecentDirs", "2"}] = testenv::TempDir() + "/Folge/weg";
  CGetPath dlg(nullptr, store, {});
  dlg.path = a;
  const int rc = RunModal(dlg, [&] {
    // A click in the tree names its folder in the line.
    auto* model = static_cast<QFileSystemModel*>(dlg.Tree()->model());
    dlg.Tree()->setCurrentIndex(model->index(QString::fromStdString(b)));
    EXPECT_EQ(dlg.Folders()->lineEdit()->text().toStdString(), b);
    // Back to A, so that the checks below can tell an unchanged choice from B, the other listed
    // folder.
    dlg.Tree()->setCurrentIndex(model->index(QString::fromStdString(a)));
    // A listed folder that is gone changes nothing.
    QComboBox* combo = dlg.Folders();
    // In an editable combo box this alone puts the entry's path into the line. The activated
    // signal then has to bring A back.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Folders()->lineEdit()->text().toStdString(), a);
    EXPECT_EQ(testenv::ChooserTreeSelection(dlg), std::vector<std::string>{a});
    dlg.OnOK();
  });
  EXPECT_EQ(rc, QDialog::Accepted);
  EXPECT_EQ(dlg.path, a);
}

TEST(GetPath, NewFolderInTheSelectedFolder) {
  const std::string base = MakeDir("Neu");
  testenv::RecordingStore store;
  CGetPath dlg(nullptr, store, {});
  dlg.path = base;
  RunModal(dlg, [&] {
    // Answer the name question, then look at the result.
    QTimer::singleShot(0, [&] {
      auto* ask = qobject_cast<CGetTextInput*>(QApplication::activeModalWidget());
      ASSERT_NE(ask, nullptr);
      EXPECT_EQ(ask->prompt, "New directory in: " + base);
      QTest::keyClicks(ask->Edit(), "2026");
      ask->accept();
    });
    // Blocks in the name question's own modal loop, which is where the timer above fires. Set any
    // later, the timer would never get to answer.
    dlg.OnNewFolder();
    dlg.reject();
  });
  EXPECT_TRUE(QDir(QString::fromStdString(base + "/2026")).exists());
  // The path is the new folder even though the dialog was rejected after making it.
  EXPECT_EQ(dlg.path, base + "/2026");
}

TEST(HelpTopic, ShowsThePageAtItsAnchor) {
  const std::string dir = MakeDir("help");
  std::string page = "<html><body><p>top</p>";
  // Enough lines to push the anchor below the visible part, so that reaching it must move the
  // scroll bar.
  for (int i = 0; i < 200; ++i) page += "<p>line " + std::to_string(i) + "</p>";
  page += "<h2><a name=\"end\"></a>End</h2><p>last</p></body></html>";
  ASSERT_TRUE(testenv::WriteBytes(dir + "/page.htm", std::vector<uint8_t>(page.begin(), page.end())));
  CQtHelp help(dir);
  // Constructing the topic already shows the page; no call to Show is needed.
  CHelpTopic topic(&help, "page.htm", "end");
  CHelpWindow* window = help.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->source().fileName(), QStringLiteral("page.htm"));
  EXPECT_EQ(window->source().fragment(), QStringLiteral("end"));
  QApplication::processEvents();
  EXPECT_GT(window->verticalScrollBar()->value(), 0);
  // The same window again, back at the top.
  CHelpTopic top(&help, "page.htm", "");
  EXPECT_EQ(help.Window(), window);
  EXPECT_EQ(window->verticalScrollBar()->value(), 0);
  // Pages outside the help folder or missing ones are refused.
  EXPECT_FALSE(CHelpTopic(&help, "../page.htm", "").Show());
  EXPECT_FALSE(CHelpTopic(&help, "none.htm", "").Show());
  EXPECT_FALSE(CHelpTopic(nullptr, "page.htm", "").Show());
}
