// The camera import's dialogs over libgphoto2's "Directory Browse" camera.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QAbstractButton>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QPushButton>
#include <QLineEdit>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>

#include "editor/browse/CameraPreviews.h"
#include "editor/browse/FolderWatch.h"
#include "editor/browse/ui/PictureChooser.h"
#include "editor/browse/ui/WiaImport.h"
#include "editor/shell/IClock.h"
#include "editor/shell/IStatusPanes.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/PaintedProgressCtrl.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "editor/shell/ui/SelectItem.h"
#include "tests/support/FatDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::set<QRgb> Colours(const QIcon& icon) {
  const QImage image = icon.pixmap(160, 160).toImage();
  std::set<QRgb> out;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) out.insert(image.pixel(x, y));
  return out;
}

// Waits on the chooser's events until the previews of rows are shown.
bool WaitForPreviews(CPictureChooser& dialog, std::set<int> rows) {
  QSignalSpy spy(&dialog, &CPictureChooser::previewShown);
  for (int next = 0;; ++next) {
    while (next < spy.count()) rows.erase(spy.at(next++).at(0).toInt());
    if (rows.empty()) return true;
    if (!spy.wait(60000)) return false;
    --next;
  }
}

// The cell of row as the list shows it.
QImage CellPixels(CPictureChooser& dialog, int row) {
  QListWidget* list = dialog.List();
  const QImage shown = list->viewport()->grab().toImage();
  return shown.copy(list->visualItemRect(list->item(row)));
}

// How many pixels of the picture are the gradient's red end (red high, blue low).
int RedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.red() > 160 && c.blue() < 90 && c.green() < 90;
    }
  return n;
}

// The colours of the middle of a cell's picture square (16 x 16).
std::set<QRgb> MiddleColours(const QImage& cell) {
  std::set<QRgb> out;
  const int x0 = cell.width() / 2 - 8, y0 = CPictureChooser::kSide / 2 - 6;
  for (int y = y0; y < y0 + 16; ++y)
    for (int x = x0; x < x0 + 16; ++x) out.insert(cell.pixel(x, y));
  return out;
}

// The import on a camera port, its only camera taken, erasing declined.
struct Import {
  testenv::RecordingStore settings;
  testenv::ScriptedPrompter prompter;
  CWiaImport::Env env;
  explicit Import(const std::string& port) {
    settings.values[{"Options", "CameraPort"}] = port;
    prompter.answers = {plat::IDNO};
    env.settings = &settings;
    env.prompter = &prompter;
    env.detect = [] { return std::vector<CCameraId>(); };
    env.runSelect = [](CSelectItem& dialog) {
      dialog.show();
      dialog.List()->setCurrentRow(0);
      dialog.accept();
      return dialog.result();
    };
  }
};

// A clock that moves on by step milliseconds at every reading.
struct SteppingClock : IClock {
  uint32_t now = 0, step = 1, reads = 0;
  uint32_t TickCount() override {
    ++reads;
    return now += step;
  }
  void SingleShot(int, std::function<void()>) override {}
};

// Counts the paint events of one widget.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
};

// The main status bar as the import writes it: the texts of pane 7, and
// whether every call came on the thread of the widgets.
struct StatusPanes : IStatusPanes {
  std::vector<std::string> texts;
  bool offThread = false, restored = false;
  void Call() { offThread |= QThread::currentThread() != qApp->thread(); }
  int ClientWidth() const override { return 600; }
  void SetPaneText(int pane, const std::string& text) override {
    Call();
    if (pane == 7 && !text.empty()) texts.push_back(text);
  }
  void SetPaneWidth(int, int) override { Call(); }
  void SetPaneTextColor(int, plat::ColorRef) override { Call(); }
  void EnablePaneProgressBar(int, int64_t, bool) override { Call(); }
  void SetPaneProgress(int, int64_t) override { Call(); }
  void UpdateStatusBar(int, plat::ColorRef) override {
    Call();
    restored = true;
  }
};

void WriteRandom(const std::string& path, size_t size);

// An import from a "Directory Browse" camera on a folder of its own that
// takes the camera and every picture offered; the prompter answers the
// erase question first.
struct ImportRun {
  std::string card, out;
  testenv::RecordingStore settings;
  testenv::ScriptedPrompter prompter;
  CWiaImport::Env env;

  explicit ImportRun(const std::string& name)
      : card(testenv::TempFolder(name + "/card") + "/DCIM/100"), out(testenv::TempFolder(name + "/out")) {
    fs::create_directories(card);
    settings.values[{"Options", "CameraPort"}] = "disk:" + fs::path(card).parent_path().parent_path().string();
    env.settings = &settings;
    env.prompter = &prompter;
    env.detect = [] { return std::vector<CCameraId>(); };
    env.runSelect = [](CSelectItem& dialog) {
      dialog.selected = 0;
      return int(QDialog::Accepted);
    };
    env.runChooser = [](CPictureChooser& dialog) {
      dialog.List()->selectAll();
      dialog.accept();
      return dialog.result();
    };
  }
  void Run(bool erase, const std::string& suffix = "") {
    prompter.answers = {erase ? plat::IDYES : plat::IDNO};
    CWiaImport::Run(env, nullptr, out + suffix, [] {});
  }
  // Pictures P100.JPG, P101.JPG... of size random bytes on the camera.
  void Pictures(int count, size_t size) const {
    for (int i = 0; i < count; ++i) WriteRandom(card + "/P" + std::to_string(100 + i) + ".JPG", size);
  }
  std::vector<std::string> Names(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

void WriteRandom(const std::string& path, size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 12345;
  for (char& b : bytes) b = char((x = x * 1103515245 + 12345) >> 24);
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(WiaImport, ChosenPicturesArriveAndOnlyTheyAreErased) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2", "cmp");
  const std::string card = testenv::TempFolder("wia/card"), out = testenv::TempFolder("wia/out");
  fs::create_directories(card + "/DCIM/100");
  const std::string samples = testenv::CorpusDir() + "/jpeg/camera/exif-samples/";
  for (const char* n : {"Canon_40D.jpg", "Fujifilm_FinePix_E500.jpg", "Nikon_D70.jpg"})
    fs::copy_file(samples + n, card + "/DCIM/100/" + n);
  testenv::RecordingStore settings;
  settings.values[{"Options", "CameraPort"}] = "disk:" + card;
  testenv::ScriptedPrompter prompter;
  prompter.answers = {plat::IDYES};  // erase after the transfer
  std::vector<std::string> cameras, names, title;
  std::vector<size_t> colours;
  std::string selectTitle;
  CWiaImport::Env env;
  env.settings = &settings;
  env.prompter = &prompter;
  env.detect = [] { return std::vector<CCameraId>(); };
  env.runSelect = [&](CSelectItem& dialog) {
    dialog.show();
    for (int i = 0; i < dialog.List()->count(); ++i) cameras.push_back(dialog.List()->item(i)->text().toStdString());
    selectTitle = dialog.windowTitle().toStdString();
    // The whole line shows.
    EXPECT_GE(dialog.List()->viewport()->width(),
              dialog.List()->fontMetrics().horizontalAdvance(dialog.List()->item(0)->text()));
    dialog.List()->setCurrentRow(0);
    dialog.accept();
    return dialog.result();
  };
  bool cancel = false;
  env.runChooser = [&](CPictureChooser& dialog) {
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    title.push_back(dialog.windowTitle().toStdString());
    // The chooser says where the pictures go, before any is copied.
    EXPECT_TRUE(dialog.TargetLine()->isVisible());
    EXPECT_EQ(dialog.TargetLine()->text().toStdString(), KalveroStrings().Format(67227, {out}));
    EXPECT_TRUE(WaitForPreviews(dialog, {0, 1, 2}));
    names.clear();
    colours.clear();
    for (int i = 0; i < dialog.List()->count(); ++i) {
      names.push_back(dialog.List()->item(i)->text().toStdString());
      colours.push_back(Colours(dialog.List()->item(i)->icon()).size());
    }
    if (cancel) {
      dialog.reject();
      return dialog.result();
    }
    dialog.List()->item(0)->setSelected(true);
    dialog.List()->item(2)->setSelected(true);
    dialog.accept();
    return dialog.result();
  };
  int refreshed = 0;
  CWiaImport::Run(env, nullptr, out, [&] { ++refreshed; });
  const std::string label = "Directory Browse (disk:" + card + ")";
  EXPECT_EQ(cameras, std::vector<std::string>{label});
  EXPECT_EQ(selectTitle, KalveroStrings().Get(67216));
  EXPECT_EQ(title, std::vector<std::string>{KalveroStrings().Format(67200, {label})});
  EXPECT_EQ(prompter.asked.at(0).text, KalveroStrings().Get(375));
  ASSERT_EQ(names.size(), 3u);
  // A picture with an EXIF thumbnail shows it; the one without, the picture itself.
  for (size_t i = 0; i < 3; ++i) EXPECT_GT(colours[i], 1u) << names[i];
  // The end names the folder and how many arrived.
  EXPECT_EQ(prompter.asked.back().text, KalveroStrings().Format(67202, {2, 2, out}));
  EXPECT_EQ(refreshed, 1);
  std::vector<std::string> arrived, left;
  for (const auto& e : fs::directory_iterator(out)) arrived.push_back(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(card + "/DCIM/100")) left.push_back(e.path().filename().string());
  std::sort(arrived.begin(), arrived.end());
  EXPECT_EQ(arrived, (std::vector<std::string>{names[0], names[2]}));
  EXPECT_EQ(left, std::vector<std::string>{names[1]});
  for (const std::string& n : arrived)
    EXPECT_EQ(testenv::RunTool({std::string("cmp"), samples + n, out + "/" + n}), 0) << n;

  // Importing the same pictures again: one question, with "No to all".
  fs::copy_file(out + "/" + names[0], card + "/DCIM/100/" + names[0]);
  fs::copy_file(out + "/" + names[2], card + "/DCIM/100/" + names[2]);
  std::vector<std::string> buttons;
  env.runQuestion = [&](QMessageBox& box) {
    buttons.clear();
    for (QAbstractButton* b : box.buttons()) buttons.push_back(b->text().toStdString());
    for (QAbstractButton* b : box.buttons())
      if (b->text().toStdString() == KalveroStrings().Get(67215)) b->click();
  };
  prompter.answers = {plat::IDNO};  // keep them on the camera
  CWiaImport::Run(env, nullptr, out, [&] { ++refreshed; });
  EXPECT_EQ(buttons.size(), 5u);
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), KalveroStrings().Get(67214)), buttons.end());
  // The kept ones are counted and named apart, by their place on the camera.
  EXPECT_EQ(prompter.asked.back().text, KalveroStrings().Format(67202, {0, 2, out}) + "\n\n" +
                                            KalveroStrings().Format(67240, {2}) + "\n/DCIM/100/" + names[0] +
                                            "\n/DCIM/100/" + names[2]);
  int questions = 0;
  env.runQuestion = [&](QMessageBox& box) {
    ++questions;
    for (QAbstractButton* b : box.buttons())
      if (b->text().toStdString() == KalveroStrings().Get(67215)) b->click();
  };
  CWiaImport::Run(env, nullptr, out, [&] { ++refreshed; });
  EXPECT_EQ(questions, 1);

  // Cancel in the chooser: nothing written, the file list refreshed.
  cancel = true;
  prompter.answers = {plat::IDYES};
  fs::remove_all(out);
  fs::create_directories(out);
  CWiaImport::Run(env, nullptr, out, [&] { ++refreshed; });
  EXPECT_EQ(refreshed, 2);  // not after the runs in which nothing arrived
  EXPECT_TRUE(fs::is_empty(out));
  EXPECT_EQ(names.size(), 3u);  // the two put back on the card, and the one left
}

// The chooser opens before any preview is fetched and answers input while
// one is; previews fill in, those in view first (again after a scroll), a
// picture without one fetched once and shown reduced, one that can't be
// read with the "cannot be read" picture.
TEST(WiaImport, ChooserOpensAtOnceAndFillsThePicturesInViewFirst) {
  KALVERO_REQUIRE_TOOL("gphoto2", testenv::tools::kMagick);
  const std::string card = testenv::TempFolder("wia/many"), out = testenv::TempFolder("wia/many-out");
  const std::string folder = card + "/DCIM/100";
  fs::remove_all(card + "/DCIM");
  fs::create_directories(folder);
  // No EXIF thumbnail: the preview comes from the picture itself.
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "1280x960", "gradient:red-blue", "-quality", "90",
                              folder + "/P0000.JPG"}),
            0);
  constexpr int kCount = 48;
  for (int i = 1; i < kCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.JPG", i);
    fs::copy_file(folder + "/P0000.JPG", folder + "/" + name);
  }
  std::ofstream(folder + "/P0047.JPG", std::ios::trunc) << "not a picture";
  Import run("disk:" + card);
  CWiaImport::Env& env = run.env;
  std::mutex lock;
  std::vector<int> fetched;  // rows in the order their fetch began
  std::promise<void> gate;   // holds the first fetch
  std::shared_future<void> opened = gate.get_future().share();
  std::promise<void> began;  // the first fetch waits at the gate
  env.runChooser = [&](CPictureChooser& dialog) {
    struct Release {
      std::promise<void>& gate;
      ~Release() {
        try {
          gate.set_value();
        } catch (const std::future_error&) {
        }
      }
    } release{gate};
    QListWidget* list = dialog.List();
    // Every name is there before the first preview.
    EXPECT_EQ(list->count(), kCount);
    EXPECT_EQ(list->item(kCount - 1)->text().toStdString(), "P0047.JPG");
    EXPECT_NE(dialog.Previews(), nullptr);
    if (!dialog.Previews()) return int(QDialog::Rejected);
    dialog.Previews()->beforeFetch = [&](int row) {
      bool first;
      {
        std::lock_guard<std::mutex> l(lock);
        first = fetched.empty();
        fetched.push_back(row);
      }
      if (!first) return;
      began.set_value();
      opened.wait_for(std::chrono::seconds(60));
    };
    dialog.resize(700, 480);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const std::vector<int> top = dialog.RowsInView();
    EXPECT_FALSE(top.empty());
    EXPECT_LT(top.size(), size_t(kCount) - 8);
    // Nothing was fetched before the window showed: its cells are empty.
    EXPECT_EQ(RedPixels(CellPixels(dialog, 0)), 0);
    EXPECT_EQ(MiddleColours(CellPixels(dialog, 0)).size(), 1u);
    // While the first fetch is held, the window scrolls and takes a click.
    EXPECT_EQ(began.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const std::vector<int> bottom = dialog.RowsInView();
    EXPECT_EQ(bottom.back(), kCount - 1);
    EXPECT_GT(bottom.front(), top.back());
    const QRect cell = list->visualItemRect(list->item(bottom.back()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(list->item(bottom.back())->isSelected());
    gate.set_value();
    EXPECT_TRUE(WaitForPreviews(dialog, std::set<int>(bottom.begin(), bottom.end())));
    {
      std::lock_guard<std::mutex> l(lock);
      // The first fetch was a row in view then; the next ones the rows in view after the scroll.
      EXPECT_EQ(fetched.front(), top.front());
      std::vector<int> next(fetched.begin() + 1, fetched.begin() + std::min(fetched.size(), bottom.size() + 1));
      std::sort(next.begin(), next.end());
      EXPECT_EQ(next, bottom);
    }
    // The pictures show reduced in their cells; the unreadable one does not.
    const int shownRow = bottom.size() > 1 ? bottom[bottom.size() - 2] : bottom.front();
    EXPECT_GT(RedPixels(CellPixels(dialog, shownRow)), 200) << shownRow;
    EXPECT_GT(MiddleColours(CellPixels(dialog, kCount - 1)).size(), 1u);
    dialog.reject();
    return dialog.result();
  };
  int refreshed = 0;
  CWiaImport::Run(env, nullptr, out, [&] { ++refreshed; });
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(fs::is_empty(out));
}

// A "disk:" port to a folder that is not there: the camera is not offered
// and the import says so first, naming the port, before any question.
TEST(WiaImport, ADiskPortToAMissingFolderIsNamedFirst) {
  KALVERO_REQUIRE_TOOL("gphoto2");
  const std::string port = "disk:" + testenv::TempFolder("wia/missing") + "/missing";
  Import run(port);
  CWiaImport::Env& env = run.env;
  testenv::ScriptedPrompter& prompter = run.prompter;
  int selects = 0, choosers = 0;
  env.runSelect = [&](CSelectItem& dialog) { return ++selects, dialog.result(); };
  env.runChooser = [&](CPictureChooser& dialog) { return ++choosers, dialog.result(); };
  CWiaImport::Run(env, nullptr, testenv::TempFolder("wia/missing-out"), nullptr);
  EXPECT_EQ(selects, 0);
  EXPECT_EQ(choosers, 0);
  ASSERT_EQ(prompter.asked.size(), 1u);  // the word alone, no erase question
  EXPECT_EQ(prompter.asked[0].text, "No camera answers on " + port + ".");
}

// The box names the run and its steps; Cancel counts until the erase begins
// and is disabled while the camera erases.
TEST(WiaImport, ProgressBoxSaysWhatRunsAndCancelBeforeTheEraseKeepsTheOriginals) {
  KALVERO_REQUIRE_CORPUS();
  const std::string samples = testenv::CorpusDir() + "/jpeg/camera/exif-samples/";
  const std::vector<std::string> pictures{"Canon_40D.jpg", "Fujifilm_FinePix_E500.jpg", "Nikon_D70.jpg"};
  ImportRun run("wia-steps");
  struct Shown {
    std::string text;
    bool cancel;
  };
  std::vector<Shown> shown;
  std::string title;
  bool titleBar = false, cancelWhileWriting = false;
  run.env.watchProgress = [&](ProgressDialog& box) {
    title = box.windowTitle().toStdString();
    titleBar = box.windowFlags().testFlag(Qt::WindowTitleHint) &&
               !box.windowFlags().testFlag(Qt::WindowCloseButtonHint) &&
               box.width() > box.fontMetrics().horizontalAdvance(box.windowTitle());
    QObject::connect(box.TextLine(), &QLineEdit::textChanged, &box, [&](const QString& t) {
      shown.push_back({t.toStdString(), box.CancelButton()->isEnabled()});
      // Pressed as a user would, from the event loop.
      if (cancelWhileWriting && t.toStdString() == KalveroStrings().Get(67241))
        QMetaObject::invokeMethod(box.CancelButton(), "click", Qt::QueuedConnection);
    });
  };
  const std::string writing = KalveroStrings().Get(67241), erasing = KalveroStrings().Get(67242);
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel while writing" : "to the end");
    for (const std::string& n : pictures)
      fs::copy_file(samples + n, run.card + "/" + n, fs::copy_options::overwrite_existing);
    fs::remove_all(run.out);
    fs::create_directories(run.out);
    shown.clear();
    cancelWhileWriting = cancel;
    StatusPanes panes;
    run.env.status = &panes;
    run.Run(true);
    // The status bar names the pictures as they come (at most ten a second:
    // some, in order, and the last), from the widgets' thread.
    EXPECT_FALSE(panes.offThread);
    std::vector<std::string> named;
    for (const std::string& n : pictures) named.push_back(KalveroStrings().Get(122) + ": " + n);
    ASSERT_FALSE(panes.texts.empty());
    EXPECT_EQ(panes.texts.back(), named.back());
    size_t inOrder = 0;
    for (const std::string& n : named) inOrder += inOrder < panes.texts.size() && panes.texts[inOrder] == n;
    EXPECT_EQ(inOrder, panes.texts.size());
    EXPECT_TRUE(panes.restored);
    EXPECT_EQ(title, KalveroStrings().Get(122));
    EXPECT_TRUE(titleBar);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(run.Names(run.out), pictures);
    const std::string arrived = KalveroStrings().Format(67202, {3, 3, run.out});
    if (!cancel) {
      EXPECT_EQ(shown[shown.size() - 2].text, writing);
      EXPECT_TRUE(shown[shown.size() - 2].cancel);
      EXPECT_EQ(shown.back().text, erasing);
      EXPECT_FALSE(shown.back().cancel);
      EXPECT_TRUE(fs::is_empty(run.card));
      EXPECT_EQ(run.prompter.asked.back().text, arrived);
    } else {
      EXPECT_EQ(shown.back().text, writing);
      EXPECT_EQ(run.Names(run.card), pictures);  // nothing erased
      EXPECT_EQ(run.prompter.asked.back().text, arrived + "\n\n" + KalveroStrings().Get(67243));
    }
  }
}

// While pictures arrive the box repaints at the pace of the clock, at most
// once per 33 ms of it, whatever the number of steps the camera reports.
TEST(WiaImport, TheProgressBoxRepaintsAtTheClocksPace) {
  ImportRun run("wia-pace");
  run.Pictures(12, 3 << 20);
  SteppingClock clock;
  run.env.clock = &clock;
  PaintCounter counter;
  run.env.watchProgress = [&](ProgressDialog& box) {
    QApplication::processEvents();  // the first paint of the box
    box.Bar()->installEventFilter(&counter);
  };
  struct Case {
    uint32_t step;
    const char* what;
  };
  for (const Case k : {Case{100, "a slow camera: every step shows"}, Case{1, "a fast one: one in 33"}}) {
    SCOPED_TRACE(k.what);
    fs::remove_all(run.out);
    fs::create_directories(run.out);
    clock.step = k.step;
    clock.reads = 0;
    counter.paints = 0;
    run.Run(false);
    EXPECT_EQ(run.Names(run.out).size(), 12u);
    ASSERT_GE(clock.reads, 24u);  // at least two steps a picture
    // Each shown step paints the bar twice (the new position, the repaint of
    // ProgressDialog); a few more for the box itself.
    const uint32_t shownSteps = k.step >= 33 ? clock.reads : clock.reads / 33 + 1;
    EXPECT_LE(uint32_t(counter.paints), 2 * shownSteps + 8) << clock.reads << " steps";
    EXPECT_GE(uint32_t(counter.paints), k.step >= 33 ? clock.reads : 1) << clock.reads << " steps";
  }
}

namespace {
// A stepping clock whose readings on the run's thread can act on the
// widgets first, waiting until they have.
struct ActingClock : SteppingClock {
  std::function<void(uint32_t read)> act;
  uint32_t TickCount() override {
    const uint32_t now = SteppingClock::TickCount();
    if (act && QThread::currentThread() != qApp->thread()) act(reads);
    return now;
  }
};

// How much of the bar is filled, 0 to 1, as painted on its middle row.
double BarFill(QWidget* bar) {
  const QImage image = bar->grab().toImage();
  const int y = image.height() / 2;
  const QRgb empty = image.pixel(image.width() - 1, y);
  int filled = 0;
  for (int x = 0; x < image.width(); ++x) filled += image.pixel(x, y) != empty;
  return double(filled) / image.width();
}
}  // namespace

// Cancel pressed while a picture arrives stops the run there: the pictures
// before it are whole in the folder, the one arriving and those after stay
// on the camera only.
TEST(WiaImport, CancelWhileAPictureArrivesStopsTheRunThere) {
  KALVERO_REQUIRE_TOOL("gphoto2");
  ImportRun run("wia-cancel");
  std::vector<std::string> pictures;
  for (int i = 0; i < 4; ++i) {
    pictures.push_back("P" + std::to_string(100 + i) + ".JPG");
    WriteRandom(run.card + "/" + pictures.back(), 3 << 20);
  }
  ActingClock clock;
  clock.step = 100;  // every step shows
  run.env.clock = &clock;
  ProgressDialog* box = nullptr;
  run.env.watchProgress = [&](ProgressDialog& b) { box = &b; };
  // Cancel at the second step of the run, as a user would click it; at the
  // next step the box has shown what came before.
  clock.act = [&](uint32_t read) {
    if (read == 2)
      QMetaObject::invokeMethod(box, [&] { box->CancelButton()->click(); }, Qt::BlockingQueuedConnection);
    if (read == 3) QMetaObject::invokeMethod(box, [] {}, Qt::BlockingQueuedConnection);
  };
  run.Run(false);
  const std::vector<std::string> arrived = run.Names(run.out);
  EXPECT_LT(arrived.size(), 2u);
  for (const std::string& n : arrived)
    EXPECT_EQ(testenv::ReadBytes(run.out + "/" + n), testenv::ReadBytes(run.card + "/" + n)) << n;
  EXPECT_EQ(run.Names(run.card), pictures);
}

// The box's bar counts the pictures: when a picture's name shows, the bar
// has passed the pictures before it.
TEST(WiaImport, TheBarCountsThePicturesThatArrived) {
  KALVERO_REQUIRE_TOOL("gphoto2");
  ImportRun run("wia-bar");
  constexpr int kPictures = 4;
  run.Pictures(kPictures, 1 << 20);
  SteppingClock clock;
  clock.step = 100;  // every step shows
  run.env.clock = &clock;
  std::vector<std::pair<std::string, double>> shown;  // a name as it shows, and the bar then
  run.env.watchProgress = [&](ProgressDialog& box) {
    QObject::connect(box.TextLine(), &QLineEdit::textChanged, &box,
                     [&](const QString& t) { shown.push_back({t.toStdString(), BarFill(box.Bar())}); });
  };
  run.Run(false);
  EXPECT_EQ(run.Names(run.out).size(), size_t(kPictures));
  ASSERT_EQ(shown.size(), size_t(kPictures));
  for (int i = 0; i < kPictures; ++i) {
    // The name shows before its own steps: the bar is where the one before left it.
    EXPECT_GE(shown[size_t(i)].second, (i - 1.0) / kPictures - 0.03) << shown[size_t(i)].first;
    EXPECT_LE(shown[size_t(i)].second, double(i) / kPictures + 0.03) << shown[size_t(i)].first;
  }
}

// A preview longer than the cell one way only (a panorama, a tall crop)
// shows whole, reduced to the cell: both its ends are in the cell.
TEST(WiaImport, APanoramasPreviewShowsWholeInItsCell) {
  const struct {
    QSize size;
    const char* what;
  } cases[] = {{{640, 80}, "wide"}, {{80, 640}, "tall"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Red at one end, blue at the other, grey between.
    QImage preview(c.size, QImage::Format_RGB32);
    preview.fill(Qt::gray);
    const bool wide = c.size.width() > c.size.height();
    const QRect end = wide ? QRect(0, 0, 40, c.size.height()) : QRect(0, 0, c.size.width(), 40);
    QPainter(&preview).fillRect(end, Qt::red);
    QPainter(&preview).fillRect(end.translated(wide ? c.size.width() - 40 : 0, wide ? 0 : c.size.height() - 40), Qt::blue);
    CPictureChooser dialog("Camera (usb:)");
    dialog.AddPicture("P0001.JPG", QImage());
    dialog.SetPreview(0, preview);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage cell = CellPixels(dialog, 0);
    int red = 0, blue = 0;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x) {
        const QColor p = cell.pixelColor(x, y);
        red += p.red() > 200 && p.green() < 60 && p.blue() < 60;
        blue += p.blue() > 200 && p.red() < 60 && p.green() < 60;
      }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
  }
}

// Cancel pressed while a picture is being copied: the run stops there, the
// pictures before it arrived whole, the one cut off leaves nothing, and the
// summary says the import was cancelled and how many were not copied. The
// target is given with a trailing "/", which the summary does not show.
TEST(WiaImport, CancelDuringTheCopyStopsTheRunAndTheSummarySaysSo) {
  KALVERO_REQUIRE_TOOL("cmp");
  ImportRun run("wia-cancel-summary");
  constexpr int kCount = 12;
  run.Pictures(kCount, 1 << 20);
  // The clock the run reads as pictures arrive presses Cancel at its 24th
  // reading (in the second or third picture) and waits until the box took it.
  ActingClock clock;
  clock.step = 100;
  run.env.clock = &clock;
  ProgressDialog* box = nullptr;
  run.env.watchProgress = [&](ProgressDialog& b) { box = &b; };
  clock.act = [&](uint32_t read) {
    if (read == 24) QMetaObject::invokeMethod(box->CancelButton(), "click", Qt::BlockingQueuedConnection);
  };
  run.Run(false, "/");
  ASSERT_GE(clock.reads, 24u);
  const std::vector<std::string> arrived = run.Names(run.out);
  const int k = int(arrived.size());
  ASSERT_GE(k, 1);
  ASSERT_LT(k, kCount) << "Cancel did nothing";
  // The first k in the camera's order, each whole; no temporary left.
  for (int i = 0; i < k; ++i) {
    const std::string name = "P" + std::to_string(100 + i) + ".JPG";
    EXPECT_EQ(arrived[size_t(i)], name);
    EXPECT_EQ(testenv::RunTool({std::string("cmp"), run.card + "/" + name, run.out + "/" + name}), 0) << name;
  }
  EXPECT_EQ(run.prompter.asked.back().text,
            std::to_string(k) + " of 12 pictures arrived in " + run.out + ".\n\nThe import was cancelled: " +
                std::to_string(kCount - k) + " of the 12 chosen pictures were not copied.");
}

// With German chosen, the import's boxes and dialogs are German.
TEST(WiaImport, TheImportSpeaksTheChosenLanguage) {
  ImportRun run("wia-german");
  run.Pictures(2, 1 << 16);
  WriteRandom(run.out + "/P101.JPG", 10);
  struct Language {
    Language() { SelectToolbarLanguage(7); }
    ~Language() { SelectToolbarLanguage(9); }
  } german;
  std::string selectTitle, chooserTitle, target, boxTitle, question;
  std::vector<std::string> buttons, selectButtons;
  QString boxCancel;
  run.env.runSelect = [&](CSelectItem& dialog) {
    dialog.show();
    selectTitle = dialog.windowTitle().toStdString();
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->isVisible()) selectButtons.push_back(b->text().toStdString());
    dialog.List()->setCurrentRow(0);
    dialog.accept();
    return dialog.result();
  };
  run.env.runChooser = [&](CPictureChooser& dialog) {
    chooserTitle = dialog.windowTitle().toStdString();
    target = dialog.TargetLine()->text().toStdString();
    dialog.List()->selectAll();
    dialog.accept();
    return dialog.result();
  };
  run.env.watchProgress = [&](ProgressDialog& box) {
    boxTitle = box.windowTitle().toStdString();
    boxCancel = box.CancelButton()->isVisible() ? box.CancelButton()->text() : QString();
  };
  run.env.runQuestion = [&](QMessageBox& box) {
    question = box.text().toStdString();
    for (QAbstractButton* b : box.buttons()) buttons.push_back(b->text().toStdString());
    for (QAbstractButton* b : box.buttons())
      if (b->text() == QStringLiteral("Nein, keine")) b->click();
  };
  run.Run(false);
  const std::string card = fs::path(run.card).parent_path().parent_path().string();
  EXPECT_EQ(selectTitle, "Kamera wählen");
  EXPECT_EQ(chooserTitle, "Bilder auf Directory Browse (disk:" + card + ")");
  EXPECT_EQ(target, "Die gewählten Bilder werden nach " + run.out + " kopiert");
  EXPECT_EQ(selectButtons, (std::vector<std::string>{"OK", "Abbrechen"}));
  EXPECT_EQ(boxTitle, "Kopieren von der Kamera auf den Computer");
  EXPECT_EQ(boxCancel.toStdString(), "Abbrechen");
  EXPECT_EQ(question, "Die Datei <P101.JPG> ist im Ordner:\n<" + run.out + ">\nschon vorhanden.\nWollen Sie sie überschreiben ?");
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Ja, alle"), buttons.end());
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Nein, keine"), buttons.end());
  ASSERT_EQ(run.prompter.asked.size(), 2u);
  EXPECT_EQ(run.prompter.asked[0].text, "Bilder nach erfolgreicher Übertragung von der Kamera löschen ?");
  EXPECT_EQ(run.prompter.asked[1].text,
            "1 von 2 Bildern sind in " + run.out + " angekommen.\n\nSchon im Ordner und behalten (1):\n/DCIM/100/P101.JPG");
}

// A list that shows the target folder is not refreshed while pictures
// arrive (its thumbnails would be decoded beside the copy), and is once the
// run ends, with every picture.
TEST(WiaImport, AListShowingTheFolderLooksOnceTheRunEnds) {
  ImportRun run("wia-watch");
  constexpr int kCount = 12;
  run.Pictures(kCount, 1 << 18);
  SteppingClock clock;
  clock.step = 100;  // every step shows
  run.env.clock = &clock;
  CFolderWatch watch;
  watch.Watch(run.out, {});
  // The pictures in the folder at each change the list saw, 1000 more while
  // the progress box showed.
  std::vector<size_t> seen;
  ProgressDialog* shown = nullptr;
  bool looked = false;
  QObject::connect(&watch, &CFolderWatch::Changed, [&] {
    seen.push_back(run.Names(run.out).size() + (shown && shown->isVisible() ? 1000 : 0));
  });
  run.env.watchProgress = [&](ProgressDialog& box) {
    shown = &box;
    QObject::connect(box.TextLine(), &QLineEdit::textChanged, &box, [&](const QString& t) {
      // Shown once the fourth picture began: three or more are in the
      // folder; the list's timer ends now.
      if (t == QStringLiteral("P103.JPG") && !looked) {
        looked = true;
        watch.Check();
      }
    });
  };
  run.Run(false);
  shown = nullptr;
  EXPECT_TRUE(looked);
  EXPECT_EQ(seen, std::vector<size_t>{size_t(kCount)});
}

// A card whose file counter began again holds DUP.JPG in two folders: the
// chooser tells them apart, both arrive (the second as DUP_1.JPG, said in
// the summary) with Return on every question, only a file that was in the
// folder before is asked about, and the summary counts the folder's files.
TEST(WiaImport, TwoPicturesOfOneNameBothArrive) {
  KALVERO_REQUIRE_TOOL("gphoto2");
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before);
    ImportRun run(before ? "wia-dup-before" : "wia-dup");
    const std::string root = fs::path(run.card).parent_path().parent_path().string();
    const std::string second = root + "/DCIM/102";
    fs::create_directories(second);
    run.Pictures(3, 1 << 12);
    WriteRandom(run.card + "/DUP.JPG", 5000);
    WriteRandom(second + "/DUP.JPG", 7000);
    WriteRandom(second + "/P200.JPG", 3000);
    if (before) WriteRandom(run.out + "/DUP.JPG", 10);
    // The camera's order: the first DUP.JPG keeps its name.
    std::vector<CCameraImport::Picture> listed;
    ASSERT_TRUE(CCameraImport({"Directory Browse", "disk:" + root}).ListPictures(listed));
    ASSERT_EQ(listed.size(), 6u);
    std::vector<std::string> dups;
    for (const CCameraImport::Picture& p : listed)
      if (p.name == "DUP.JPG") dups.push_back(p.folder + "/DUP.JPG");
    ASSERT_EQ(dups.size(), 2u);
    const auto size = [](const std::string& where) { return where.find("/100/") != std::string::npos ? 5000u : 7000u; };
    std::vector<std::string> captions, tips;
    run.env.runChooser = [&](CPictureChooser& dialog) {
      for (int i = 0; i < dialog.List()->count(); ++i) {
        captions.push_back(dialog.List()->item(i)->text().toStdString());
        tips.push_back(dialog.List()->item(i)->toolTip().toStdString());
      }
      dialog.List()->selectAll();
      dialog.accept();
      return dialog.result();
    };
    // Return on every question: its default button.
    std::vector<std::string> questions;
    run.env.runQuestion = [&](QMessageBox& box) {
      questions.push_back(box.text().toStdString());
      box.defaultButton()->click();
    };
    run.Run(true);
    // The two are told apart by their folders; the others by name alone.
    ASSERT_EQ(captions.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
      EXPECT_EQ(tips[i], listed[i].folder + "/" + listed[i].name);
      EXPECT_EQ(captions[i], listed[i].name == "DUP.JPG"
                                 ? fs::path(listed[i].folder).filename().string() + "/DUP.JPG"
                                 : listed[i].name);
    }
    // Asked only about the file that was there before.
    EXPECT_EQ(questions, before ? std::vector<std::string>{KalveroStrings().Format(IDS_CONFIRM_OVERWRITE,
                                                                                   {"DUP.JPG", run.out})}
                                : std::vector<std::string>{});
    const std::vector<std::string> names = run.Names(run.out);
    EXPECT_EQ(names, (std::vector<std::string>{"DUP.JPG", "DUP_1.JPG", "P100.JPG", "P101.JPG", "P102.JPG", "P200.JPG"}));
    EXPECT_EQ(testenv::ReadBytes(run.out + "/DUP.JPG").size(), size(dups[0]));
    EXPECT_EQ(testenv::ReadBytes(run.out + "/DUP_1.JPG").size(), size(dups[1]));
    // The summary counts what is in the folder and names the renamed one.
    ASSERT_FALSE(run.prompter.asked.empty());
    EXPECT_EQ(run.prompter.asked.back().text, KalveroStrings().Format(67202, {int(names.size()), 6, run.out}) + "\n\n" +
                                                   KalveroStrings().Format(67250, {1}) + "\n" +
                                                   KalveroStrings().Format(67251, {dups[1], "DUP_1.JPG"}));
    // Every original was erased, as each copy is whole.
    EXPECT_TRUE(fs::is_empty(run.card));
    EXPECT_TRUE(fs::is_empty(second));
  }
}

// DUP.JPG in three camera folders, the target holding the user's own
// DUP.JPG: No to the one question keeps the user's file, and no later
// picture of that name is asked about (Return would have replaced it):
// each arrives under a name of its own, and the summary names every
// picture by its camera folder. The same onto a FAT card, which ignores case.
TEST(WiaImport, AKeptNameIsAskedAboutOnceAndLaterPicturesOfItArriveRenamed) {
  KALVERO_REQUIRE_TOOL("gphoto2");
  testenv::FatDisk disk("wia-kept-fat");
  for (const bool fat : {false, true}) {
    SCOPED_TRACE(fat ? "FAT" : "ext4");
    if (fat) KALVERO_REQUIRE_FAT(disk);
    ImportRun run(fat ? "wia-kept-on-fat" : "wia-kept");
    if (fat) run.out = disk.Path();
    const std::string root = fs::path(run.card).parent_path().parent_path().string();
    for (const char* folder : {"101", "102"}) fs::create_directories(root + "/DCIM/" + folder);
    WriteRandom(run.card + "/DUP.JPG", 5000);
    WriteRandom(root + "/DCIM/101/DUP.JPG", 6000);
    WriteRandom(root + "/DCIM/102/DUP.JPG", 7000);
    WriteRandom(root + "/DCIM/102/P200.JPG", 3000);
    // The user's own; on FAT under another case, which is the same name there.
    const std::vector<uint8_t> own = {'o', 'w', 'n'};
    ASSERT_TRUE(testenv::WriteBytes(run.out + (fat ? "/dup.jpg" : "/DUP.JPG"), own));
    std::vector<std::string> questions;
    run.env.runQuestion = [&](QMessageBox& box) {
      questions.push_back(box.text().toStdString());
      if (questions.size() == 1)
        box.button(QMessageBox::No)->click();
      else
        box.defaultButton()->click();  // Return
    };
    run.Run(false);
    EXPECT_EQ(questions, std::vector<std::string>{KalveroStrings().Format(IDS_CONFIRM_OVERWRITE, {"DUP.JPG", run.out})});
    EXPECT_EQ(testenv::ReadBytes(run.out + "/DUP.JPG"), own);
    EXPECT_EQ(testenv::ReadBytes(run.out + "/DUP_1.JPG"), testenv::ReadBytes(root + "/DCIM/101/DUP.JPG"));
    EXPECT_EQ(testenv::ReadBytes(run.out + "/DUP_2.JPG"), testenv::ReadBytes(root + "/DCIM/102/DUP.JPG"));
    EXPECT_EQ(testenv::ReadBytes(run.out + "/P200.JPG"), testenv::ReadBytes(root + "/DCIM/102/P200.JPG"));
    EXPECT_EQ(run.Names(run.out).size(), 4u);
    const plat::StringTable& s = KalveroStrings();
    EXPECT_EQ(run.prompter.asked.empty() ? std::string() : run.prompter.asked.back().text,
              s.Format(67202, {3, 4, run.out}) + "\n\n" + s.Format(67250, {2}) + "\n" +
                  s.Format(67251, {"/DCIM/101/DUP.JPG", "DUP_1.JPG"}) + "\n" +
                  s.Format(67251, {"/DCIM/102/DUP.JPG", "DUP_2.JPG"}) + "\n\n" + s.Format(67240, {1}) +
                  "\n/DCIM/100/DUP.JPG");
  }
}
