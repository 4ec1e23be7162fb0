#include "editor/browse/ui/ComputerList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "editor/browse/ui/CopyMove.h"
#include "editor/browse/ui/FileFinder.h"
#include "editor/browse/ui/ImageFileList.h"
#include <QTableWidget>
#include "editor/browse/ui/FullScreenView.h"
#include "editor/browse/ui/MultiView.h"
#include "editor/browse/ui/NameInput.h"
#include "editor/browse/ui/ThumbCellDelegate.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/QtLauncher.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// A folder of small PNG pictures (and the other named files as bytes).
std::string PictureFolder(const std::string& name, int pictures, const std::vector<std::string>& others = {}) {
  const std::string dir = testenv::TempFolder(name);
  for (int i = 0; i < pictures; ++i) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
    img.save(QString::fromStdString(dir + "/p" + std::to_string(100 + i) + ".png"));
  }
  for (const std::string& o : others) testenv::WriteBytes(dir + "/" + o, {1, 2, 3});
  return dir;
}

struct Pane {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CQtLauncher launcher;
  CProgramSettings settings;
  std::string folder;
  std::vector<std::string> opened, played;
  QWidget viewStandIn;
  CComputerList pane;

  explicit Pane(std::string dir, bool thumbLoad = true) : folder(std::move(dir)) {
    CComputerList::Env env;
    env.services.settings = &store;
    env.services.prompter = &prompter;
    env.services.launcher = &launcher;
    settings.ThumbLoad = thumbLoad;
    settings.ThumbWidth = 64;
    env.settings = &settings;
    env.thumbBase = testenv::TempFolder("thumbs") + "/KXThumb";
    env.currentFolder = [this] { return folder; };
    env.openImage = [this](const std::string& p) {
      opened.push_back(p);
      return 1;
    };
    env.playVideo = [this](const std::string& p) { played.push_back(p); };
    env.imageView = [this] { return &viewStandIn; };
    pane.Attach(std::move(env));
    pane.resize(400, 500);
    pane.show();
    pane.Refresh();
    QApplication::processEvents();
  }
  QPoint Center(int item) { return pane.List()->visualRect(pane.List()->model()->index(item, 0)).center(); }
  void Click(int item, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(pane.List()->viewport(), Qt::LeftButton, mods, Center(item));
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> out;
    pane.GetSelectedFiles(out);
    return out;
  }
};

}  // namespace

TEST(ComputerList, ThumbLoadOpensOnAPlainClickOnly) {
  Pane p(PictureFolder("thumbload", 4));
  ASSERT_EQ(p.pane.List()->ItemCount(), 4);
  p.Click(0);
  EXPECT_EQ(p.opened, std::vector<std::string>{p.folder + "/p100.png"});
  p.Click(1, Qt::ControlModifier);
  p.Click(3, Qt::ShiftModifier);
  EXPECT_EQ(p.opened.size(), 1u);
  EXPECT_EQ(p.Selected().size(), 4u);
  // A plain click on a selected item changes no item to selected.
  p.Click(2);
  EXPECT_EQ(p.opened.size(), 1u);
  p.Click(3);
  EXPECT_EQ(p.opened.size(), 2u);
  QTest::keyClick(p.pane.List(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(p.Selected().size(), 4u);
  EXPECT_EQ(p.opened.size(), 2u) << "select all opens nothing";
  // Without "ThumbLoad" a click only selects.
  Pane q(p.folder, false);
  q.Click(0);
  EXPECT_TRUE(q.opened.empty());
  QTest::keyClick(q.pane.List(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(q.opened, std::vector<std::string>{p.folder + "/p100.png"}) << "Enter opens";
}

TEST(ComputerList, VideosAreNotDroppedButPlayOnDoubleClick) {
  Pane p(PictureFolder("video", 1, {"clip.mpg"}), false);
  const std::string clip = p.folder + "/clip.mpg";
  const int item = FindItemByName(p.pane.View(), "clip.mpg");
  ASSERT_GE(item, 0);
  p.pane.OnDrop(&p.viewStandIn, QPoint(), clip, QSize());
  EXPECT_TRUE(p.opened.empty());
  p.pane.OnDrop(&p.viewStandIn, QPoint(), p.folder + "/p100.png", QSize());
  EXPECT_EQ(p.opened.size(), 1u);
  QTest::mouseDClick(p.pane.List()->viewport(), Qt::LeftButton, {}, p.Center(item));
  QApplication::processEvents();
  EXPECT_EQ(p.played, std::vector<std::string>{clip});
  EXPECT_EQ(p.opened.size(), 1u);
}

TEST(ComputerList, RefreshKeepsSelectionFocusAndTopOfTheWidget) {
  Pane p(PictureFolder("refreshui", 40), false);
  CPaneFileList* list = p.pane.List();
  IFileListView& view = p.pane.View();
  view.ScrollToTop(20);
  QApplication::processEvents();
  const int top = view.Top();
  ASSERT_GT(top, 0);
  view.SetSelected(25, true);
  view.SetSelected(27, true);
  view.SetFocus(27);
  const std::string topName = DisplayName(view.Path(top));
  PictureFolder("refreshui", 0, {"a1.png", "a2.png", "a3.png"});
  p.pane.Refresh();
  QApplication::processEvents();
  ASSERT_EQ(list->ItemCount(), 43);
  // The saved top item's row is the first row shown.
  const int kept = FindItemByName(view, topName);
  ASSERT_GE(kept, view.Top());
  EXPECT_EQ(list->visualRect(list->model()->index(kept, 0)).top(),
            list->visualRect(list->model()->index(view.Top(), 0)).top());
  EXPECT_EQ(p.Selected(), (std::vector<std::string>{p.folder + "/p125.png", p.folder + "/p127.png"}));
  EXPECT_EQ(DisplayName(view.Path(view.Focus())), "p127.png");
}

TEST(ComputerList, NewThumbnailsEmptyTheCellCache) {
  Pane p(PictureFolder("cells", 3), false);
  QImage shot = p.pane.List()->viewport()->grab().toImage();
  EXPECT_GT(p.pane.Cells()->CachedCells(), 0);
  static const QEvent::Type newThumbs = WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs);
  p.pane.Broadcast().PostToAll(newThumbs);
  QApplication::processEvents();
  EXPECT_EQ(p.pane.Cells()->CachedCells(), 0);
}

TEST(ComputerList, DeleteKeyAsksAndDeletes) {
  Pane p(PictureFolder("delkey", 3), false);
  p.Click(1);
  p.prompter.answers = {plat::IDYES};
  QTest::keyClick(p.pane.List(), Qt::Key_Delete);
  ASSERT_EQ(p.prompter.asked.size(), 1u);
  EXPECT_EQ(p.pane.List()->ItemCount(), 2);
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/p102.png"});
}

TEST(ComputerList, ExternalViewerGetsTheFileAsOneArgument) {
  const std::string dir = PictureFolder("extern", 0, {"a b;c.jpg"});
  const std::string record = dir + "/argv.txt";
  const std::string script = testenv::TempFolder("externbin") + "/viewer";
  const std::string body = "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + record + "'\n";
  testenv::WriteBytes(script, {body.begin(), body.end()});
  ::chmod(script.c_str(), 0755);
  Pane p(dir, false);
  p.settings.ExternView = script;
  EXPECT_FALSE(p.pane.IsCommandEnabled(32899)) << "nothing selected";
  p.Click(0);
  ASSERT_TRUE(p.pane.IsCommandEnabled(32899));
  p.pane.OnCommand(32899);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !testenv::ReadBytes(record).empty(); }, testenv::kHangMs));
  const std::vector<uint8_t> got = testenv::ReadBytes(record);
  EXPECT_EQ(std::string(got.begin(), got.end()), "1\n" + dir + "/a b;c.jpg\n");
}

TEST(ComputerList, ContextMenuRulesAndTicks) {
  Pane p(PictureFolder("menu", 3, {"m.mpg"}), false);
  EXPECT_TRUE(p.pane.IsCommandEnabled(32866));
  EXPECT_FALSE(p.pane.IsCommandEnabled(555));
  EXPECT_FALSE(p.pane.IsCommandEnabled(562));
  p.Click(0);
  EXPECT_TRUE(p.pane.IsCommandEnabled(562));
  EXPECT_FALSE(p.pane.IsCommandEnabled(32958));
  EXPECT_FALSE(p.pane.IsCommandEnabled(33239)) << "a PNG is no JPEG";
  p.Click(1, Qt::ControlModifier);
  EXPECT_TRUE(p.pane.IsCommandEnabled(32958));
  EXPECT_FALSE(p.pane.IsCommandEnabled(32901));
  p.pane.OnCommand(555);
  EXPECT_EQ(p.Selected(), (std::vector<std::string>{p.folder + "/p101.png", p.folder + "/p102.png"}));
  EXPECT_TRUE(p.pane.IsCommandChecked(33017));
  p.pane.OnCommand(33018);
  EXPECT_TRUE(p.pane.IsCommandChecked(33018));
  EXPECT_EQ(DisplayName(p.pane.View().Path(0)), "p102.png");
  EXPECT_EQ(p.Selected().size(), 2u) << "the sort keeps the selection";
  std::unique_ptr<QMenu> menu(p.pane.BuildContextMenu(nullptr));
  int items = 0;
  for (QAction* a : menu->actions()) items += !a->isSeparator();
  EXPECT_EQ(items, 23);  // 21 items and the two submenus
}

TEST(FileDialogs, CopyMoveTextsAndNameInputAndSearch) {
  CCopyMove copy;
  copy.m_Files = {"/d/a.jpg", "/d/b.jpg", "/d/c.png"};
  copy.m_Target = "/home/u/Photos";
  std::string ranTarget;
  int ranMove = -1;
  copy.run = [&](const std::string& f, bool move) {
    ranTarget = f;
    ranMove = move;
  };
  copy.OnInitDialog();
  EXPECT_EQ(copy.CountText()->text(), "3 file(s)");
  EXPECT_EQ(copy.TargetText()->text(), "to /home/u/Photos");
  ASSERT_EQ(copy.List()->count(), 3);
  EXPECT_EQ(copy.List()->item(2)->text(), "c.png");
  copy.OnMove();
  EXPECT_EQ(ranTarget, "/home/u/Photos");
  EXPECT_EQ(ranMove, 1);

  CNameInput names;
  names.m_UsedNames = {"/d/a.jpg", "/d/b.png"};
  names.m_OldName = "x.jpg";
  names.m_NewName = "x.jpg";
  names.OnInitDialog();
  ASSERT_EQ(names.List()->count(), 2);
  EXPECT_EQ(names.List()->item(0)->text(), "a.jpg");
  names.OnListClick(1);
  EXPECT_EQ(names.NewNameField()->text(), "b.png");
  names.accept();
  EXPECT_EQ(names.m_NewName, "b.png");

  Pane p(PictureFolder("finder", 0, {"IMG_0001.JPG", "IMG_1001.JPG", "img_1234.png"}), false);
  p.Click(0);
  CFileFinder finder;
  finder.list = &p.pane.View();
  finder.OnInitDialog();
  finder.SearchField()->setText("img_1");
  finder.OnTextChanged();
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/IMG_1001.JPG"});
  finder.OnFindNext();
  EXPECT_EQ(finder.FoundText()->text(), "IMG_1234.PNG");
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/img_1234.png"});
  finder.OnFindNext();
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/IMG_1001.JPG"});
  finder.SearchField()->setText("nothing");
  finder.OnTextChanged();
  EXPECT_TRUE(finder.FoundText()->text().isEmpty());
  EXPECT_EQ(p.Selected(), std::vector<std::string>{p.folder + "/IMG_1001.JPG"});
}

TEST(ComputerList, FullScreenOverThePicturesLeavesTheFocusOnTheLastShown) {
  Pane p(PictureFolder("fullscreen", 4, {"clip.mpg"}), false);
  p.Click(FindItemByName(p.pane.View(), "p101.png"));
  std::vector<std::string> given;
  int start = -1;
  p.pane.runFullScreen = [&](CFullScreenView& view) {
    given = view.m_Files;
    start = view.m_Current;
    view.m_Current = 3;
    return plat::IDOK;
  };
  ASSERT_TRUE(p.pane.IsCommandEnabled(562));
  p.pane.OnCommand(562);
  EXPECT_EQ(given.size(), 4u) << "no video";
  EXPECT_EQ(start, 1);
  EXPECT_EQ(p.opened, std::vector<std::string>{p.folder + "/p103.png"});
  EXPECT_EQ(DisplayName(p.pane.View().Path(p.pane.View().Focus())), "p103.png");
  // The multi-view gets the selection.
  p.Click(0);
  p.Click(2, Qt::ControlModifier);
  std::vector<std::string> shown;
  p.pane.runMultiView = [&](CMultiView& view) { shown = view.m_Paths; };
  p.pane.OnCommand(32958);
  EXPECT_EQ(shown, (std::vector<std::string>{p.folder + "/clip.mpg", p.folder + "/p101.png"}));
}

TEST(FileDialogs, ImageListTakesTheSelectedNameWithoutExtension) {
  const std::string dir = PictureFolder("imagelist", 2);
  testenv::RecordingStore store;
  CImageFileList list(nullptr, &store);
  list.m_Folder = dir;
  list.m_Pattern = "*.png";
  list.show();
  QApplication::processEvents();
  ASSERT_EQ(list.List()->rowCount(), 2);
  EXPECT_EQ(list.List()->item(0, 0)->text(), "p100");
  EXPECT_EQ(list.List()->item(0, 1)->text(), "  40x30");
  list.OnOK();
  EXPECT_TRUE(list.m_ChosenName.empty()) << "nothing selected: nothing happens";
  EXPECT_TRUE(list.isVisible());
  list.List()->selectRow(1);
  list.OnOK();
  EXPECT_EQ(list.m_ChosenName, "p101");
  EXPECT_EQ(list.result(), QDialog::Accepted);
  EXPECT_FALSE(store.GetString("Options", "FileLeft", "").empty()) << "the placement \"File\" kept";
}
