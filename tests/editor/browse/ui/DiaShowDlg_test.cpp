/*
 * Drives the slide show dialog: editing and dragging its list, hovering, saving and loading,
 * starting the viewer and writing a CD folder. The fixture puts fakes for the settings, the file
 * chooser and the program folders into a context that is passed to CDiaShowDlg::Open, so tests
 * change the context before they open the dialog. OpenWith sets m_Slides and calls AddItems to
 * bring the view into step, and a closed dialog is gone only after the deferred deletes have been
 * sent. The last test uses the main frame instead and follows a drop from the file pane to the
 * painted cell.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <sys/stat.h>

#include "editor/browse/SlideList.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/DiaShowCommand.h"
#include "editor/browse/ui/DiaShowDlg.h"
#include "editor/browse/ui/SlideListView.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/GetTextInput.h"
#include "platform/File.h"
#include "tests/support/ChooserDriver.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// The context points at the fixture's own members, so the dialog must be gone before they are;
// TearDown sees to that.
struct DiaShowFixture : ::testing::Test {
  void SetUp() override {
    ctx.settings = &store;
    ctx.files = &chooser;
    ctx.folders = &folders;
    ctx.thumbWidth = 40;
    // Gives the same plain 40 by 30 picture for whatever path is asked, so the slides in these
    // tests need not exist as files.
    ctx.thumbnail = [](const std::string&) {
      QImage image(40, 30, QImage::Format_RGB32);
      image.fill(Qt::darkCyan);
      return image;
    };
  }
  void TearDown() override {
    if (CDiaShowDlg* dlg = CDiaShowDlg::Instance()) dlg->close();
    // Closing leaves the deletion as a posted event. It is sent here by hand so that Instance does
    // not hand the old dialog to the next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The fixed size and the pass through the event loop give the cells a settled layout, which
  // ItemRect and the drop points depend on.
  CDiaShowDlg* OpenWith(std::vector<std::string> slides) {
    CDiaShowDlg* dlg = CDiaShowDlg::Open(nullptr, ctx);
    dlg->resize(400, 300);
    dlg->m_Slides = std::move(slides);
    dlg->AddItems();
    QApplication::processEvents();
    return dlg;
  }
  // The rectangle is in viewport coordinates, the same ones InsertAt, HoverAt and DropSelected are
  // given.
  QRect ItemRect(CDiaShowDlg* dlg, int row) const {
    return dlg->List()->visualRect(dlg->List()->model()->index(row, 0));
  }
  testenv::RecordingStore store;
  testenv::ScriptedChooser chooser;
  CAppFolders folders{testenv::TempFolder("program"), testenv::TempFolder("data")};
  CDiaShowDlg::Context ctx;
};

const std::vector<std::string> kFive{"/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/4.jpg", "/p/5.jpg"};

TEST_F(DiaShowFixture, SingleInstanceAndCommandState) {
  EXPECT_TRUE(DiaShowCommandEnabled());
  CDiaShowDlg* dlg = OpenWith({});
  // A second Open returns the existing dialog instead of making another.
  EXPECT_EQ(CDiaShowDlg::Open(nullptr, ctx), dlg);
  EXPECT_FALSE(DiaShowCommandEnabled());
  EXPECT_EQ(dlg->windowTitle(), "Dia-Show");
  QTest::keyClick(dlg, Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CDiaShowDlg::Instance(), nullptr);
  EXPECT_TRUE(DiaShowCommandEnabled());
  // Closing with Esc stores the settings although nothing was changed. The default "-" would mean
  // that the key was not written.
  EXPECT_EQ(store.GetString("Options", "DiaShowTime", "-"), "4");
  EXPECT_EQ(store.GetString("Options", "DiaSharpen", "-"), "0");
  EXPECT_NE(store.GetString("Options", "DiaShowRight", "-"), "-");
}

TEST_F(DiaShowFixture, DropsAndDrags) {
  CDiaShowDlg* dlg = OpenWith(kFive);
  // A point 3 pixels right of a slide's centre means "after this slide": the three new files land
  // at index 2, between 2.jpg and 3.jpg, in the order given.
  const QRect second = ItemRect(dlg, 1);
  ASSERT_TRUE(second.isValid());
  dlg->InsertAt({"/n/a.jpg", "/n/b.jpg", "/n/c.jpg"}, QPoint(second.center().x() + 3, second.center().y()));
  EXPECT_EQ(dlg->m_Slides, (std::vector<std::string>{"/p/1.jpg", "/p/2.jpg", "/n/a.jpg", "/n/b.jpg", "/n/c.jpg",
                                                     "/p/3.jpg", "/p/4.jpg", "/p/5.jpg"}));
  dlg->InsertAt({"/n/z.jpg"}, QPoint(2, dlg->List()->viewport()->height() - 2));
  EXPECT_EQ(dlg->m_Slides.back(), "/n/z.jpg") << "appended below the last slide";

  dlg->m_Slides = kFive;
  dlg->AddItems();
  QApplication::processEvents();
  // GetInsertPoint changes its argument in place, from a viewport point to the global position of
  // the insertion mark. Left of the centre, the mark goes to the icon's left edge, 20 pixels away,
  // which is half the thumbnail width of 40.
  QPoint line(ItemRect(dlg, 4).center().x() - 3, ItemRect(dlg, 4).center().y());
  dlg->GetInsertPoint(line);
  const QRect fifth = ItemRect(dlg, 4);
  EXPECT_EQ(dlg->List()->viewport()->mapFromGlobal(line).x(), fifth.center().x() - 20) << "left edge of the icon";
  QPoint nowhere(2, dlg->List()->viewport()->height() - 2);
  dlg->GetInsertPoint(nowhere);
  // With no slide at the point, the result is (-1, -1) and not a position.
  EXPECT_EQ(nowhere, QPoint(-1, -1));

  auto select = [&](std::initializer_list<int> rows) {
    dlg->List()->clearSelection();
    for (int r : rows)
      dlg->List()->selectionModel()->select(dlg->List()->model()->index(r, 0), QItemSelectionModel::Select);
  };
  select({0, 1});
  // Left of the fifth slide means insertion at index 4. The two moved slides come from before that
  // place, so after their removal they end up at index 2, still in their order.
  dlg->DropSelected(dlg->List()->viewport(), QPoint(fifth.center().x() - 3, fifth.center().y()));
  EXPECT_EQ(dlg->m_Slides, (std::vector<std::string>{"/p/3.jpg", "/p/4.jpg", "/p/1.jpg", "/p/2.jpg", "/p/5.jpg"}));

  select({0});
  // A null target means that the drag was cancelled, so the selection stays in the list.
  dlg->DropSelected(nullptr, QPoint());  // Esc during the drag
  EXPECT_EQ(dlg->m_Slides.size(), 5u);
  QWidget elsewhere;
  select({0, 4});
  // A drop on a foreign widget takes the selected slides out: rows 0 and 4, which are 3.jpg and
  // 5.jpg by now.
  dlg->DropSelected(&elsewhere, QPoint());
  EXPECT_EQ(dlg->m_Slides, (std::vector<std::string>{"/p/4.jpg", "/p/1.jpg", "/p/2.jpg"}));
  EXPECT_EQ(dlg->List()->model()->rowCount(), 3);
  // The label is the position counted from one and the file name without its extension, so
  // /p/1.jpg in row 1 reads "[2] 1".
  EXPECT_EQ(dlg->List()->model()->index(1, 0).data().toString(), "[2] 1");
}

TEST_F(DiaShowFixture, HoverShowsTheDescription) {
  const std::string corpus = testenv::CorpusDir();
  if (corpus.empty()) KALVERO_SKIP(testenv::SkipKind::kCorpus) << "no corpus";
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string photo = corpus + "/jpeg/camera/exif-samples/45-gps_ifd.jpg";
  std::vector<uint8_t> out;
  // The expected text comes from a separate tool, so the dialog's reading of the description is
  // not compared with itself. The option -s3 prints the bare value.
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-s3", "-ImageDescription", photo}, &out), 0);
  std::string expected(out.begin(), out.end());
  while (!expected.empty() && (expected.back() == '\n' || expected.back() == ' ')) expected.pop_back();
  CDiaShowDlg* dlg = OpenWith({photo, "/p/none.jpg"});
  dlg->HoverAt(ItemRect(dlg, 0).center());
  EXPECT_EQ(dlg->InfoEdit()->text().trimmed().toStdString(), expected);
  dlg->HoverAt(ItemRect(dlg, 1).center());
  EXPECT_EQ(dlg->InfoEdit()->text(), "");
  // Fills the field again first, so that the empty text checked next is due to the pointer leaving
  // the slides.
  dlg->HoverAt(ItemRect(dlg, 0).center());
  dlg->HoverAt(QPoint(2, dlg->List()->viewport()->height() - 2));
  EXPECT_EQ(dlg->InfoEdit()->text(), "");
}

TEST_F(DiaShowFixture, SaveLoadAndSpin) {
  CDiaShowDlg* dlg = OpenWith({});
  dlg->OnSave();
  EXPECT_TRUE(chooser.asked.empty()) << "an empty list is not saved";

  const std::string dia = testenv::TempPath("show.dia");
  chooser.files.push_back({dia});
  // The empty entry in the middle must survive as a blank line in the file and come back as a
  // slide with an empty name.
  dlg->m_Slides = {"/p/a b.jpg", "", "/p/c.png"};
  dlg->OnSave();
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_TRUE(chooser.asked[0].save);
  EXPECT_EQ(chooser.asked[0].title, "Save dia-show");
  const std::vector<uint8_t> bytes = testenv::ReadBytes(dia);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "/p/a b.jpg\n\n/p/c.png\n");

  dlg->m_Slides.clear();
  chooser.files.push_back({dia});
  dlg->OnLoad();
  EXPECT_EQ(chooser.asked.back().title, "Load dia-show");
  EXPECT_EQ(dlg->m_Slides, (std::vector<std::string>{"/p/a b.jpg", "", "/p/c.png"}));
  EXPECT_EQ(dlg->List()->model()->index(1, 0).data().toString(), "[2] ");
  chooser.files.push_back({testenv::TempPath("missing.dia")});
  dlg->OnLoad();
  EXPECT_EQ(dlg->m_Slides.size(), 3u) << "a file that does not open changes nothing";

  const struct {
    const char* text;
    int step;
    // Spinning keeps the result between 1 and 30: 45 - 1 = 44 is cut to 30, while 30 + 1 and 1 - 1
    // stay at the limits. Text that is no number ends at 1 after a step up.
    const char* after;
  } spins[] = {{"4", 1, "5"}, {"30", 1, "30"}, {"1", -1, "1"}, {"45", -1, "30"}, {"x", 1, "1"}};
  for (const auto& s : spins) {
    dlg->SecondsEdit()->setText(s.text);
    dlg->OnSpinSeconds(s.step);
    EXPECT_EQ(dlg->SecondsEdit()->text().toStdString(), s.after) << s.text;
  }
  dlg->SharpenSlider()->setValue(17);
  EXPECT_EQ(dlg->SharpenEdit()->text(), "17");
  // The limit of 30 belongs to spinning only; a typed value above it is stored unchanged.
  dlg->SecondsEdit()->setText("45");
  dlg->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(store.GetString("Options", "DiaShowTime", "-"), "45") << "stored as typed";
  EXPECT_EQ(store.GetString("Options", "DiaSharpen", "-"), "17");
}

// A stand-in kvshow in the program folder records its arguments and folder.
std::string StubViewer(const std::string& folder, const std::string& record) {
  const std::string path = folder + "/kvshow";
  // The record is written under a temporary name and then renamed, so a reader that waits for the
  // final name never sees half of it. Its first line is the working folder, followed by one line
  // per argument.
  const std::string script = "#!/bin/sh\npwd > '" + record + ".tmp'\nfor a in \"$@\"; do echo \"$a\"; done >> '" +
                             record + ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n";
  testenv::WriteBytes(path, std::vector<uint8_t>(script.begin(), script.end()));
  ::chmod(path.c_str(), 0755);
  return path;
}

// Sleeps between looks without running the event loop, since the file is written by another
// process. Removing it after reading makes the next call wait for the next run instead of finding
// the old record.
std::string WaitForFile(const std::string& path) {
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(QString::fromStdString(path)) && t.elapsed() < testenv::kHangMs) QThread::msleep(20);
  const std::vector<uint8_t> bytes = testenv::ReadBytes(path);
  QFile::remove(QString::fromStdString(path));
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(DiaShowFixture, PlayStartsKvshowWithTheList) {
  const std::string record = testenv::TempPath("argv.txt");
  StubViewer(folders.ProgramFolder(), record);
  CDiaShowDlg* dlg = OpenWith(kFive);
  const std::string list = folders.SlideShowList();
  const struct {
    std::vector<int> selected;
    const char* seconds;
    int sharpen;
    // /i carries the row of a single selected slide, counted from zero; with two selected or none
    // it is 0. A typed 45 goes through to /t uncut, and "abc" becomes 0.
    const char* args;
  } plays[] = {
      {{2}, "4", 0, "/t4\n/s0\n/i2\n"},
      {{1, 3}, "45", 20, "/t45\n/s20\n/i0\n"},
      {{}, "abc", 0, "/t0\n/s0\n/i0\n"},
  };
  for (const auto& p : plays) {
    dlg->List()->clearSelection();
    for (int r : p.selected)
      dlg->List()->selectionModel()->select(dlg->List()->model()->index(r, 0), QItemSelectionModel::Select);
    dlg->SecondsEdit()->setText(p.seconds);
    dlg->SharpenSlider()->setValue(p.sharpen);
    dlg->OnPlay();
    // The viewer runs in the program folder and gets the path of the list file as its first
    // argument, ahead of the options.
    EXPECT_EQ(WaitForFile(record), folders.ProgramFolder() + "\n" + list + "\n" + p.args) << p.seconds;
  }
  std::vector<std::string> written;
  ASSERT_TRUE(ReadSlideList(list, written));
  EXPECT_EQ(written, kFive);

  dlg->m_Slides.clear();
  // The seconds field still holds "abc" from the last round, hence /t0.
  dlg->OnPlay();  // an empty list still starts the viewer
  EXPECT_EQ(WaitForFile(record), folders.ProgramFolder() + "\n" + list + "\n/t0\n/s0\n/i0\n");
  EXPECT_TRUE(testenv::ReadBytes(list).empty());
}

// A failed write keeps the old list file whole and says so, for Save and Play.
TEST_F(DiaShowFixture, FailedWritesKeepTheOldListAndTellTheUser) {
  testenv::ScriptedPrompter prompter;
  // Set before OpenWith, because the dialog is given the context when it opens.
  ctx.prompter = &prompter;
  const std::string record = testenv::TempPath("failed-argv.txt");
  StubViewer(folders.ProgramFolder(), record);
  CDiaShowDlg* dlg = OpenWith(kFive);
  const std::string dia = testenv::TempPath("kept.dia");
  const std::string list = folders.SlideShowList();
  const std::string old = "/p/old-1.jpg\n/p/old-2.jpg\n";
  for (const std::string& path : {dia, list}) testenv::WriteBytes(path, {old.begin(), old.end()});
  // The faults hit three stages of replacing a file: writing the new data, syncing it and renaming
  // it over the old one. The old text has to survive each of them.
  for (plat::FileFault fault : {plat::FileFault::kWrite, plat::FileFault::kSync, plat::FileFault::kRename}) {
    prompter.asked.clear();
    plat::SetFileFault(fault);
    chooser.files.push_back({dia});
    dlg->OnSave();
    dlg->OnPlay();
    // The fault is set outside the dialog and stays on until cleared, so it is switched off before
    // the results are read.
    plat::SetFileFault(plat::FileFault::kNone);
    for (const std::string& path : {dia, list}) {
      const std::vector<uint8_t> bytes = testenv::ReadBytes(path);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), old) << path;
    }
    // One message from Save and one from Play, in that order, and no more.
    ASSERT_EQ(prompter.asked.size(), 2u) << int(fault);
    EXPECT_EQ(prompter.asked[0].text, "The slide list could not be written to <" + dia + ">.");
    EXPECT_EQ(prompter.asked[1].text,
              "The slide show was not started: its slide list could not be written to <" + list + ">.");
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(record))) << "the viewer is not started";
  // The wildcards on both sides and the hidden files catch a leftover whose name is built around
  // that of the target.
  EXPECT_EQ(QDir(QString::fromStdString(testenv::TempDir())).entryList({"*kept.dia*"}, QDir::Files | QDir::Hidden),
            QStringList{"kept.dia"}) << "no temporary file is left";
}

TEST_F(DiaShowFixture, CreateCDWithoutSlidesOrViewerShowsNothing) {
  testenv::ScriptedPrompter prompter;
  ctx.prompter = &prompter;
  // A program folder without kvshow, so the first click finds no viewer to copy.
  CAppFolders bare{testenv::TempFolder("bare-program"), folders.DataFolder()};
  ctx.folders = &bare;
  CDiaShowDlg* dlg = OpenWith(kFive);
  auto* button = qobject_cast<QPushButton*>(FindControl(dlg, CDiaShowDlg::IDC_WRITE_CD));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  // Counts the visible top-level windows, so a message or dialog that is not modal would be
  // noticed too.
  const auto visibleWindows = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible();
    return n;
  };
  const int before = visibleWindows();
  QTest::mouseClick(button, Qt::LeftButton);  // no viewer in the program folder
  // The viewer is in place for the second click, which leaves the empty list as the one reason for
  // doing nothing.
  StubViewer(bare.ProgramFolder(), testenv::TempPath("unused.txt"));
  dlg->m_Slides.clear();
  dlg->AddItems();
  QTest::mouseClick(button, Qt::LeftButton);  // no slides
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(visibleWindows(), before);
}

TEST_F(DiaShowFixture, CreateCDWritesIntoTheFolderTheChooserShowed) {
  using testenv::PressOk;
  StubViewer(folders.ProgramFolder(), testenv::TempPath("unused.txt"));
  const std::string pics = testenv::TempFolder("cd-pics"), listed = testenv::TempFolder("cd-list"),
                    typed = testenv::TempFolder("cd-typed"), system = testenv::TempFolder("cd-system");
  const std::string holding = testenv::TempFolder("cd-holding");
  // "lib" in the target is a link to another folder. Writing into it would put files there, which
  // is why that folder is checked to be empty at the end of each round.
  ASSERT_TRUE(QFile::link(QString::fromStdString(system), QString::fromStdString(holding + "/lib")));
  const std::string slide = pics + "/a.jpg";
  testenv::WriteBytes(slide, {1, 2, 3});
  const struct {
    std::string typed;  // empty: OK on the folder the chooser opens with
    PressOk how;
    std::string shown;
    bool written;
  } cases[] = {{"", PressOk::kButton, listed, true},
               {typed + "/", PressOk::kEnter, typed, true},
               {holding, PressOk::kDoubleClick, holding, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    testenv::ScriptedPrompter prompter;
    // The first answer settles the mode question; in the third case the second one declines to
    // write into the folder that already holds lib.
    prompter.answers = {plat::IDNO, plat::IDNO};  // folder mode; not into a folder holding "lib"
    ctx.prompter = &prompter;
    ctx.currentFolder = [&] { return listed; };
    CDiaShowDlg* dlg = OpenWith({slide});
    testenv::ChooserSeen seen;
    // Set up before the click, because the click does not return until the dialogs it opens have
    // been answered.
    testenv::AnswerChooser(c.typed, c.shown, c.how, &seen);
    // Answers the name dialog with "Show", which becomes both the name of the list file and the
    // folder of the copies. Returning false marks a dialog as unexpected, and the titles checked
    // below must stay empty.
    testenv::OtherModalsClosed others([](QDialog* d) {
      auto* name = qobject_cast<CGetTextInput*>(d);
      if (!name) return false;
      name->Edit()->setText("Show");
      QTest::keyClick(name->Edit(), Qt::Key_Return);
      return true;
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(dlg, CDiaShowDlg::IDC_WRITE_CD)), Qt::LeftButton);
    ASSERT_TRUE(seen.opened);
    EXPECT_TRUE(others.titles.empty());
    EXPECT_EQ(seen.title, "Select path for dia-CD");
    EXPECT_EQ(seen.line, c.shown);
    EXPECT_EQ(seen.tree, std::vector<std::string>{c.shown});
    // Both the list and the copied picture exist after a written show, and neither does after the
    // refusal.
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(c.shown + "/Show.txt")), c.written);
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(c.shown + "/Show/a.jpg")), c.written);
    ASSERT_FALSE(prompter.asked.empty());
    const std::string& last = prompter.asked.back().text;
    if (c.written)
      EXPECT_EQ(last, "The dia-show has been written to:\n" + c.shown);
    else
      EXPECT_EQ(last, holding + " already holds lib.\nWrite the dia-show into it?");
    EXPECT_TRUE(QDir(QString::fromStdString(system)).isEmpty());
    // Open would return this same dialog in the next round, while the prompter in its context ends
    // with this one, so it has to be gone first.
    dlg->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace

TEST(DiaShowCommand, CellsShowTheFileListsThumbnails) {
  const std::string dir = testenv::TempFolder("diathumbs");
  // The colours lie far apart, so a cell showing the wrong slide's picture cannot pass the
  // comparison below.
  const QColor colours[] = {QColor(220, 40, 40), QColor(40, 200, 60), QColor(50, 60, 210)};
  std::vector<std::string> slides;
  for (int i = 0; i < 3; ++i) {
    QImage img(120, 90, QImage::Format_RGB32);
    img.fill(colours[i]);
    slides.push_back(dir + "/s" + std::to_string(i) + ".png");
    ASSERT_TRUE(img.save(QString::fromStdString(slides.back())));
  }
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CServices services;
  services.settings = &store;
  services.prompter = &prompter;
  CProgramSettings settings;
  auto frame = std::make_unique<CMainFrame>(services, settings);
  ASSERT_TRUE(frame->Create(CAppFolders(testenv::TempFolder("diaprogram"), testenv::TempFolder("diadata"))));
  frame->show();
  OnDiaShowCommand(*frame);
  CDiaShowDlg* dlg = CDiaShowDlg::Instance();
  ASSERT_NE(dlg, nullptr);
  dlg->resize(700, 400);
  dlg->show();
  // The file list's selection dropped on the dialog's list.
  frame->ComputerTree()->SelectPath(dir.c_str());
  CComputerList* pane = frame->ComputerList();
  ASSERT_EQ(pane->List()->ItemCount(), 3);
  pane->SelectAllItems(true);
  QWidget* into = dlg->List()->viewport();
  // The drop position is in global coordinates. The pane passes on its whole selection, so the
  // three slides arrive although one path is named.
  pane->OnDrop(into, into->mapToGlobal(QPoint(5, 5)), slides[0], QSize());
  EXPECT_EQ(dlg->m_Slides, slides);
  // Each cell shows its picture once the worker has made the thumbnails.
  const auto picturePixels = [&](int row) {
    // Counts the pixels in the cell as painted that differ by less than 16 in each channel from
    // the slide's colour, which leaves room for small changes from scaling.
    const QRect r = dlg->List()->visualRect(dlg->List()->model()->index(row, 0));
    const QImage shot = dlg->List()->viewport()->grab().toImage();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        n += std::abs(c.red() - colours[row].red()) < 16 && std::abs(c.green() - colours[row].green()) < 16 &&
             std::abs(c.blue() - colours[row].blue()) < 16;
      }
    return n;
  };
  // Waiting runs the event loop, so finished thumbnails can arrive and be painted. More than 2000
  // matching pixels is about the area of a 52 by 39 picture, too much for a stray line or a frame.
  for (int row = 0; row < 3; ++row)
    EXPECT_TRUE(QTest::qWaitFor([&] { return picturePixels(row) > 2000; }, 20000)) << "slide " << row;
  dlg->close();
  frame->close();
}
