// The overlay over the display image and the view's paint hook.
#include <gtest/gtest.h>

#include "editor/shell/ITextRaster.h"
#include "tests/editor/tools_retouch/MaskTestImages.h"

using masktest::Add;

namespace {

constexpr uint32_t kGrey = 0x00808080;

// Records the labels; every text is 9 x 7 pixels.
class FakeRaster : public ITextRaster {
 public:
  struct Call {
    int x, y;
    std::string text;
    plat::ColorRef colour;
  };
  std::vector<Call> calls;
  int LogicalDpiY() override { return 96; }
  plat::Size Measure(const std::string&, const TextFont&) override { return plat::Size{9, 7}; }
  bool Draw(CDib&, int x, int y, bool, const std::string& text, const TextFont& font, plat::ColorRef colour, bool,
            plat::ColorRef) override {
    EXPECT_EQ(font.face, "Liberation Sans");
    calls.push_back(Call{x, y, text, colour});
    return true;
  }
};

plat::ColorRef Pixel(CDib& d, int x, int y) {
  CPaint24 p;
  p.Init(d);
  return p.GetPixel(x, y);
}

}  // namespace

TEST(MaskOverlay, FiguresHandlesAndLabels) {
  CDib image(60, 40, 24), display(60, 40, 24);
  masktest::Paint24(display, [](int, int) { return kGrey; });
  PaintHookSlot hook;
  FakeRaster raster;
  {
    CMaskFigureList list;
    ASSERT_TRUE(list.Init(image, &hook));
    ASSERT_EQ(hook.fn, &MaskOverlayCallback);
    ASSERT_EQ(hook.data, &list);
    list.SetTextRaster(&raster);
    Add(list, kFigureRectangle, {2, 2, 8, 6});
    Add(list, kFigureRectangle | kFigureInverted, {4, 3, 6, 5});
    Add(list, kFigurePolygon, {20, 20, 30, 20, 30, 30, 20, 30});
    Add(list, kFigureGradient, {40, 10, 50, 10, 200, 7});
    Add(list, kFigureArea, {2, 35, 10, 35});
    hook.fn(&display, hook.data);
    EXPECT_EQ(Pixel(display, 2, 2), plat::Rgb(255, 255, 255));
    EXPECT_EQ(Pixel(display, 4, 3), plat::Rgb(0, 0, 0));  // the inverted figure in black
    EXPECT_EQ(Pixel(display, 8, 2), plat::Rgb(128, 128, 128));
    EXPECT_EQ(Pixel(display, 5, 35), plat::Rgb(255, 255, 255));
    // The handle's corner (alpha 15) in red outside the polygon's corner.
    EXPECT_EQ(Pixel(display, 18, 18), plat::Rgb((255 * 15 + 128 * 240) / 255, 120, 120));
    // Labels centred on the gradient's ends: a 10 x 7 box, black then white.
    ASSERT_EQ(raster.calls.size(), 2u);
    EXPECT_EQ(raster.calls[0].text, "200");
    EXPECT_EQ(raster.calls[0].x, 35);
    EXPECT_EQ(raster.calls[0].y, 7);
    EXPECT_EQ(raster.calls[0].colour, plat::Rgb(255, 255, 255));
    EXPECT_EQ(Pixel(display, 35, 7), plat::Rgb(0, 0, 0));
    EXPECT_EQ(Pixel(display, 44, 13), plat::Rgb(0, 0, 0));
    EXPECT_EQ(raster.calls[1].text, "7");
    EXPECT_EQ(raster.calls[1].colour, plat::Rgb(0, 0, 0));
    EXPECT_EQ(Pixel(display, 45, 7), plat::Rgb(255, 255, 255));

    // Outlines instead of fills; nothing at all when hidden.
    masktest::Paint24(display, [](int, int) { return kGrey; });
    list.m_bSolid = 0;
    list.DrawOverlay(display);
    EXPECT_EQ(Pixel(display, 2, 2), plat::Rgb(255, 255, 255));
    EXPECT_EQ(Pixel(display, 7, 5), plat::Rgb(255, 255, 255));
    EXPECT_EQ(Pixel(display, 3, 3), plat::Rgb(128, 128, 128));
    masktest::Paint24(display, [](int, int) { return kGrey; });
    list.m_bShowFigures = 0;
    EXPECT_TRUE(list.DrawOverlay(display));
    EXPECT_EQ(Pixel(display, 2, 2), plat::Rgb(128, 128, 128));

    // The figure being drawn: a dotted polyline, its closing line inverted.
    list.m_bShowFigures = 1;
    list.m_figures.RemoveAll();
    list.m_current.type = kFigurePolygon;
    for (int x : {10, 20}) list.m_current.AddPoint(x, 15);
    list.m_current.AddPoint(20, 25);
    list.m_bShowConnection = 1;
    list.DrawOverlay(display);
    EXPECT_EQ(Pixel(display, 10, 15), plat::Rgb(0, 0, 0));
    EXPECT_EQ(Pixel(display, 11, 15), plat::Rgb(255, 255, 255));
    EXPECT_EQ(Pixel(display, 15, 20), plat::Rgb(127, 127, 127));  // on the closing diagonal
  }
  EXPECT_EQ(hook.fn, nullptr);  // the list's end takes the hook away
}

// The view repaints a part: the overlay drawn on a cut-out at its origin
// equals that part of the overlay on the whole display image (but for a
// few edge pixels where the part's border cuts a figure's outline).
TEST(MaskOverlay, PartEqualsTheSameRegionOfTheWholeOverlay) {
  CDib image(120, 90, 24);
  PaintHookSlot hook;
  FakeRaster raster;
  CMaskFigureList list;
  ASSERT_TRUE(list.Init(image, &hook));
  ASSERT_EQ(hook.partFn, &MaskOverlayPartCallback);
  list.SetTextRaster(&raster);
  Add(list, kFigureRectangle, {5, 5, 60, 40});
  Add(list, kFigureRectangle | kFigureInverted, {20, 10, 30, 20});
  Add(list, kFigurePolygon, {50, 30, 110, 35, 80, 85, 45, 70});
  Add(list, kFigureEllipse, {10, 45, 50, 85, 30, 45, 30, 45});
  Add(list, kFigureGradient, {70, 5, 110, 25, 30, 220});
  Add(list, kFigureArea, {2, 88, 100, 88, 3, 89, 50, 89});
  list.m_current = masktest::Figure(kFigurePolygon, {100, 60, 115, 80, 90, 88});
  list.m_bShowConnection = 1;
  for (int solid : {1, 0}) {
    list.m_bSolid = solid;
    CDib whole(120, 90, 24);
    masktest::Paint24(whole, [](int x, int y) { return plat::ColorRef((x * 2) | (y << 9)); });
    CDib original;
    ASSERT_TRUE(original.Copy(whole));
    ASSERT_TRUE(list.DrawOverlay(whole));
    const plat::Rect parts[] = {{0, 0, 120, 90}, {33, 17, 91, 64}, {1, 1, 2, 2}, {60, 70, 120, 90}, {15, 40, 47, 90}};
    for (const plat::Rect& r : parts) {
      SCOPED_TRACE(testing::Message() << solid << ": " << r.left << "," << r.top);
      const int w = r.right - r.left, h = r.bottom - r.top;
      CDib part(w, h, 24);
      CPaint24 src, dst;
      ASSERT_TRUE(src.Init(original) && dst.Init(part));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dst.SetPixel(x, y, src.GetPixel(r.left + x, r.top + y));
      hook.partFn(&part, {r.left, r.top}, hook.data);
      int differ = 0, worst = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const plat::ColorRef a = Pixel(part, x, y), b = Pixel(whole, r.left + x, r.top + y);
          if (a == b) continue;
          ++differ;
          for (int s = 0; s < 24; s += 8) worst = std::max(worst, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
        }
      // Only anti-aliased edge pixels of figures cut by the part's border
      // may come out a little different.
      EXPECT_LE(differ * 50, w * h) << "worst " << worst;
      const bool cutsNone = r.left <= 1 || r.left == 60;  // no figure's outline crosses its top or left
      if (cutsNone) {
        EXPECT_EQ(differ, 0);
      }
    }
  }
}
