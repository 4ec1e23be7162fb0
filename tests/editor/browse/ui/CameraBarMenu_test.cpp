// The camera pane's context menu as the user runs it: the real menu, a
// click on its item, and a real transfer from libgphoto2's "Directory
// Browse" camera, whose progress handles events while the menu's command
// runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <map>
#include <mutex>

#include "editor/browse/CameraPreviews.h"
#include "editor/browse/OlympusSource.h"
#include "editor/browse/ui/CameraBar.h"
#include "editor/browse/ui/CameraListView.h"
#include "editor/browse/ui/CameraTreeView.h"
#include "editor/shell/IStatusPanes.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const char* const kNames[] = {"Canon_40D.jpg", "Nikon_D70.jpg", "Sony_HDR-HC3.jpg"};

// Clicks the item with command id in the popup menu once it is open.
void ClickWhenOpen(int id, bool* clicked) {
  // The menu keeps sendEvent from returning while it is open, so the click must be queued
  // beforehand and run from the menu's own event loop. The flag behind clicked must stay alive
  // until a menu has been seen.
  QTimer::singleShot(10, [id, clicked] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Not open yet: tries again in another 10 ms, for as long as it takes.
    if (!menu || !menu->isVisible()) return ClickWhenOpen(id, clicked);
    // An action without data reads as id 0, so only commands with a nonzero id can be told apart
    // here.
    for (QAction* a : menu->actions())
      if (a->data().toInt() == id) {
        *clicked = true;
        // actionGeometry is in the menu's own coordinates, which is what mouseClick expects.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        return;
      }
    // No item has the id. Closing the menu lets the blocked sendEvent return, and the flag left
    // false fails the test instead of hanging it.
    menu->close();
  });
}

}  // namespace

TEST(CameraBarMenu, CopyMoveAndLoadThroughTheRealMenuWithARealCamera) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  const std::string card = testenv::TempFolder("barmenu/card"), computer = testenv::TempFolder("barmenu/computer");
  fs::create_directories(card + "/DCIM/100");
  const std::string samples = testenv::CorpusDir() + "/jpeg/camera/exif-samples/";
  // The card gets copies because the move below deletes its file from the card; the samples stay
  // whole to compare with.
  for (const char* n : kNames) fs::copy_file(samples + n, card + "/DCIM/100/" + n);
  testenv::RecordingStore store;
  store.values[{"Options", "Camera"}] = "2";
  // A "disk:" port makes the folder after it the content of the Directory Browse camera.
  store.values[{"Options", "CameraPort"}] = "disk:" + card;
  testenv::ScriptedPrompter prompter;
  CProgramSettings program;
  program.Read(store, "");
  CCameraBar::Env env;
  env.settings = &store;
  env.prompter = &prompter;
  env.program = &program;
  env.fileListVisible = [] { return true; };
  env.currentFolder = [&] { return computer; };
  env.fallbackFolder = computer;
  std::vector<std::vector<uint8_t>> opened;
  // The bytes are read during the call, because the file handed over is a temporary copy that need
  // not outlast the command.
  env.openInView = [&](const std::string& path, const std::string&, const std::string&) {
    opened.push_back(testenv::ReadBytes(path));
  };
  auto* bar = new CCameraBar(env);  // deletes itself on close
  ASSERT_TRUE(bar->Create());
  bar->resize(400, 500);
  bar->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
  ASSERT_TRUE(bar->Connect());
  bar->Source()->SelectPath(*bar->Tree(), bar->Source()->RootPath() + "/DCIM/100");
  ASSERT_EQ(bar->List()->Count(), 3);

  // Runs one command as a user would: selects a single row, queues the click, then opens the menu
  // over that row. It returns after the menu has closed and its leftover events are handled, so
  // the results can be checked straight away.
  auto runMenu = [&](int id, int selectRow) {
    bar->List()->clearSelection();
    bar->List()->selectionModel()->select(bar->List()->model()->index(selectRow, 0), QItemSelectionModel::Select);
    bool clicked = false;
    ClickWhenOpen(id, &clicked);
    // The event needs the same point twice, in viewport and in screen coordinates.
    const QPoint at = bar->List()->visualRect(bar->List()->model()->index(selectRow, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->List()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(bar->List()->viewport(), &event);
    QApplication::processEvents();  // what the menu left for later
    EXPECT_TRUE(clicked) << id;
  };
  // Read before any command runs, as the move changes the listing, and taken from the source so
  // that the test does not depend on the order of the files.
  const std::string first = bar->Source()->GetFileName(0), second = bar->Source()->GetFileName(1);
  runMenu(CCameraBar::kCopy, 0);
  EXPECT_EQ(testenv::ReadBytes(computer + "/" + first), testenv::ReadBytes(samples + first));
  runMenu(CCameraBar::kLoad, 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], testenv::ReadBytes(samples + first));
  // Row 1, so that the file copied and loaded from row 0 stays on the card. The move must deliver
  // the bytes and then remove the card's file, leaving 3 - 1 = 2 in the list.
  runMenu(CCameraBar::kMove, 1);
  EXPECT_EQ(testenv::ReadBytes(computer + "/" + second), testenv::ReadBytes(samples + second));
  EXPECT_FALSE(fs::exists(card + "/DCIM/100/" + second));
  EXPECT_EQ(bar->List()->Count(), 2);
  bar->close();
  QApplication::processEvents();
  fs::remove_all(testenv::TempPath("barmenu"));
}

// A port where no camera answers, or a "disk:" port to a folder that is
// not there (with libgphoto2's own model for it): Connect says so, naming
// the port, and the pane closes.
TEST(CameraBarMenu, ConnectSaysWhenNoCameraAnswers) {
  // The model is appended to the port setting: "disk:.../missing|No Such Model" names one that
  // does not exist, while the empty text gives the port alone.
  for (const char* model : {"|No Such Model", ""}) {
    SCOPED_TRACE(model);
    testenv::RecordingStore store;
    // Only the parent folder is created, so the port leads nowhere.
    const std::string port = "disk:" + testenv::TempFolder("barmenu-none") + "/missing";
    store.values[{"Options", "Camera"}] = "2";
    store.values[{"Options", "CameraPort"}] = port + model;
    testenv::ScriptedPrompter prompter;
    CCameraBar::Env env;
    env.settings = &store;
    env.prompter = &prompter;
    CCameraBar bar(env);
    ASSERT_TRUE(bar.Create());
    EXPECT_FALSE(bar.Connect());
    ASSERT_EQ(prompter.asked.size(), 1u);
    // The message holds the port without the "|No Such Model" part, so both cases expect the same
    // text.
    EXPECT_EQ(prompter.asked[0].text, KalveroStrings().Format(67211, {port}));
  }
}

// With German chosen, the pane's texts are German: its title, its word for
// a camera that does not answer, its context menu and the status bar while
// it copies.
TEST(CameraBarMenu, ThePaneSpeaksTheChosenLanguage) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  // The language applies to the whole program, and other tests expect English texts. The
  // destructor puts 9 back even when an ASSERT leaves the test early, and runs after the panes
  // below are gone.
  struct Language {
    Language() { SelectToolbarLanguage(7); }
    ~Language() { SelectToolbarLanguage(9); }
  } german;
  // Keeps each nonempty text sent to the status bar, in order; the rest of the interface does
  // nothing, apart from a fixed width of 600.
  struct Panes : IStatusPanes {
    std::vector<std::string> texts;
    int ClientWidth() const override { return 600; }
    void SetPaneText(int, const std::string& text) override {
      if (!text.empty()) texts.push_back(text);
    }
    void SetPaneWidth(int, int) override {}
    void SetPaneTextColor(int, plat::ColorRef) override {}
    void EnablePaneProgressBar(int, int64_t, bool) override {}
    void SetPaneProgress(int, int64_t) override {}
    void UpdateStatusBar(int, plat::ColorRef) override {}
  } panes;
  const std::string card = testenv::TempFolder("barmenu-de/card"), computer = testenv::TempFolder("barmenu-de/pc");
  fs::create_directories(card + "/DCIM/100");
  fs::copy_file(testenv::CorpusDir() + "/jpeg/camera/exif-samples/Canon_40D.jpg", card + "/DCIM/100/A.JPG");
  // The first pass ends at the refused connection; the second uses the card itself and goes on to
  // the menu and the copy.
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing);
    const std::string port = "disk:" + card + (missing ? "/missing" : "");
    testenv::RecordingStore store;
    store.values[{"Options", "Camera"}] = "2";
    store.values[{"Options", "CameraPort"}] = port;
    testenv::ScriptedPrompter prompter;
    CCameraBar::Env env;
    env.settings = &store;
    env.prompter = &prompter;
    env.status = &panes;
    env.fileListVisible = [] { return true; };
    env.currentFolder = [&] { return computer; };
    std::vector<std::string> menu;
    // Stands in for showing the menu, so nothing blocks here. Returning null means no item was
    // chosen, and only the texts are kept.
    env.runMenu = [&](QMenu& m, QPoint) -> QAction* {
      for (QAction* a : m.actions()) menu.push_back(a->text().toStdString());
      return nullptr;
    };
    CCameraBar bar(env);
    ASSERT_TRUE(bar.Create());
    EXPECT_EQ(bar.windowTitle().toStdString(), "Kamera");
    if (missing) {
      EXPECT_FALSE(bar.Connect());
      ASSERT_EQ(prompter.asked.size(), 1u);
      // The German is spelled out rather than fetched from the string table, which would match
      // itself even if it had stayed English.
      EXPECT_EQ(prompter.asked[0].text, "An " + port + " antwortet keine Kamera.");
      continue;
    }
    ASSERT_TRUE(bar.Connect());
    bar.Source()->SelectPath(*bar.Tree(), bar.Source()->RootPath() + "/DCIM/100");
    ASSERT_EQ(bar.List()->Count(), 1);
    QWidget* viewport = bar.List()->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &click);
    // The empty text is the separator between the selection commands and the file commands.
    EXPECT_EQ(menu, (std::vector<std::string>{"&Alles auswählen", "Auswahl auf&heben", "", "&Laden",
                                              "&Kopieren nach...", "&Verschieben nach...", "Lö&schen"}));
    bar.List()->selectAll();
    bar.OnCommand(CCameraBar::kCopy);
    EXPECT_TRUE(fs::exists(computer + "/A.JPG"));
    // Searched for among all the texts, since the copy may report others before or after it.
    EXPECT_NE(std::find(panes.texts.begin(), panes.texts.end(), "Kopieren von der Kamera auf den Computer: A.JPG"),
              panes.texts.end());
  }
}

// Repainting the pane over pictures without a preview, and listing their
// folder again, fetches each at most once.
TEST(CameraBarMenu, RepaintsFetchAPictureWithoutPreviewAtMostOnce) {
  KALVERO_REQUIRE_TOOL("gphoto2");
  // The real camera source with a counter hooked in before each fetch. The hook can run outside
  // the window's thread, hence the mutex around the map.
  class Counting : public COlympusSource {
   public:
    using COlympusSource::COlympusSource;
    std::mutex lock;
    std::map<std::string, int> fetches;  // under lock
    std::unique_ptr<CCameraPreviews> MakePreviews(const std::vector<int>& indexes) override {
      std::unique_ptr<CCameraPreviews> made = COlympusSource::MakePreviews(indexes);
      // The hook's row is a position in indexes, not in the folder: for indexes {1}, row 0 is the
      // file with index 1. The names are looked up now and copied into the hook, so it need not
      // ask the source later.
      std::vector<std::string> names;
      for (int index : indexes) names.push_back(GetFileName(index));
      if (made)
        made->beforeFetch = [this, names](int row) {
          std::lock_guard<std::mutex> hold(lock);
          ++fetches[names[size_t(row)]];
        };
      return made;
    }
  };
  const std::string card = testenv::TempFolder("barmenu-paint/card");
  fs::create_directories(card + "/DCIM/100");
  // Bytes of one repeated value, so there is no JPEG to make a preview from.
  testenv::WriteBytes(card + "/DCIM/100/BROKEN.JPG", std::vector<uint8_t>(100000, 0x42));
  // Starts like a JPEG, but is then stretched to one byte over the largest size that is read whole
  // for a thumbnail.
  testenv::WriteBytes(card + "/DCIM/100/HUGE.JPG", {0xff, 0xd8});
  fs::resize_file(card + "/DCIM/100/HUGE.JPG", CCameraSource::kMaxWholeForThumb + 1);  // sparse
  testenv::RecordingStore store;
  store.values[{"Options", "Camera"}] = "2";
  store.values[{"Options", "CameraPort"}] = "disk:" + card;
  CCameraBar::Env env;
  env.settings = &store;
  // Only observes: the pane owns the source, so this pointer is valid from the call of makeSource
  // until the pane goes.
  Counting* source = nullptr;
  env.makeSource = [&](int, const CCameraEnv& cameraEnv) -> std::unique_ptr<CCameraSource> {
    auto made = std::make_unique<Counting>(cameraEnv);
    source = made.get();
    return made;
  };
  CCameraBar bar(env);
  ASSERT_TRUE(bar.Create());
  bar.resize(400, 500);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  ASSERT_TRUE(bar.Connect());
  ASSERT_EQ(bar.List()->Count(), 2);
  // True once both pictures are known to have no preview. A picture still waiting for its fetch,
  // or one that did get a thumbnail, keeps it false.
  auto settled = [&] {
    for (int i = 0; i < 2; ++i) {
      bool none = false;
      if (source->KnownThumbnail(i, &none) || !none) return false;
    }
    return true;
  };
  ASSERT_TRUE(QTest::qWaitFor(settled, 60000));
  // Each round paints both ends of the list and lists the folder again, which would start new
  // fetches if the failed ones were not remembered.
  for (int scroll = 0; scroll < 3; ++scroll) {
    bar.List()->scrollToBottom();
    bar.List()->viewport()->grab();
    bar.List()->scrollToTop();
    bar.List()->viewport()->repaint();
    QTreeWidgetItem* folder = bar.Tree()->currentItem();
    // Selecting the item that is already current changes nothing in Qt, so the way back to the
    // folder leads through its parent.
    bar.Tree()->setCurrentItem(folder->parent());
    bar.Tree()->setCurrentItem(folder);
    QApplication::processEvents();
  }
  // Declared after the pane, so the lock is released before the pane and the source holding the
  // mutex are destroyed.
  std::lock_guard<std::mutex> hold(source->lock);
  // Exactly 1, not merely at most: a name the hook did not see would read as 0 and fail, so the
  // test cannot pass without a fetch.
  EXPECT_EQ(source->fetches["BROKEN.JPG"], 1);
  EXPECT_EQ(source->fetches["HUGE.JPG"], 1);
}
