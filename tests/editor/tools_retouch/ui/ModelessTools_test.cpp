// The touch-up, marker and measuring tools on the real view widget
// (offscreen): input routing, undo entries, settings and the side file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCursor>
#include <QLineEdit>
#include <QWindow>
#include <QTest>
#include <set>
#include <cstdio>
#include <QWheelEvent>

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/tools_retouch/ui/Marker.h"
#include "editor/tools_retouch/ui/MarkerStrokes.h"
#include "editor/tools_retouch/ui/MeasuringDlg.h"
#include "editor/tools_retouch/ui/TouchUp.h"
#include "editor/tools_retouch/ui/TouchUpCommands.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/ViewInput.h"
#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/PixelRows.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ViewEvents.h"

using namespace testenv;

namespace {

bool SameImage(const CDib& a, const CDib& b) {
  rastel::PixelRows ra, rb;
  if (!rastel::GetRows(a, 24, ra) || !rastel::GetRows(b, 24, rb) || ra.width != rb.width || ra.height != rb.height)
    return false;
  for (int y = 0; y < ra.height; ++y)
    if (!std::equal(ra.Row(y), ra.Row(y) + 3 * ra.width, rb.Row(y))) return false;
  return true;
}

void Wheel(QWidget* w, QPoint at, int delta, Qt::KeyboardModifiers mods) {
  QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// A 400 x 300 picture in a 600 x 400 view at zoom 1.
struct ToolsFixture : ::testing::Test {
  ScriptedPrompter prompter;
  RecordingStore store;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> doc;
  std::unique_ptr<CChildViewWidget> widget;
  std::string clonePath;
  plat::Rect shown{0, 0, 0, 0};

  void SetUp() override {
    services.prompter = &prompter;
    services.settings = &store;
    doc = std::make_unique<CChildView>(services, settings);
    ASSERT_TRUE(doc->m_Image.Create(400, 300, 24));
    CPaint24 p;
    ASSERT_TRUE(p.Init(doc->m_Image));
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) p.SetPixel(x, y, plat::Rgb(uint8_t(x), uint8_t(y), uint8_t(x ^ y)));
    doc->m_szPath = TempPath("tools/photo.jpg");
    widget = std::make_unique<CChildViewWidget>(*doc, nullptr);
    widget->resize(600, 400);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    doc->m_Geom.m_dZoom = 1.0;
    widget->Relayout();
    shown = doc->m_Geom.GetImageRectOnScreen();
    ASSERT_EQ(shown.right - shown.left, 400);
  }
  QWidget* vp() { return widget->viewport(); }
  QPoint At(int x, int y) const { return QPoint(shown.left + x, shown.top + y); }
};

TEST_F(ToolsFixture, TouchUpTakesTheViewInputAndKeepsOneUndoEntry) {
  CDib original;
  original.Copy(doc->m_Image);
  {
    CTouchUp tool(*widget, store, clonePath, nullptr);
    ASSERT_TRUE(tool.Ready());
    EXPECT_EQ(doc->m_nMode, viewmode::kTouchUp);
    EXPECT_EQ(CModelessRegistry::Instance().m_pTouchUp, &tool);
    EXPECT_EQ(doc->m_Undo.UndoCount(), 1);

    // Ctrl + wheel sizes the brush (toward the user: larger), the plain wheel zooms.
    Wheel(vp(), At(100, 100), -120, Qt::ControlModifier);
    EXPECT_EQ(tool.Engine().values.pen, 12);
    Wheel(vp(), At(100, 100), 120, Qt::ControlModifier);
    Wheel(vp(), At(100, 100), 120, Qt::ControlModifier);
    EXPECT_EQ(tool.Engine().values.pen, 8);
    const double zoom = doc->m_Geom.m_dZoom;
    Wheel(vp(), At(100, 100), -120, Qt::NoModifier);
    EXPECT_NE(doc->m_Geom.m_dZoom, zoom);
    EXPECT_EQ(tool.Engine().values.pen, 8);
    doc->m_Geom.m_dZoom = 1.0;
    widget->Relayout();

    // Shift + click outside the image picks nothing.
    tool.Engine().values.colour = 0x123456;
    Press(vp(), QPoint(shown.left - 20, shown.top + 10), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(tool.Engine().values.colour, 0x123456);
    EXPECT_TRUE(SameImage(doc->m_Image, original));
    // Inside, it picks the pixel's colour.
    Press(vp(), At(30, 40), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(tool.Engine().values.colour, int(plat::Rgb(30, 40, 30 ^ 40)));

    // Two darkening strokes and a restore stroke: one undo entry still.
    tool.Engine().values.mode = touchup::kDarken;
    for (int s = 0; s < 2; ++s) {
      Press(vp(), At(100, 100 + 30 * s));
      for (int x = 100; x < 160; x += 4) SendMouse(vp(), QEvent::MouseMove, At(x, 100 + 30 * s));
      Release(vp(), At(160, 100 + 30 * s));
    }
    EXPECT_FALSE(SameImage(doc->m_Image, original));
    Press(vp(), At(130, 100), Qt::RightButton);
    Release(vp(), At(130, 100), Qt::RightButton);
    EXPECT_EQ(doc->m_Undo.UndoCount(), 1);
    EXPECT_TRUE(doc->m_bModified);
    tool.close();
    EXPECT_EQ(doc->m_nMode, 0);
    EXPECT_EQ(CModelessRegistry::Instance().m_pTouchUp, nullptr);
  }
  EXPECT_EQ(store.GetInt("Options", "RetuPen", 0), 8);
  EXPECT_EQ(store.GetInt("Options", "RetuMode", -1), touchup::kDarken);
  // The one undo step takes back every stroke.
  ASSERT_TRUE(doc->Undo());
  EXPECT_TRUE(SameImage(doc->m_Image, original));

  // Reopened: the settings come back.
  CTouchUp again(*widget, store, clonePath, nullptr);
  EXPECT_EQ(again.Engine().values.pen, 8);
  EXPECT_EQ(again.Engine().values.colour, int(plat::Rgb(30, 40, 30 ^ 40)));
}

TEST_F(ToolsFixture, EnterInTheViewRunsTheMarker) {
  CDib original;
  original.Copy(doc->m_Image);
  CMarker tool(*widget, store, nullptr);
  tool.show();
  EXPECT_EQ(CModelessRegistry::Instance().m_pMarker, &tool);
  Key(widget.get(), Qt::Key_Return);
  Later([&] {
    Press(vp(), At(50, 50));
    Move(vp(), At(250, 150));
    Press(vp(), At(250, 150));
  });
  QCoreApplication::sendPostedEvents(&tool, QEvent::KeyPress);
  EXPECT_EQ(doc->m_Undo.UndoCount(), 1);
  EXPECT_FALSE(SameImage(doc->m_Image, original));
  tool.close();
  EXPECT_EQ(CModelessRegistry::Instance().m_pMarker, nullptr);
  EXPECT_EQ(store.GetInt("Options", "MarkerSmooth", -1), 1);
}

// A quick drag for the circle and the square, through the window as the
// platform hands it over: the moves and the release come before the band
// could start; it still starts where the button went down and ends where it
// came up.
TEST_F(ToolsFixture, MarkerBandStartsWhereTheButtonWentDown) {
  for (const int type : {marker::kSquare, marker::kCircle}) {
    SCOPED_TRACE(type);
    CDib original;
    original.Copy(doc->m_Image);
    CMarker tool(*widget, store, nullptr);
    tool.show();
    auto* choice = qobject_cast<QAbstractButton*>(FindControl(&tool, type == marker::kSquare ? 807 : 805));
    ASSERT_NE(choice, nullptr);
    choice->setChecked(true);
    QWindow* window = widget->windowHandle();
    const auto inWindow = [&](QPoint p) { return vp()->mapTo(widget.get(), p); };
    const QPoint down = At(60, 50), end = At(260, 250);
    QCursor::setPos(vp()->mapToGlobal(At(150, 140)));  // where the first move finds the mouse
    Later([&] {
      Later([&] {
        QCursor::setPos(vp()->mapToGlobal(end));
        QTest::mouseMove(window, inWindow(end));
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(end));
        Later([&] { QTest::mouseClick(window, Qt::RightButton, {}, inWindow(At(160, 150))); });
      });
      QTest::mousePress(window, Qt::LeftButton, {}, inWindow(down));
    });
    EXPECT_EQ(tool.Execute(), 1);
    // The shape's changed pixels begin at the press.
    rastel::PixelRows now, was;
    ASSERT_TRUE(rastel::GetRows(doc->m_Image, 24, now));
    ASSERT_TRUE(rastel::GetRows(original, 24, was));
    int left = now.width, top = now.height, right = -1, bottom = -1;
    for (int y = 0; y < now.height; ++y)
      for (int x = 0; x < now.width; ++x)
        if (!std::equal(now.Row(y) + 3 * x, now.Row(y) + 3 * x + 3, was.Row(y) + 3 * x)) {
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x), bottom = std::max(bottom, y);
        }
    EXPECT_NEAR(left, 60, 3);
    EXPECT_NEAR(top, 50, 3);
    EXPECT_NEAR(right - left, 200, 6);
    EXPECT_NEAR(bottom - top, 200, 6);
    ASSERT_TRUE(doc->Undo());
    tool.close();
  }
}

// Hard strokes (Antialias off): only the two colours; line "1" is one
// pixel wide, line "8" fifteen.
TEST(MarkerStrokes, HardEdgedShapesAndLineWidths) {
  CQtMarkerStrokes strokes;
  for (int line : {0, 7}) {
    const int w = 2 * line + 1;
    for (int type : {marker::kArrow, marker::kDoubleArrow, marker::kCircle, marker::kSquare})
      for (int height : {-200, 200}) {  // both row orders
        SCOPED_TRACE(testing::Message() << "type " << type << " line " << line << " h " << height);
        CDib img;
        ASSERT_TRUE(img.Create(300, height, 24));
        img.Clear(0xFFFFFF);
        const MarkerPen pen{0x0000FF, w, false, &strokes};
        ASSERT_TRUE(DrawShape(img, type, {40, 100}, {260, 100}, {50, 40, 250, 160}, pen));
        CPaint24 p;
        ASSERT_TRUE(p.Init(img));
        std::set<plat::ColorRef> colours;
        for (int y = 0; y < 200; ++y)
          for (int x = 0; x < 300; ++x) colours.insert(p.GetPixel(x, y));
        EXPECT_EQ(colours, (std::set<plat::ColorRef>{0x0000FF, 0xFFFFFF}));
        if (type == marker::kSquare) {
          int across = 0;  // the top edge crossed at x = 150
          for (int y = 0; y < 100; ++y) across += p.GetPixel(150, y) == 0x0000FF;
          EXPECT_EQ(across, w);
          EXPECT_EQ(p.GetPixel(150, 40), 0x0000FFu);
        }
        if (type == marker::kArrow) {
          // The shaft through the middle row: w pixels high away from the head.
          int across = 0;
          for (int y = 0; y < 200; ++y) across += p.GetPixel(200, y) == 0x0000FF;
          EXPECT_EQ(across, w);
          EXPECT_EQ(p.GetPixel(40, 100), 0x0000FFu);  // the tip
        }
      }
  }
}

TEST_F(ToolsFixture, MeasuringScaleDistanceAngleAndTheSideFile) {
  const std::string inf = TempPath("tools/photo.inf");
  std::remove(inf.c_str());
  CDib original;
  original.Copy(doc->m_Image);
  std::vector<std::string> labels;
  auto dlg = std::make_unique<CMeasuringDlg>(*widget, store, &prompter, nullptr);
  dlg->show();
  dlg->askLength = [](std::string& t) {
    t = "10";
    return true;
  };
  dlg->placeLabel = [&](const std::string& text, const QImage& dragged, plat::Point& at) {
    labels.push_back(text);
    EXPECT_FALSE(dragged.isNull());
    at = {200, 150};
    return true;
  };
  // A 200-pixel reference of 10.
  Later([&] {
    Press(vp(), At(50, 50));
    Press(vp(), At(250, 50));
  });
  dlg->DefineScale();
  EXPECT_DOUBLE_EQ(dlg->Model().scale, 0.05);
  // Text size 0: the distance is shown, nothing is drawn, no undo entry.
  Later([&] {
    Press(vp(), At(50, 100));
    Press(vp(), At(350, 100));
  });
  dlg->MeasureDistance();
  EXPECT_EQ(dlg->ResultEdit(856)->text(), QStringLiteral("15.00 mm"));
  EXPECT_EQ(doc->m_Undo.UndoCount(), 0);
  EXPECT_TRUE(SameImage(doc->m_Image, original));
  EXPECT_TRUE(labels.empty());

  // With a label size: a right angle clockwise 270, labelled 90.
  dlg->SetTextSize(16);
  Later([&] {
    Press(vp(), At(100, 200));
    Release(vp(), At(100, 200));
    Press(vp(), At(100, 100));
    Release(vp(), At(100, 100));
    Press(vp(), At(200, 100));
    Release(vp(), At(200, 100));
  });
  dlg->MeasureAngle();
  EXPECT_EQ(dlg->ResultEdit(859)->text(), QString::fromUtf8("270.00\u00b0"));
  EXPECT_EQ(dlg->ResultEdit(860)->text(), QString::fromUtf8("90.00\u00b0"));
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0], "90.00\u00b0");
  EXPECT_EQ(doc->m_Undo.UndoCount(), 1);
  EXPECT_FALSE(SameImage(doc->m_Image, original));

  // A typed length that is no number keeps the scale and says so.
  dlg->askLength = [](std::string& t) {
    t = "ten";
    return true;
  };
  Later([&] {
    Press(vp(), At(50, 50));
    Press(vp(), At(150, 50));
  });
  dlg->DefineScale();
  EXPECT_DOUBLE_EQ(dlg->Model().scale, 0.05);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_NE(prompter.asked[0].text.find("ten"), std::string::npos);
  dlg->close();
  dlg.reset();
  EXPECT_EQ(store.GetInt("Meas", "DrawMeas", -1), 16);

  // The next opening takes unit and scale from the side file.
  CMeasuringDlg next(*widget, store, &prompter, nullptr);
  EXPECT_DOUBLE_EQ(next.Model().scale, 0.05);
  EXPECT_EQ(next.Model().unit, "mm");
  EXPECT_EQ(next.Values().textSize, 16);
}

// The commands toggle their tool, keep the frame's pointers and refuse a
// second modeless tool.
TEST(ToolCommands, ToggleAndRefuse) {
  ScriptedPrompter prompter;
  RecordingStore store;
  CServices services;
  services.prompter = &prompter;
  services.settings = &store;
  CProgramSettings settings;
  CChildView doc(services, settings);
  ASSERT_TRUE(doc.m_Image.Create(200, 100, 24));
  doc.m_Image.Clear(0x405060);
  CMainFrame frame(services, settings);
  auto* widget = new CChildViewWidget(doc, nullptr);
  frame.setCentralWidget(widget);
  frame.SetActiveView(&doc, widget);
  frame.show();
  RegisterTouchUpCommands();
  auto run = [&](const char* name, int id) {
    const CommandHandler* h = FindCommandHandler(name);
    ASSERT_TRUE(h);
    (*h)(frame, id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  CRetouchWindows& w = frame.RetouchWindows();
  run("touchup", 32931);
  ASSERT_TRUE(CTouchUp::Instance());
  EXPECT_EQ(w.touchUp, CTouchUp::Instance());
  EXPECT_EQ(doc.m_nMode, viewmode::kTouchUp);
  run("marker", 33115);  // refused while the touch-up tool is open
  EXPECT_EQ(CMarker::Instance(), nullptr);
  run("touchup", 32931);  // closes it
  EXPECT_EQ(CTouchUp::Instance(), nullptr);
  EXPECT_EQ(w.touchUp, nullptr);
  EXPECT_EQ(doc.m_nMode, 0);
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);

  run("measuring", 32972);
  ASSERT_TRUE(CMeasuringDlg::Instance());
  EXPECT_EQ(w.measuring, &CMeasuringDlg::Instance()->Model());
  run("touchup", 32931);
  EXPECT_EQ(CTouchUp::Instance(), nullptr);
  run("measuring", 32972);
  EXPECT_EQ(w.measuring, nullptr);
  run("marker", 33115);
  EXPECT_EQ(w.marker, CMarker::Instance());
  run("marker", 33115);
  EXPECT_EQ(w.marker, nullptr);
  EXPECT_FALSE(w.AnyOpen());
}

}  // namespace
