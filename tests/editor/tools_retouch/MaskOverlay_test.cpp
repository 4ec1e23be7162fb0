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
