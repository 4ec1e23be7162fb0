// The area fill against a breadth-first reference, holes, union and cut.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "editor/view/MaskEdit.h"
#include "tests/editor/tools_retouch/MaskTestImages.h"

namespace {

// 4-connected pixels of the seed's exact colour, then the one-pixel holes
// closed in one pass over the area's box shrunk by one (later pixels see
// earlier ones).
std::vector<uint8_t> Reference(const std::vector<uint32_t>& img, int w, int h, int sx, int sy) {
  std::vector<uint8_t> m(size_t(w * h), 0);
  const uint32_t c = img[size_t(sy * w + sx)];
  std::deque<std::pair<int, int>> q{{sx, sy}};
  // Pixels are marked when they are queued, not when they are taken out, so each enters the queue
  // once. The mask doubles as the visited list.
  m[size_t(sy * w + sx)] = 255;
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop_front();
    const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (auto& n : nb) {
      if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
      const size_t i = size_t(n[1] * w + n[0]);
      if (m[i] || img[i] != c) continue;
      m[i] = 255;
      q.push_back({n[0], n[1]});
    }
  }
  // The box starts inside out, so the first marked pixel sets all four sides; the seed guarantees
  // that there is one.
  int l = w, t = h, r = -1, b = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (m[size_t(y * w + x)]) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
  // Staying one pixel inside the box keeps the four neighbour reads within the image. No hole is
  // missed, as a pixel on the box's edge has an unmarked or absent neighbour outside it.
  for (int y = t + 1; y < b; ++y)
    for (int x = l + 1; x < r; ++x) {
      auto at = [&](int xx, int yy) { return m[size_t(yy * w + xx)]; };
      if (!at(x, y) && at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1)) m[size_t(y * w + x)] = 255;
    }
  return m;
}

// The runs of the area being built as a mask.
std::vector<uint8_t> RunsAsMask(const CMaskFigureList& list, int w, int h) {
  std::vector<uint8_t> m(size_t(w * h), 0);
  const CFloatPoly2D& p = *list.m_current.points;
  // Two points make one run on a row: the first x is included, the second is not. The pair (0,7),
  // (40000,7) marks x from 0 to 39999.
  for (int i = 0; i + 1 < p.GetSize(); i += 2)
    for (int x = int(p[i].x); x < int(p[i + 1].x); ++x) m[size_t(int(p[i].y) * w + x)] = 255;
  return m;
}

_HSV Hsv(uint32_t c) { return RGB2HSV(c); }

// The fill reads dib while the reference reads px, so Sync must follow the last change to px. w
// and h have to stay declared before px and dib, whose initialisers use them.
struct FillImage {
  int w, h;
  std::vector<uint32_t> px;
  CDib dib;
  FillImage(int width, int height, uint32_t colour) : w(width), h(height), px(size_t(w * h), colour), dib(w, h, 24) {}
  // Right and bottom are exclusive and nothing is clipped, so callers must keep the rectangle
  // inside the image.
  void Rect(int l, int t, int r, int b, uint32_t c) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) px[size_t(y * w + x)] = c;
  }
  void Sync() {
    masktest::Paint24(dib, [&](int x, int y) { return px[size_t(y * w + x)]; });
  }
};

bool Fill(CMaskFigureList& list, const FillImage& im, int x, int y, bool subtract = false) {
  // The seed's own colour is both ends of the window, so only that HSV value is accepted.
  const _HSV v = Hsv(im.px[size_t(y * im.w + x)]);
  return list.FillArea(x, y, v, v, subtract);
}

}  // namespace

TEST(MaskFill, EqualsABreadthFirstReference) {
  // The pure colours differ in hue and the grey in saturation, so a window of one HSV value picks
  // the same pixels as the reference's exact colour match.
  const uint32_t colours[] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00808080};
  std::mt19937 rng(2701);
  for (int n = 0; n < 50; ++n) {
    FillImage im(128, 96, colours[0]);
    for (int k = 0; k < 60; ++k) {
      const int l = int(rng() % 128), t = int(rng() % 96);
      // The added 1 gives every rectangle at least one pixel each way; min cuts it at the image
      // border.
      im.Rect(l, t, std::min(128, l + 1 + int(rng() % 30)), std::min(96, t + 1 + int(rng() % 20)), colours[rng() % 4]);
    }
    // Scattered single pixels can leave the one-pixel holes that the closing pass has to find.
    for (int k = 0; k < 200; ++k) im.px[rng() % im.px.size()] = colours[rng() % 4];
    im.Sync();
    CMaskFigureList list;
    ASSERT_TRUE(list.Init(im.dib));
    const int sx = int(rng() % 128), sy = int(rng() % 96);
    ASSERT_TRUE(Fill(list, im, sx, sy));
    const std::vector<uint8_t> want = Reference(im.px, im.w, im.h, sx, sy);
    // The fill delivers its area twice, as mask bytes and as runs in m_current, and both must
    // match.
    ASSERT_EQ(masktest::Bytes8(list.m_mask), want) << "image " << n;
    ASSERT_EQ(RunsAsMask(list, im.w, im.h), want) << "image " << n;
    EXPECT_EQ(list.m_current.Kind(), kFigureArea);
    EXPECT_FALSE(list.m_bMaskValid);
  }
}

TEST(MaskFill, HolesUnionAndCut) {
  FillImage im(40, 30, 0x00FFFFFF);
  im.Rect(10, 10, 11, 11, 0);  // one-pixel hole
  im.Rect(20, 10, 22, 11, 0);  // two-pixel hole
  im.Rect(0, 25, 40, 26, 0x00FF0000);  // a bar parting off the bottom rows
  im.Sync();
  CMaskFigureList list;
  ASSERT_TRUE(list.Init(im.dib));
  ASSERT_TRUE(Fill(list, im, 0, 0));
  std::vector<uint8_t> m = RunsAsMask(list, 40, 30);
  EXPECT_EQ(m[10 * 40 + 10], 255);
  // Each pixel of the two-pixel hole has the other one as an unmarked neighbour, so neither is
  // closed.
  EXPECT_EQ(m[10 * 40 + 20], 0);
  EXPECT_EQ(m[10 * 40 + 21], 0);
  // Row 27 lies below the bar, which the 4-connected fill from the top cannot cross.
  EXPECT_EQ(m[27 * 40 + 5], 0);
  // A second click adds the bottom rows, a Ctrl click cuts them out again.
  ASSERT_TRUE(Fill(list, im, 5, 28));
  m = RunsAsMask(list, 40, 30);
  EXPECT_EQ(m[27 * 40 + 5], 255);
  EXPECT_EQ(m[0], 255);
  // The union joins the two areas but not the bar between them.
  EXPECT_EQ(m[25 * 40 + 5], 0);
  // The seed differs from the one that added the rows; any pixel of the region cuts all of it.
  ASSERT_TRUE(Fill(list, im, 7, 29, true));
  m = RunsAsMask(list, 40, 30);
  EXPECT_EQ(m[27 * 40 + 5], 0);
  EXPECT_EQ(m[0], 255);
  EXPECT_EQ(m[10 * 40 + 10], 255);
}

TEST(MaskFill, LongNarrowImageFillsCompletely) {
  // 40000 does not fit in a signed 16-bit number, so narrow coordinates would show here. Eight
  // rows with one run each give 16 points.
  FillImage im(40000, 8, 0x00336699);
  im.Sync();
  CMaskFigureList list;
  ASSERT_TRUE(list.Init(im.dib));
  ASSERT_TRUE(Fill(list, im, 39999, 7));
  const CFloatPoly2D& p = *list.m_current.points;
  ASSERT_EQ(p.GetSize(), 16);
  for (int i = 0; i < 16; i += 2) {
    EXPECT_EQ(p[i].x, 0);
    EXPECT_EQ(p[i + 1].x, 40000);
    EXPECT_EQ(p[i].y, i / 2);
  }
}

TEST(MaskFill, ClickSamplesTheWindowAndSeedsAtTheCentre) {
  FillImage im(30, 20, 0x00202020);
  im.Rect(10, 5, 20, 15, 0x00C0C0C0);
  im.px[size_t(9 * 30 + 14)] = 0x00B0B0B0;  // inside the sample: widens the window
  im.Rect(0, 0, 3, 3, 0x00B8B8B8);           // inside the window, elsewhere
  im.Sync();
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(im.dib));
  // The sample covers x 13 to 15 and y 8 to 10, with its centre at (14, 9), the darker pixel. The
  // window therefore reaches from B0 to C0 and also admits the B8 corner.
  ASSERT_TRUE(edit.FillAtClick(plat::Rect{13, 8, 16, 11}, false));
  const std::vector<uint8_t> m = RunsAsMask(edit.m_list, 30, 20);
  EXPECT_EQ(m[10 * 30 + 10], 255);
  EXPECT_EQ(m[9 * 30 + 14], 255);
  EXPECT_EQ(m[0], 0);  // not connected
  EXPECT_EQ(m[10 * 30 + 9], 0);
  // 100 is the full 10 x 10 rectangle with the darker pixel; the unconnected corner would add 9.
  EXPECT_EQ(std::count(m.begin(), m.end(), 255), 100);
  // A sample wholly off the image clamps to nothing: no fill, the area kept.
  EXPECT_FALSE(edit.FillAtClick(plat::Rect{-50, -50, -40, -40}, false));
  EXPECT_EQ(RunsAsMask(edit.m_list, 30, 20), m);
}
