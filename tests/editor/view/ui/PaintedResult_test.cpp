// Every command that changes the image, run in the real main window as its
// menu item runs it (dialogs answered with OK, inputs given as a user
// would), at fit and at 100 %: what the view's viewport shows on the screen
// (and paints when grabbed) must be the document's pixels, the status
// bar's size pane the document's size, the histogram pane its counts, also
// after Undo and Redo.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "editor/shell/AppFolders.h"
#include "editor/shell/CommandTable.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/ui/MainStatusBar.h"
#include "editor/tools_retouch/ToolRegistry.h"
#include "editor/tools_tone/ui/Histogramm.h"
#include "editor/view/ChildView.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ViewEvents.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFitScreen = 32878, kZoom11 = 517, kUndo = 32881, kRedo = 32882;

// Commands of the Image, Transform and Effects menus not run here, and why.
const std::map<int, const char*> kLeftOut = {
    {32931, "touch-up: a modeless tool, its changes come from the mouse"},
    {32972, "measuring (Extras): a modeless tool, its changes come from the mouse"},
    {33115, "marker (Extras): a modeless tool, its changes come from the mouse"},
    {33284, "macros: needs a stored macro"},
    {32936, "hot pixels: needs a defined pixel map"},
    {33270, "print-service formats: edits the provider list, not the image"},
    {33252, "after-crop size: a setting, not the image"},
    {32960, "mix images: needs two pictures selected in the file list"},
    {33037, "mask image: needs a mask picture in its folder (OK with none stays open and says so)"},
};

bool LeftOut(int id) {
  if (kLeftOut.count(id)) return true;
  if (id >= 535 && id <= 554) return true;  // stuck-pixel files: none is defined
  if (id >= 32781 && id <= 32821) return true;  // print-service formats: none is defined
  return false;
}

// Clicks a dialog's OK (its default button, else accept()); an empty text
// box gets a word first, as a dialog that needs a text would refuse OK.
void PressOk(QDialog& dlg) {
  for (QTextEdit* edit : dlg.findChildren<QTextEdit*>())
    if (edit->isVisible() && !edit->isReadOnly() && edit->toPlainText().isEmpty()) edit->setPlainText("Kalvero");
  for (QPushButton* b : dlg.findChildren<QPushButton*>()) {
    const QString t = b->text().remove(u'&');
    if (b->isVisible() && b->isEnabled() && (t == QStringLiteral("OK") || t == QStringLiteral("Ok"))) {
      b->click();
      return;
    }
  }
  dlg.accept();
}

// Answers every modal dialog with OK until stopped; then runs the input
// steps one after another, each from the event loop the previous one
// waits in (a step may block in a tracker).
class Answerer {
 public:
  Answerer(QWidget* viewport, std::deque<std::function<void()>> steps) : state_(std::make_shared<State>()) {
    state_->viewport = viewport;
    state_->steps = std::move(steps);
    QTimer::singleShot(10, [s = state_] { Tick(s); });
  }
  ~Answerer() { state_->stopped = true; }
  bool StepsDone() const { return state_->steps.empty(); }
  // The command still waited for input when all was given: Esc was sent.
  bool Stuck() const { return state_->stuck; }

 private:
  struct State {
    bool stopped = false;
    bool stuck = false;
    int idle = 0;
    int presses = 0;
    QDialog* dialog = nullptr;
    QWidget* viewport = nullptr;
    std::deque<std::function<void()>> steps;
  };
  static void Tick(std::shared_ptr<State> s) {
    if (s->stopped) return;
    QTimer::singleShot(10, [s] { Tick(s); });
    if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      // A dialog that keeps refusing OK is cancelled, and the case fails.
      s->presses = dlg == s->dialog ? s->presses + 1 : 0;
      s->dialog = dlg;
      if (s->presses == 50) {
        s->stuck = true;
        dlg->reject();
      } else {
        PressOk(*dlg);
      }
      return;
    }
    if (s->steps.empty()) {
      // Still in a loop of its own long after the last input: cancel it.
      if (++s->idle == 300) {
        s->stuck = true;
        testenv::Key(s->viewport, Qt::Key_Escape);
      }
      return;
    }
    std::function<void()> step = std::move(s->steps.front());
    s->steps.pop_front();
    step();
  }
  std::shared_ptr<State> state_;
};

struct PaintedFixture : ::testing::Test {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  testenv::ScriptedChooser chooser;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CMainFrame> frame;
  std::string dir, photo;

  void SetUp() override {
    // Without the corpus photo the test is skipped (failed when strict) and
    // nothing is made; TearDown then finds no frame.
    const std::string corpus = testenv::CorpusDir();
    const std::string source = corpus + "/jpeg/camera/exif-samples/DSCN0021.jpg";
    if (corpus.empty() || !fs::is_regular_file(source))
      KALVERO_SKIP(testenv::SkipKind::kCorpus) << "photo " << source;
    dir = testenv::TempFolder(std::string("painted-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir + "/program");
    fs::create_directories(dir + "/data");
    photo = dir + "/photo.jpg";
    fs::copy_file(source, photo);
    services.settings = &store;
    services.prompter = &prompter;
    services.files = &chooser;
    frame = std::make_unique<CMainFrame>(services, settings);
    ASSERT_TRUE(frame->Create(CAppFolders(dir + "/program", dir + "/data")));
    frame->resize(760, 560);  // a client smaller than the photo
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  void TearDown() override {
    if (!frame) return;
    if (frame->ActiveView()) frame->ActiveView()->m_Modified = false;
    frame->close();
  }
  CChildView& View() { return *frame->ActiveView(); }
  CChildViewWidget& Widget() { return *qobject_cast<CChildViewWidget*>(frame->ViewWidget()); }
  QWidget* Viewport() { return Widget().viewport(); }

  // The menu's way: the action, enabled by the command rules.
  bool Run(int id) {
    frame->UpdateCommandUI();
    QAction* action = frame->Action(id);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    QApplication::processEvents();
    return true;
  }
};

// The document's pixels, top row first.
QImage DocumentPicture(const CDib& dib) {
  QImage out(dib.Width(), dib.Lines(), QImage::Format_RGB32);
  rastel::PixelRows rows;
  if (!rastel::GetRows(dib, 24, rows)) return {};
  for (int y = 0; y < dib.Lines(); ++y) {
    const uint8_t* p = rows.Row(y);
    for (int x = 0; x < dib.Width(); ++x, p += 3) out.setPixel(x, y, qRgb(p[2], p[1], p[0]));
  }
  return out;
}

struct Difference {
  double mean = 0;  // per channel
  int max = 0;
  int pixels = 0;
};

// The viewport's grab against the document as the view paints it: the
// image scaled by the zoom (reduced by the library's Shrink below 1)
// placed at the centring offset less the scroll position. Only the part
// showing the image counts.
Difference CompareWithDocument(const QImage& shot, const CChildView& view) {
  Difference d;
  const CDib& dib = view.m_Dib;
  const double z = view.m_Zoom;
  const int w = int(dib.Width() * z + 0.5), h = int(dib.Lines() * z + 0.5);
  QImage expected;
  if (z < 1.0) {
    // The view's documented scaler for zooms below 1.
    CDib24Work ops;
    std::unique_ptr<CDib> small = ops.Shrink(const_cast<CDib&>(dib), w, h, 0);
    if (small) expected = DocumentPicture(*small);
  } else {
    expected = DocumentPicture(dib);
    if (z != 1.0) expected = expected.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (expected.size() != QSize(w, h)) return d;
  const plat::Point off = view.CentringOffset(), scroll = view.ScrollPos();
  long long sum = 0;
  for (int y = 0; y < shot.height(); ++y) {
    const int ey = y - off.y + scroll.y;
    if (ey < 0 || ey >= h) continue;
    for (int x = 0; x < shot.width(); ++x) {
      const int ex = x - off.x + scroll.x;
      if (ex < 0 || ex >= w) continue;
      const QRgb a = shot.pixel(x, y), b = expected.pixel(ex, ey);
      for (int c : {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) {
        sum += c;
        d.max = std::max(d.max, c);
      }
      ++d.pixels;
    }
  }
  d.mean = d.pixels ? double(sum) / (3.0 * d.pixels) : 0;
  return d;
}

// A command with the input it needs after its dialogs.
struct Case {
  int id;
  std::string name;
  std::function<std::deque<std::function<void()>>(QWidget* viewport)> input;
};

// A drag over the middle of the view confirmed with the right button: the
// crop and other rectangle trackers.
std::deque<std::function<void()>> DragAndConfirm(QWidget* vp) {
  const QPoint a(vp->width() / 3, vp->height() / 3), b(vp->width() * 2 / 3, vp->height() * 2 / 3);
  return {[vp, a] { testenv::Press(vp, a); },
          [vp, a, b] {
            testenv::Move(vp, (a + b) / 2);
            testenv::Move(vp, b);
          },
          [vp, b] { testenv::Release(vp, b); },
          [vp, a, b] { testenv::Press(vp, (a + b) / 2, Qt::RightButton); }};
}

// Three corners of a polygon, finished with the right button.
std::deque<std::function<void()>> Polygon(QWidget* vp) {
  std::deque<std::function<void()>> steps;
  for (QPoint p : {QPoint(vp->width() / 3, vp->height() / 3), QPoint(vp->width() * 2 / 3, vp->height() / 3),
                   QPoint(vp->width() / 2, vp->height() * 2 / 3)}) {
    steps.push_back([vp, p] { testenv::Press(vp, p); });
    steps.push_back([vp, p] { testenv::Release(vp, p); });
  }
  const QPoint last(vp->width() / 2, vp->height() / 2);
  steps.push_back([vp, last] { testenv::Release(vp, last, Qt::RightButton); });
  return steps;
}

// A line (two clicks) across an eye, then the square confirmed.
std::deque<std::function<void()>> LineAndConfirm(QWidget* vp) {
  const QPoint a(vp->width() / 2 - 20, vp->height() / 2), b(vp->width() / 2 + 20, vp->height() / 2);
  return {[vp, a] { testenv::Move(vp, a); }, [vp, a] { testenv::Press(vp, a); },
          [vp, b] { testenv::Move(vp, b); }, [vp, b] { testenv::Press(vp, b); },
          [vp, a, b] { testenv::Press(vp, (a + b) / 2, Qt::RightButton); }};
}

// A tracker already placed, confirmed with the right button.
std::deque<std::function<void()>> Confirm(QWidget* vp) {
  const QPoint c(vp->width() / 2, vp->height() / 2);
  return {[vp, c] { testenv::Press(vp, c, Qt::RightButton); }};
}

// The free-rotation gauge turned by three degrees, then confirmed.
std::deque<std::function<void()>> TurnAndConfirm(QWidget* vp) {
  std::deque<std::function<void()>> steps;
  for (int i = 0; i < 3; ++i) steps.push_back([vp] { testenv::Key(vp, Qt::Key_PageUp); });
  const QPoint c(vp->width() / 2, vp->height() / 2);
  steps.push_back([vp, c] { testenv::Press(vp, c, Qt::RightButton); });
  return steps;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const char* menu : {"Image", "Transform", "Effects"}) {
    for (const CommandInfo* info : CCommandTable::Program().Under(menu)) {
      if (!info->Available() || LeftOut(info->id)) continue;
      Case c{info->id, info->path, nullptr};
      if (info->handler == "crop") c.input = DragAndConfirm;
      if (info->id == 33036) c.input = Polygon;         // white balance over an area
      if (info->id == 32880) c.input = LineAndConfirm;  // red eyes
      if (info->id == 32893) c.input = TurnAndConfirm;  // free rotation
      if (info->id == 32898) c.input = Confirm;         // the label's place
      cases.push_back(c);
    }
  }
  return cases;
}

TEST_F(PaintedFixture, EveryToolHasACommandHere) {
  std::set<int> run;
  for (const Case& c : Cases()) run.insert(c.id);
  for (const CToolInfo* tool : AllTools()) {
    if (tool->command == 0) continue;
    EXPECT_TRUE(run.count(tool->command) || kLeftOut.count(tool->command)) << tool->id;
  }
}

// One case at both zooms: run, compare; Undo, compare; Redo, compare.
TEST_F(PaintedFixture, ViewShowsTheDocumentAfterEveryCommand) {
  CMainStatusBar* bar = frame->MainStatusBar();
  ASSERT_NE(bar, nullptr);
  int changed = 0;
  for (const Case& c : Cases()) {
    for (int zoom : {kFitScreen, kZoom11}) {
      SCOPED_TRACE(c.name + (zoom == kFitScreen ? " at fit" : " at 100 %"));
      View().m_Modified = false;
      ASSERT_EQ(View().OpenImage(photo.c_str()), 1);
      ASSERT_TRUE(Run(zoom));
      if (zoom == kFitScreen) {
        ASSERT_LT(View().m_Zoom, 1.0);
      }
      const QImage before = DocumentPicture(View().m_Dib);
      const int undoBefore = View().m_Undo.UndoCount();
      {
        Answerer answers(Viewport(), c.input ? c.input(Viewport()) : std::deque<std::function<void()>>{});
        if (!Run(c.id)) {
          ADD_FAILURE() << "not enabled with a photo open";
          continue;
        }
        for (int i = 0; i < 500 && !answers.StepsDone(); ++i) QTest::qWait(10);
        EXPECT_TRUE(answers.StepsDone());
        QApplication::processEvents();
        EXPECT_FALSE(answers.Stuck());
      }
      ASSERT_EQ(View().m_nMode, 0);
      auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        // What the screen shows, and what the viewport paints when asked.
        const Difference d = CompareWithDocument(testenv::OnScreen(Viewport()), View());
        const Difference painted =
            CompareWithDocument(Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), View());
        EXPECT_LT(painted.mean, 0.5);
        EXPECT_GT(d.pixels, 0);
        if (View().m_Zoom == 1.0) {
          EXPECT_EQ(d.max, 0) << d.mean;
        } else {
          EXPECT_LT(d.mean, 0.5) << d.max;
        }
        EXPECT_EQ(bar->PaneText(2), QStringLiteral("%1x%2").arg(View().m_Dib.Width()).arg(View().m_Dib.Lines()));
        EXPECT_EQ(bar->PaneText(3), QStringLiteral("%1%").arg(std::lround(View().m_Zoom * 100)));
        // The histogram pane counts the document's pixels.
        CHistogramModel::Counts red{}, blue{};
        const QImage doc = DocumentPicture(View().m_Dib);
        for (int y = 0; y < doc.height(); ++y)
          for (int x = 0; x < doc.width(); ++x) {
            ++red[size_t(qRed(doc.pixel(x, y)))];
            ++blue[size_t(qBlue(doc.pixel(x, y)))];
          }
        EXPECT_EQ(frame->Histogram()->Model().CountsOf(CHistogramModel::Red), red);
        EXPECT_EQ(frame->Histogram()->Model().CountsOf(CHistogramModel::Blue), blue);
        EXPECT_EQ(Widget().horizontalScrollBar()->value(), View().ScrollPos().x);
        EXPECT_EQ(Widget().verticalScrollBar()->value(), View().ScrollPos().y);
      };
      check("after the command");
      if (View().m_Undo.UndoCount() == undoBefore) continue;  // nothing applied, nothing to undo
      changed += DocumentPicture(View().m_Dib) != before;
      ASSERT_TRUE(Run(kUndo));
      EXPECT_EQ(DocumentPicture(View().m_Dib), before);
      check("after Undo");
      ASSERT_TRUE(Run(kRedo));
      check("after Redo");
    }
  }
  // Most commands change the picture at their defaults; the comparison saw them.
  EXPECT_GT(changed, 20);
}

}  // namespace
