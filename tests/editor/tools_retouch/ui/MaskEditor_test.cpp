// The mask editor window over the real image view on the offscreen
// platform: figures drawn with the mouse, the tracker tools, the shading
// dialog, the fill click, editing and the figure menu, the close question,
// and tool results merged through the editor's mask.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include "editor/tools_retouch/ui/MaskEditWindow.h"
#include "editor/tools_retouch/ui/Shader.h"
#include "editor/tools_tone/Gamma.h"
#include "editor/view/ToolWorker.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "tests/editor/tools_tone/PythonOracle.h"
#include "tests/editor/view/UndoFixtures.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ViewEvents.h"

using namespace testenv;
using undofix::Grid;

namespace {

// A document, its view widget and the mask editor opened over them, all real, with fakes for the
// prompts, the file chooser and the settings store. The widget is declared after the document it
// refers to and so is destroyed before it. The window pointer owns nothing and is stale once a
// test has closed the editor; CMaskEditWindow::Instance() tells whether one is open.
struct MaskWindow : ::testing::Test {
  ScriptedPrompter prompter;
  ScriptedChooser chooser;
  RecordingStore store;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> doc;
  std::unique_ptr<CChildViewWidget> widget;
  CMaskEditWindow* window = nullptr;
  Grid grid;

  void SetUp() override {
    // The order matters: services and settings are filled before the document is built on them,
    // the picture is in place before the widget shows it, and the layout is settled before a test
    // asks At() for positions. NiceMode starts at 1 because the editor sets it to 0 while open and
    // has to put the 1 back.
    services.prompter = &prompter;
    services.files = &chooser;
    services.settings = &store;
    settings.FitScreen = 0;
    settings.NiceMode = 1;
    settings.HQScreen = 0;
    settings.LoadFS = 0;
    doc = std::make_unique<CChildView>(services, settings);
    grid = undofix::Noise(200, 150, 11);
    // A flat blue square for the fill tool.
    for (int y = 100; y < 140; ++y)
      for (int x = 20; x < 70; ++x) {
        // The bytes lie in the order blue, green, red. The square is 50 x 40 = 2000 pixels of one
        // colour amid noise, and the fill test counts on exactly these bounds.
        uint8_t* p = grid.At(x, y);
        p[0] = 220;
        p[1] = 40;
        p[2] = 10;
      }
    undofix::ToDib(grid, doc->m_Image);
    widget = std::make_unique<CChildViewWidget>(*doc, nullptr);
    widget->resize(420, 320);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    widget->Relayout();
    doc->RefreshOrFit();
    window = CMaskEditWindow::Toggle(*widget, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // Asks Instance() and not the window member, which may point to an editor the test has already
    // closed. Clearing the unsaved flag keeps close() from asking a question that no test answers
    // here.
    if (CMaskEditWindow* w = CMaskEditWindow::Instance()) {
      w->Model().m_bUnsaved = 0;
      w->close();
    }
    // Qt puts deferred deletions off until an event loop gets to them; carrying them out here ends
    // the editor while the document and the services still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  CMaskEditorModel& M() { return window->Model(); }
  CMaskFigureList& L() { return M().m_list; }
  QWidget* vp() { return widget->viewport(); }
  // Turns an image pixel into a viewport position with the zoom and scroll of this moment, so a
  // position taken before a zoom or scroll change is out of date afterwards. Points outside the
  // picture are mapped the same way, without clipping.
  QPoint At(int x, int y) const {
    plat::Point p{x, y};
    doc->m_Geom.ImageToScreen(p);
    return {p.x, p.y};
  }
  void Click(QPoint p, Qt::KeyboardModifiers m = {}) {
    Press(vp(), p, Qt::LeftButton, m);
    Release(vp(), p, Qt::LeftButton, m);
  }
  void RightClick(QPoint p, Qt::KeyboardModifiers m = {}) {
    Press(vp(), p, Qt::RightButton, m);
    Release(vp(), p, Qt::RightButton, m);
  }
  void DragMove(QPoint p) {
    // A move names no button as its cause but lists the left one as held down. That second part is
    // what makes it a drag; the plain Move() stands for a pointer without a button.
    QMouseEvent e(QEvent::MouseMove, QPointF(p), vp()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp(), &e);
  }
  void Choose(int id) { QTest::mouseClick(window->Button(id), Qt::LeftButton); }
  // Rounds the stored coordinates to whole pixels, so tests can compare them with the pixels they
  // clicked.
  std::vector<plat::Point> Points(const CMaskFigure& f) const {
    std::vector<plat::Point> out;
    for (int i = 0; i < f.Count(); ++i) out.push_back({RoundCoord((*f.points)[i].x), RoundCoord((*f.points)[i].y)});
    return out;
  }
  // Appends a finished figure straight to the list, past the drawing tools. Neither the unsaved
  // flag nor the undo list hears of it, so a test that needs the flag sets it itself.
  void AddFigure(uint32_t type, std::vector<plat::Point> pts) {
    CMaskFigure f;
    f.type = type;
    for (plat::Point p : pts) f.AddPoint(p.x, p.y);
    L().m_figures.Append(f);
  }
  // Runs step once the next modal dialog or popup menu shows.
  template <class W>
  void OnNext(std::function<void(W&)> step) {
    // Has to be called before the action that opens the dialog or menu, since that action does not
    // return until it is closed; the step then runs from within. A popup is looked for ahead of a
    // modal dialog, because a menu may open above one.
    Later([step] {
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < testenv::kHangMs) {
        QWidget* w = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                       : QApplication::activeModalWidget();
        // A widget of another type does not end the wait; polling goes on until the wanted one
        // shows or the time is up.
        if (auto* typed = qobject_cast<W*>(w)) return step(*typed);
        QTest::qWait(5);
      }
      ADD_FAILURE() << "no dialog";
    });
  }
};

using P = std::vector<plat::Point>;

// Left clicks add corners, and the right click adds its own position as the last corner and
// finishes the figure. After that no tool is active, m_nTool is -1 and the button is no longer
// checked.
TEST_F(MaskWindow, PolygonClicksFinishedByTheRightClick) {
  Choose(CMaskEditWindow::IDC_POLYGON);
  EXPECT_EQ(M().m_nTool, 0);
  for (QPoint p : {At(10, 10), At(60, 12), At(50, 70)}) Click(p);
  RightClick(At(15, 60));
  ASSERT_EQ(L().m_figures.GetSize(), 1);
  EXPECT_EQ(Points(L().m_figures[0]), (P{{10, 10}, {60, 12}, {50, 70}, {15, 60}}));
  EXPECT_EQ(M().m_nTool, -1);
  EXPECT_FALSE(window->Button(CMaskEditWindow::IDC_POLYGON)->isChecked());
  EXPECT_EQ(M().m_bUnsaved, 1);
  // The right click on the last point adds nothing; one point is dropped.
  Choose(CMaskEditWindow::IDC_POLYGON);
  for (QPoint p : {At(100, 10), At(150, 12), At(120, 60)}) Click(p);
  RightClick(At(120, 60));
  ASSERT_EQ(L().m_figures.GetSize(), 2);
  // Three clicks and a right click at the third one's place give 3 points, not 4.
  EXPECT_EQ(L().m_figures[1].Count(), 3);
  Choose(CMaskEditWindow::IDC_POLYGON);
  RightClick(At(100, 100));
  EXPECT_EQ(L().m_figures.GetSize(), 2);
  // The figure dropped for having too few points must also leave the current slot empty, or the
  // next tool would start on its remains.
  EXPECT_EQ(L().m_current.Kind(), 0u);
}

TEST_F(MaskWindow, FreehandTakesEveryPositionWhileTheButtonIsHeld) {
  Choose(CMaskEditWindow::IDC_POLYGON);
  Press(vp(), At(20, 20));
  for (QPoint p : {At(30, 22), At(40, 30), At(45, 45)}) DragMove(p);
  Release(vp(), At(45, 45));
  // Without the button the line to the mouse is only shown.
  Move(vp(), At(10, 60));
  // One point from the press and three from the drag; the release at (45, 45) repeats the last
  // position and adds none. The right click then brings the fifth.
  EXPECT_EQ(Points(L().m_current), (P{{20, 20}, {30, 22}, {40, 30}, {45, 45}}));
  RightClick(At(10, 60));
  ASSERT_EQ(L().m_figures.GetSize(), 1);
  EXPECT_EQ(L().m_figures[0].Count(), 5);
}

TEST_F(MaskWindow, ClicksOutsideTheImageAreIgnoredOrClippedOntoTheBorder) {
  Choose(CMaskEditWindow::IDC_POLYGON);
  const QPoint outside = At(-20, 40);
  Click(outside);
  // With no point set yet there is no line to clip, so a first click outside is dropped
  // altogether.
  EXPECT_EQ(L().m_current.Count(), 0);
  Click(At(100, 40));
  // The line falls 60 while going 200 to the left; the border is 100 away, so it has fallen 30 by
  // then: 40 + 30 = 70.
  Click(At(-100, 40 + 60));  // the line from (100, 40) leaves at x = 0, y = 70
  EXPECT_EQ(Points(L().m_current), (P{{100, 40}, {0, 70}}));
}

// While a polygon is being clicked, the pointer held just past the view's
// edge scrolls the picture; on its way to the editor's window beside the
// view it does not, and the picture stays where the user left it.
TEST_F(MaskWindow, DrawingScrollsAtTheEdgeButNotOnTheWayToTheEditorsWindow) {
  // The two windows stand side by side, editor on the left and view on the right, with a gap
  // between them for the pointer to cross.
  widget->move(400, 40);
  window->move(20, 40);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // At zoom 4 the 200 x 150 picture measures 800 x 600 on screen, more than the view can hold,
  // which gives it room to scroll both ways.
  doc->SetZoom(4.0);
  doc->SetScrollPos({300, 200});
  widget->Relayout();
  QScrollBar* across = widget->horizontalScrollBar();
  ASSERT_EQ(across->value(), 300);
  Choose(CMaskEditWindow::IDC_POLYGON);
  Click(vp()->rect().center());
  // Taken after the first click, so that the new point is already in the image and any later
  // difference comes from the pointer's way out.
  const QImage before = vp()->grab().toImage();
  const QPoint overEditor = vp()->mapFromGlobal(window->frameGeometry().center());
  const QPoint between = vp()->mapFromGlobal(QPoint(window->frameGeometry().right() + 8, 200));
  // Make sure the window system really placed the windows so: both positions must lie left of the
  // view, and the one in the gap more than 40 pixels from its edge. Otherwise the checks below
  // would prove nothing.
  ASSERT_LT(overEditor.x(), 0);
  ASSERT_LT(between.x(), -40);
  for (QPoint away : {between, overEditor}) {
    Move(vp(), away);
    EXPECT_EQ(across->value(), 300);
    EXPECT_EQ(vp()->grab().toImage(), before) << "the picture moved";
  }
  // Just past the view's edge it scrolls.
  Move(vp(), {-4, vp()->height() / 2});
  EXPECT_LT(across->value(), 300);
  RightClick(vp()->rect().center());
}

TEST_F(MaskWindow, DeleteDropsTheLastVertexButNeverTheFirst) {
  Choose(CMaskEditWindow::IDC_POLYGON);
  for (int i = 0; i < 5; ++i) Click(At(10 + 20 * i, 10 + (i % 2) * 30));
  Key(vp(), Qt::Key_Delete);
  EXPECT_EQ(L().m_current.Count(), 4);
  RightClick(At(10, 10));
  Choose(CMaskEditWindow::IDC_POLYGON);
  Click(At(50, 50));
  Key(vp(), Qt::Key_Delete);
  // With a single vertex the key does nothing: the figure being drawn keeps its start.
  EXPECT_EQ(L().m_current.Count(), 1);
}

TEST_F(MaskWindow, RectangleAndEllipseThroughTheTracker) {
  struct Case {
    int tool;
    uint32_t kind;
    int points;
  } cases[] = {{CMaskEditWindow::IDC_RECTANGLE, kFigureRectangle, 2}, {CMaskEditWindow::IDC_CIRCLE, kFigureEllipse, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    L().m_figures.RemoveAll();
    Choose(c.tool);
    // The press below does not return until the tracker is finished, so the rest of the gesture is
    // queued first. The drag sets the rectangle; the right click, queued from inside the first
    // step, then lands at (90, 75) within it and confirms it.
    Later([this] {
      Move(vp(), At(60, 50));
      Move(vp(), At(120, 100));
      Release(vp(), At(120, 100));
      Later([this] {
        Press(vp(), At(90, 75), Qt::RightButton);
        Release(vp(), At(90, 75), Qt::RightButton);
      });
    });
    Press(vp(), At(20, 30));
    ASSERT_EQ(L().m_figures.GetSize(), 1);
    const CMaskFigure& f = L().m_figures[0];
    EXPECT_EQ(f.Kind(), c.kind);
    ASSERT_EQ(f.Count(), c.points);
    // For both shapes the first two points are the opposite corners of the tracked rectangle; the
    // ellipse carries two more.
    EXPECT_EQ(Points(f)[0], (plat::Point{20, 30}));
    EXPECT_EQ(Points(f)[1], (plat::Point{120, 100}));
    EXPECT_EQ(M().m_nTool, -1);
    EXPECT_EQ(L().m_current.Kind(), 0u);
  }
}

TEST_F(MaskWindow, IntensityLineTakesTheShadingAnswerOrIsDropped) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    L().m_figures.RemoveAll();
    Choose(CMaskEditWindow::IDC_INTENSITY);
    Click(At(10, 20));
    Click(At(50, 20));  // ignored: the end comes with the right button
    Move(vp(), At(150, 90));
    // The step is queued ahead of the right click, which sets the end of the line and opens the
    // shading dialog before it returns.
    OnNext<CShader>([ok](CShader& d) {
      d.EndEdit()->setText("");
      QTest::keyClicks(d.EndEdit(), "128");
      if (ok)
        d.accept();
      else
        d.reject();
    });
    RightClick(At(150, 90));
    if (ok) {
      ASSERT_EQ(L().m_figures.GetSize(), 1);
      // The third point is no position: it holds the start and end intensities, here the untouched
      // 0 and the typed 128.
      EXPECT_EQ(Points(L().m_figures[0]), (P{{10, 20}, {150, 90}, {0, 128}}));
    } else {
      EXPECT_EQ(L().m_figures.GetSize(), 0);
    }
    EXPECT_EQ(L().m_current.Kind(), 0u);
  }
}

TEST_F(MaskWindow, FillClickSelectsTheFlatSquare) {
  Choose(CMaskEditWindow::IDC_FILLING);
  // The release is queued first because the press waits for it inside the fill tool.
  Later([this] { Release(vp(), At(40, 120)); });
  Press(vp(), At(40, 120));
  ASSERT_EQ(L().m_current.Kind(), uint32_t(kFigureArea));
  // The filled area is at first only the current figure; the right click moves it to the list.
  RightClick(At(40, 120));
  ASSERT_EQ(L().m_figures.GetSize(), 1);
  ASSERT_TRUE(L().Render());
  int inside = 0, outside = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      // The same half-open bounds as in SetUp: x from 20 to 69 and y from 100 to 139.
      const bool in = x >= 20 && x < 70 && y >= 100 && y < 140;
      (in ? inside : outside) += *L().m_paintMask.Adr(x, y) == 255;
    }
  // Each of the 2000 flat pixels must be at full mask, so a fill with holes or a missing edge row
  // fails.
  EXPECT_EQ(inside, 50 * 40);
  EXPECT_LT(outside, 20);  // noise pixels of the same colour window may join
}

TEST_F(MaskWindow, DraggedVertexStopsOnTheBorderAlongTheLineFromItsAnchor) {
  AddFigure(kFigurePolygon, {{40, 40}, {120, 50}, {80, 100}});
  Press(vp(), At(40, 40));
  ASSERT_EQ(M().m_nDragFigure, 0);
  // The anchor of the first vertex is the last one, going round the polygon. From the other
  // neighbour, (120, 50), the line would meet x = 0 at y = -5, which is off the picture.
  DragMove(At(-120, -60));  // from the anchor (80, 100) toward (-120, -60)
  Release(vp(), At(-120, -60));
  const plat::Point p = Points(L().m_figures[0])[0];
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 36);  // 100 + (-160) * 80 / 200
  EXPECT_EQ(M().m_nDragFigure, -1);
}

TEST_F(MaskWindow, RectangleCornersDoNotDragAndCtrlClickInsertsOnPolygonsOnly) {
  AddFigure(kFigureRectangle, {{20, 20}, {80, 60}});
  AddFigure(kFigurePolygon, {{100, 20}, {180, 20}, {140, 100}});
  // One pixel off the corner, so near enough that a polygon's vertex would be expected to be
  // caught.
  Press(vp(), At(21, 21));
  EXPECT_EQ(M().m_nDragFigure, -1);
  DragMove(At(5, 5));
  Release(vp(), At(5, 5));
  EXPECT_EQ(Points(L().m_figures[0]), (P{{20, 20}, {80, 60}}));
  Click(At(50, 20), Qt::ControlModifier);  // on the rectangle's top edge
  EXPECT_EQ(L().m_figures[0].Count(), 2);
  Click(At(140, 20), Qt::ControlModifier);
  // The new vertex goes between the ends of the edge that was hit, not at the end of the list,
  // which would change the outline.
  EXPECT_EQ(Points(L().m_figures[1]), (P{{100, 20}, {140, 20}, {180, 20}, {140, 100}}));
}

TEST_F(MaskWindow, CtrlRightClickDeletesVerticesAboveThree) {
  AddFigure(kFigurePolygon, {{20, 20}, {80, 20}, {50, 70}});
  AddFigure(kFigurePolygon, {{100, 20}, {160, 20}, {160, 80}, {100, 80}});
  bool menu = false;
  // Deleting would leave two corners, so the click is treated as an ordinary right click. The
  // point (22, 21) is beside the corner yet inside the triangle, which is why its menu opens.
  OnNext<QMenu>([&menu](QMenu& m) {  // inside the triangle: its menu instead
    menu = true;
    m.close();
  });
  RightClick(At(22, 21), Qt::ControlModifier);
  EXPECT_TRUE(menu);
  EXPECT_EQ(L().m_figures[0].Count(), 3);
  RightClick(At(160, 80), Qt::ControlModifier);
  EXPECT_EQ(Points(L().m_figures[1]), (P{{100, 20}, {160, 20}, {100, 80}}));
  // AddFigure does not touch this flag, so it was set by the editing with the mouse.
  EXPECT_EQ(M().m_bUnsaved, 1);
}

TEST_F(MaskWindow, FigureMenuEditsOnlyShapesAndInvertsWithoutUndo) {
  AddFigure(kFigureRectangle, {{20, 20}, {80, 60}});
  AddFigure(kFigurePolygon, {{100, 20}, {180, 20}, {140, 100}});
  RightClick(At(5, 140));  // nothing there: no menu
  EXPECT_EQ(M().m_nSelected, -1);
  struct Case {
    QPoint at;
    bool editable;
  } cases[] = {{At(50, 40), true}, {At(140, 40), false}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a menu that never reported its state
    // cannot pass.
    bool enabled = !c.editable;
    OnNext<QMenu>([&enabled](QMenu& m) {
      // The third entry is the one for editing: enabled on the rectangle, disabled on the polygon.
      enabled = m.actions().at(2)->isEnabled();
      m.close();
    });
    RightClick(c.at);
    EXPECT_EQ(enabled, c.editable);
  }
  const int undos = M().m_undoFigures.UndoCount();
  for (int i = 0; i < 2; ++i) {
    OnNext<QMenu>([](QMenu& m) {
      // The second entry inverts. Selecting it and pressing Return triggers it as a user would and
      // closes the menu too.
      m.setActiveAction(m.actions().at(1));
      QTest::keyClick(&m, Qt::Key_Return);
    });
    RightClick(At(50, 40));
    // The first pass sets the inverted bit and the second takes it away again, leaving the plain
    // rectangle type.
    EXPECT_EQ(L().m_figures[0].type, i == 0 ? kFigureRectangle | kFigureInverted : uint32_t(kFigureRectangle));
  }
  EXPECT_EQ(M().m_undoFigures.UndoCount(), undos);
}

TEST_F(MaskWindow, CloseAsksSavesThroughTheChooserAndRestoresTheSettings) {
  // SetUp stored 1; the open editor holds it at 0 until it is closed.
  EXPECT_EQ(settings.NiceMode, 0);
  Choose(CMaskEditWindow::IDC_POLYGON);
  for (QPoint p : {At(10, 10), At(60, 12), At(50, 70)}) Click(p);
  RightClick(At(50, 70));
  // Cancel has to leave both the window and the drawn figure in place. Only the second attempt,
  // answered with yes, asks the chooser for a file name.
  prompter.answers = {plat::IDCANCEL};
  window->close();
  EXPECT_EQ(CMaskEditWindow::Instance(), window);
  EXPECT_EQ(L().m_figures.GetSize(), 1);
  const std::string file = TempFolder("mask-window") + "/saved.mkx";
  prompter.answers = {plat::IDYES};
  chooser.files.push_back({file});
  window->close();
  EXPECT_EQ(CMaskEditWindow::Instance(), nullptr);
  EXPECT_EQ(settings.NiceMode, 1);
  EXPECT_EQ(CModelessRegistry::Instance().m_pMaskEdit, nullptr);
  // Gets rid of the closed window for good before a new one is opened below.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CMaskFigureList back;
  ASSERT_TRUE(back.ReadMaskFile(file.c_str()));
  EXPECT_EQ(back.m_figures.GetSize(), 1);
  // Command 1107 again, a save, and closing asks nothing.
  window = CMaskEditWindow::Toggle(*widget, nullptr);
  ASSERT_NE(window, nullptr);
  AddFigure(kFigurePolygon, {{1, 1}, {9, 1}, {5, 9}});
  M().m_bUnsaved = 1;
  chooser.files.push_back({file});
  QTest::mouseClick(window->Button(CMaskEditWindow::IDC_SAVE_AS), Qt::LeftButton);
  // Saving cleared the unsaved flag, so the number of questions must stay the same when Toggle,
  // called with the editor open, closes it and returns null.
  const size_t asked = prompter.asked.size();
  EXPECT_EQ(CMaskEditWindow::Toggle(*widget, nullptr), nullptr);
  EXPECT_EQ(prompter.asked.size(), asked);
}

TEST_F(MaskWindow, GammaResultMergesThroughTheMaskAsTheFormulaSays) {
  KALVERO_REQUIRE_NUMPY();
  AddFigure(kFigureEllipse, {{30, 20}, {170, 130}, {100, 20}, {100, 20}});
  M().SetBlurPos(9);
  const Grid before = undofix::FromDib(doc->m_Image);
  // The tool's result over the whole picture, with no mask. The worker's 200 below is this same
  // 2.0 in hundredths.
  std::unique_ptr<CDib> full = CDib24Work().Gamma(doc->m_Image, 2.0, nullptr);
  ASSERT_TRUE(full);
  ToolWorkerEnv env;
  // The function replaces the dialog: it fills in the value and returns 1 for accepted.
  const ToolWorkerRow<GammaValues> row{kGamma, [](GammaValues& v) {
                                         v.value = 200;
                                         return 1;
                                       }};
  ASSERT_EQ(RunToolWorker(*doc, row, env), 1);
  ASSERT_TRUE(L().Render());
  // The mask has one byte per pixel but a Grid has three, so it goes into the first channel, and
  // the script reads just that one.
  Grid mask{200, 150, std::vector<uint8_t>(200 * 150 * 3)};
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) mask.At(x, y)[0] = *L().m_paintMask.Adr(x, y);
  // Per channel, want = (result * m + old * (255 - m)) / 255, rounded down. With old 100, result
  // 140 and m = 128 that is 30620 / 255 = 120; m = 0 keeps the old value and m = 255 takes the
  // result.
  const std::string want = oracle::Run(R"(
import sys, numpy as np
b, r, m = (np.fromfile(f, np.uint8).reshape(150, 200, 3).astype(np.int64) for f in sys.argv[1:4])
m = m[..., :1]
sys.stdout.buffer.write(((r * m + b * (255 - m)) // 255).astype(np.uint8).tobytes())
)",
                                       {oracle::WriteGrid(before, "g-before.bin"),
                                        oracle::WriteGrid(undofix::FromDib(*full), "g-full.bin"),
                                        oracle::WriteGrid(mask, "g-mask.bin")});
  const Grid after = undofix::FromDib(doc->m_Image);
  // Must come first: std::equal reads as many bytes from the script's output as the picture has,
  // so a shorter output would be read past its end.
  ASSERT_EQ(want.size(), after.px.size());
  EXPECT_TRUE(std::equal(after.px.begin(), after.px.end(), reinterpret_cast<const uint8_t*>(want.data())));
}

TEST_F(MaskWindow, UndoingAResizeUnderTheOpenEditorIsSafe) {
  // Lies wholly beyond the 60 x 40 picture that follows, so the editor has to cope with a figure
  // that no longer touches the image.
  AddFigure(kFigureRectangle, {{100, 80}, {190, 140}});
  // A resize as the scale command makes it: the old image on the list.
  doc->SaveUndo(0);
  std::unique_ptr<CDib> small = CDib24Work().Scale(doc->m_Image, 60, 40, 0);
  ASSERT_TRUE(small);
  // release() gives up the pointer here, and the image takes over what it points to.
  ASSERT_TRUE(doc->m_Image.Replace(small.release()));
  doc->RefreshOrFit();
  ToolWorkerEnv env;
  const ToolWorkerRow<GammaValues> row{kGamma, [](GammaValues& v) {
                                         v.value = 300;
                                         return 1;
                                       }};
  EXPECT_EQ(RunToolWorker(*doc, row, env), 1);
  // The first undo takes back the gamma, the second the resize. The editor's mask must then have
  // followed to a width of 200, or the next tool would merge through one of the wrong size.
  ASSERT_TRUE(doc->Undo());
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->m_Image.Width(), 200);
  EXPECT_EQ(L().m_mask.Width(), 200);
  EXPECT_EQ(RunToolWorker(*doc, row, env), 1);
  // Drawing goes on at the size restored.
  Choose(CMaskEditWindow::IDC_POLYGON);
  // Column 199 and row 149 are the last of the restored picture, well outside a mask left at 60 x
  // 40.
  for (QPoint p : {At(150, 100), At(199, 100), At(199, 149)}) Click(p);
  RightClick(At(150, 149));
  EXPECT_EQ(L().m_figures.GetSize(), 2);
  widget->viewport()->repaint();
}

TEST_F(MaskWindow, ShadingDialogTakesOnlyIntensitiesInRange) {
  // The dialog is given the list, so the gradient with its two points is put in the current slot
  // first, as the line tool would leave it.
  L().m_current.type = kFigureGradient;
  L().m_current.AddPoint(0, 75);
  L().m_current.AddPoint(199, 75);
  AdjustDialogEnv env;
  env.services = services;
  env.program = &settings;
  env.image = &doc->m_Image;
  CShader dialog(env, L());
  int pos300 = -1, pos128 = -1, start300 = -1;
  OnNext<CShader>([&](CShader& d) {
    QTest::keyClicks(d.StartEdit(), "300");  // the whole text selected: replaced
    start300 = d.m_nStart;
    pos300 = d.StartSlider()->value();
    d.StartEdit()->setText("");
    QTest::keyClicks(d.StartEdit(), "128");
    pos128 = d.StartSlider()->value();
    d.accept();
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(start300, 0);  // "300" puts back the value from before "3" and "30"
  EXPECT_EQ(pos300, 255);
  // The slider's top is the brightest, so position = 255 - intensity: 255 - 128 = 127, and
  // intensity 0 sits at 255.
  EXPECT_EQ(pos128, 127);
  EXPECT_EQ(dialog.m_nStart, 128);
  EXPECT_EQ(dialog.m_nEnd, 255);
  // Leaves no half-drawn figure behind in the open editor.
  L().m_current.Empty();
}

TEST_F(MaskWindow, ViewDestroyedWhileOpenEndsTheEditorSafely) {
  AddFigure(kFigureRectangle, {{10, 10}, {50, 50}});
  M().m_bUnsaved = 1;  // no question while the program goes down
  // The view goes while the document lives on. The window member is stale from here, so the checks
  // use Instance().
  widget.reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CMaskEditWindow::Instance(), nullptr);
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(settings.NiceMode, 1);
  // The document outlives the editor, so a paint hook still set would be called on a window that
  // is gone.
  EXPECT_EQ(doc->m_PaintHook.fn, nullptr);
  EXPECT_EQ(CModelessRegistry::Instance().m_pMaskEdit, nullptr);
  // With the editor ended, the lookup used by the tools has to find none as well.
  EXPECT_EQ(OpenMaskEdit(), nullptr);
}

}  // namespace
