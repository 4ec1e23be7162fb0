#include <gtest/gtest.h>

#include <Qt>
#include <string>
#include <vector>

#include "editor/view/ChildView.h"
#include "editor/view/ViewModes.h"

namespace {

std::vector<std::string> g_calls;

struct RecordingTool : IViewInputTool {
  std::string name;
  int takesKeys = 0;
  explicit RecordingTool(std::string n) : name(std::move(n)) {}
  void OnViewLButtonDown(const ViewEvent&) override { g_calls.push_back(name + ".LDown"); }
  void OnViewLButtonUp(const ViewEvent&) override { g_calls.push_back(name + ".LUp"); }
  void OnViewRButtonDown(const ViewEvent&) override { g_calls.push_back(name + ".RDown"); }
  void OnViewRButtonUp(const ViewEvent&) override { g_calls.push_back(name + ".RUp"); }
  void OnViewMouseMove(const ViewEvent&) override { g_calls.push_back(name + ".Move"); }
  void OnViewMouseWheel(const ViewEvent&) override { g_calls.push_back(name + ".Wheel"); }
  int OnViewKeyDown(const ViewEvent&) override {
    g_calls.push_back(name + ".Key");
    return takesKeys;
  }
};

struct RecordingStuck : IStuckPointTool {
  void SetImagePoint(plat::Point p) override { g_calls.push_back("stuck(" + std::to_string(p.x) + ")"); }
};
struct RecordingMarker : IMarkerKeyTarget {
  void PostEnter() override { g_calls.push_back("marker.Enter"); }
};
struct RecordingMode : IViewModeHandler {
  void OnModeLButtonDown(CChildView& view, IViewActions&, const ViewEvent&) override {
    g_calls.push_back("mode" + std::to_string(view.m_nMode));
  }
};

struct RecordingActions : IViewActions {
  IViewSurface* Surface() override { return nullptr; }
  void StartPanning(plat::Point) override { g_calls.push_back("pan"); }
  void PanImage(plat::Point) override { g_calls.push_back("panMove"); }
  void EndPanning() override { g_calls.push_back("panEnd"); }
  void StartDragOut() override { g_calls.push_back("drag"); }
  void WheelZoom(int) override { g_calls.push_back("zoom"); }
  void OpenFullScreen(bool ctrl) override { g_calls.push_back(ctrl ? "fullscreenGrey" : "fullscreen"); }
  void MiddleDown(const ViewEvent&) override { g_calls.push_back("middleDown"); }
  void MiddleMove(const ViewEvent&) override { g_calls.push_back("middleMove"); }
  void MiddleUp(const ViewEvent&) override { g_calls.push_back("middleUp"); }
  void ShowCursorPosition(plat::Point) override { g_calls.push_back("coords"); }
  void UpdateCursorPane(plat::Point) override {}
  void UpdateAllStatusPanes() override { g_calls.push_back("panes"); }
  void PostKeyToFileList(int) override { g_calls.push_back("fileList"); }
  void ReleaseCapture() override { g_calls.push_back("release"); }
  void UpdateCursor() override {}
  void ShowContextMenu(const ViewEvent&) override { g_calls.push_back("menu"); }
  void Undo() override { g_calls.push_back("undo"); }
  void Redo() override { g_calls.push_back("redo"); }
};

struct RouterFixture : ::testing::Test {
  CProgramSettings settings;
  CServices services;
  CChildView view{services, settings};
  RecordingActions actions;
  CViewRouter router{view, actions};
  RecordingTool touch{"touch"}, mask{"mask"};
  RecordingStuck stuck;
  RecordingMarker marker;
  RecordingMode modeHandler;
  CModelessRegistry& reg = CModelessRegistry::Instance();

  void SetUp() override {
    g_calls.clear();
    ASSERT_TRUE(view.m_Image.Create(40, 30, 24));
    for (int m : {1, 2, 3, 5, 6}) reg.RegisterMode(m, &modeHandler);
  }
  void TearDown() override {
    reg = CModelessRegistry();
    for (int m = -1; m <= 6; ++m) reg.RegisterMode(m, nullptr);
  }
  std::string Calls() {
    std::string s;
    for (const std::string& c : g_calls) s += (s.empty() ? "" : " ") + c;
    return s;
  }
};

ViewEvent Ev(ViewEventKind kind, bool ctrl = false, int key = 0) {
  ViewEvent e;
  e.kind = kind;
  e.pos = {7, 9};
  e.ctrl = ctrl;
  e.key = key;
  e.delta = 120;
  return e;
}

using K = ViewEventKind;

TEST_F(RouterFixture, MouseTableOverModesAndOpenTools) {
  enum Open { None, Touch, Mask, Both };
  struct Case {
    int mode;
    Open open;
    ViewEvent e;
    ViewRoute route;
    const char* calls;
  };
  const Case cases[] = {
      {0, None, Ev(K::LButtonDown), ViewRoute::View, "pan"},
      {0, None, Ev(K::LButtonDown, true), ViewRoute::View, "drag"},
      {0, Mask, Ev(K::LButtonDown, true), ViewRoute::MaskEdit, "mask.LDown"},
      {2, Mask, Ev(K::LButtonDown), ViewRoute::Mode, "mode2"},
      {4, Touch, Ev(K::LButtonDown), ViewRoute::TouchUp, "touch.LDown"},
      {0, Both, Ev(K::LButtonDown), ViewRoute::MaskEdit, "mask.LDown"},
      {4, Both, Ev(K::LButtonDown), ViewRoute::TouchUp, "touch.LDown"},
      {5, None, Ev(K::LButtonDown), ViewRoute::Mode, "mode5"},
      {-1, None, Ev(K::LButtonDown), ViewRoute::None, ""},
      // Double-clicks: touch-up takes a left down, the mask editor a right down.
      {4, Touch, Ev(K::LButtonDblClk), ViewRoute::TouchUp, "touch.LDown"},
      {0, Mask, Ev(K::LButtonDblClk), ViewRoute::MaskEdit, "mask.RDown"},
      {0, None, Ev(K::LButtonDblClk, true), ViewRoute::View, "fullscreenGrey"},
      {4, Touch, Ev(K::RButtonDblClk), ViewRoute::TouchUp, "touch.RDown"},
      {0, Mask, Ev(K::RButtonDblClk), ViewRoute::Default, ""},
      // Ctrl-wheel goes to the touch-up brush; the plain wheel zooms.
      {4, Touch, Ev(K::Wheel, true), ViewRoute::TouchUp, "touch.Wheel"},
      {4, Touch, Ev(K::Wheel), ViewRoute::View, "zoom"},
      {0, Mask, Ev(K::Wheel, true), ViewRoute::View, "zoom"},
      // Side buttons undo and redo, not while a tool owns the mouse.
      {0, None, Ev(K::XButton1), ViewRoute::View, "undo"},
      {0, None, Ev(K::XButton2), ViewRoute::View, "redo"},
      {0, Mask, Ev(K::XButton1), ViewRoute::None, ""},
      {0, Touch, Ev(K::XButton2), ViewRoute::None, ""},
      {0, Mask, Ev(K::MButtonDown), ViewRoute::None, ""},
      {0, None, Ev(K::MouseMove), ViewRoute::View, "coords"},
      {4, Touch, Ev(K::MouseMove), ViewRoute::TouchUp, "touch.Move"},
      {0, None, Ev(K::RButtonUp), ViewRoute::Default, "menu"},
      {0, Mask, Ev(K::RButtonUp), ViewRoute::MaskEdit, "mask.RUp"},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    CViewRouter fresh(view, actions);
    view.m_nMode = c.mode;
    reg.m_pTouchUp = (c.open == Touch || c.open == Both) ? &touch : nullptr;
    reg.m_pMaskEdit = (c.open == Mask || c.open == Both) ? &mask : nullptr;
    EXPECT_EQ(fresh.Route(c.e), c.route) << "mode " << c.mode << " event " << int(c.e.kind);
    EXPECT_EQ(Calls(), c.calls) << "mode " << c.mode << " event " << int(c.e.kind);
  }
}

TEST_F(RouterFixture, EscAndRightClickEndACropWithoutCropping) {
  for (const ViewEvent& end : {Ev(K::KeyDown, false, Qt::Key_Escape), Ev(K::RButtonDown)}) {
    router.SetMode(viewmode::kCrop);
    EXPECT_TRUE(router.m_bCaptured);
    g_calls.clear();
    router.Route(end);
    EXPECT_EQ(view.m_nMode, 0);
    EXPECT_FALSE(router.m_bCaptured);
    EXPECT_EQ(Calls(), "release");
    // The next left press pans instead of cropping.
    g_calls.clear();
    router.Route(Ev(K::LButtonDown));
    router.Route(Ev(K::LButtonUp));
    EXPECT_EQ(Calls(), "pan panEnd");
  }
  // A pending crop's left press releases the capture first.
  router.SetMode(viewmode::kCrop);
  g_calls.clear();
  router.Route(Ev(K::LButtonDown));
  EXPECT_EQ(Calls(), "release mode2");
}

TEST_F(RouterFixture, KeyChainStopsAtTheFirstTaker) {
  reg.m_pTouchUp = &touch;
  reg.m_pMaskEdit = &mask;
  reg.m_pMarker = &marker;
  router.Route(Ev(K::KeyDown, false, Qt::Key_Return));
  EXPECT_EQ(Calls(), "touch.Key mask.Key marker.Enter");
  g_calls.clear();
  mask.takesKeys = 1;
  router.Route(Ev(K::KeyDown, false, Qt::Key_Return));
  EXPECT_EQ(Calls(), "touch.Key mask.Key");
  reg = CModelessRegistry();
  g_calls.clear();
  router.Route(Ev(K::KeyDown, false, Qt::Key_Left));
  router.Route(Ev(K::KeyDown, false, Qt::Key_Control));
  router.Route(Ev(K::KeyUp, false, Qt::Key_Control));
  EXPECT_EQ(Calls(), "fileList panes panes");
}

TEST_F(RouterFixture, DoubleClickGoesToTheStuckPixelToolElseFullScreen) {
  reg.m_pDefStuck = &stuck;
  EXPECT_EQ(router.Route(Ev(K::LButtonDblClk)), ViewRoute::StuckPixel);
  EXPECT_EQ(router.Route(Ev(K::LButtonDown)), ViewRoute::StuckPixel);  // no panning while it is open
  EXPECT_TRUE(IsModelessToolOpen());
  reg.m_pDefStuck = nullptr;
  int token = 0;
  reg.m_pSlideShow = &token;  // any other open tool blocks the viewer
  EXPECT_EQ(router.Route(Ev(K::LButtonDblClk)), ViewRoute::None);
  reg.m_pSlideShow = nullptr;
  EXPECT_FALSE(IsModelessToolOpen());
  EXPECT_EQ(router.Route(Ev(K::LButtonDblClk)), ViewRoute::View);
  EXPECT_EQ(Calls(), "stuck(7) stuck(7) fullscreen");
}

TEST(ViewModes, WheelZoomAndCursors) {
  EXPECT_DOUBLE_EQ(WheelZoomTarget(2.0, 120), 1.8);
  EXPECT_DOUBLE_EQ(WheelZoomTarget(2.0, -240), 2.4);
  EXPECT_DOUBLE_EQ(WheelZoomTarget(2.0, 60), 2.0);  // less than a notch
  EXPECT_EQ(ModeCursor(2), 614);
  EXPECT_EQ(ModeCursor(6), 614);
  EXPECT_EQ(ModeCursor(1), 980);
  EXPECT_EQ(ModeCursor(4), 622);
  EXPECT_EQ(ModeCursor(0), 0);
}

}  // namespace
