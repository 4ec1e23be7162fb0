/*
 * Tests the corner dragging of CProjectiveModel and the image warp that uses its corners. The
 * model is set up with a preview rectangle, then takes button and mouse calls that move corners,
 * the whole shape or the grid offset, and refuses places that would break convexity. For the warp,
 * PerspectiveQuad turns preview corners into image coordinates, and PerspectiveWarp is checked for
 * identity and against ImageMagick.
 */
#include <gtest/gtest.h>

#include "editor/tools_tone/ProjectiveModel.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/tools_tone/GeometryFixtures.h"

namespace {
// A 400 x 320 preview image rectangle at (0, 0): target (50, 40)-(350, 280).
CProjectiveModel Neutral() {
  CProjectiveModel m;
  m.Init({0, 0, 400, 320});
  return m;
}

std::vector<plat::Point> Pts(const CPoly2D& p) { return {p.begin(), p.end()}; }
}  // namespace

TEST(ProjectiveModel, NeutralCornersAreTheTargetRectangle) {
  CProjectiveModel m;
  m.Init({10, 20, 410, 340});
  // The target is inset by an eighth of each side: 400 / 8 = 50 and 320 / 8 = 40, so left is 10 +
  // 50 = 60 and bottom is 340 - 40 = 300.
  EXPECT_EQ(m.target, (plat::Rect{60, 60, 360, 300}));
  // Corners run clockwise from the top left; the index passed to CanMoveCorner and CornerAngle
  // follows this order.
  EXPECT_EQ(Pts(m.corners), (std::vector<plat::Point>{{60, 60}, {360, 60}, {360, 300}, {60, 300}}));
}

TEST(ProjectiveModel, Drags) {
  struct Case {
    const char* what;
    // A grabbed corner jumps to the mouse: down at (52, 41) and moved to (60, 50) it lands on (60,
    // 50), not 8 and 9 farther on. Edges and the inside move by the difference instead: (200, 41)
    // to (205, 30) shifts the top corners by (5, -11).
    plat::Point down, move;
    // Shift moves a neighbour symmetrically: top left by (10, 10) moves top right by (-10, 10).
    // Alt turns both signs round, so top right goes by (-10, -10).
    bool ctrl, shift, alt;
    std::vector<plat::Point> corners;
  };
  const Case cases[] = {
      {"plain corner", {52, 41}, {60, 50}, false, false, false, {{60, 50}, {350, 40}, {350, 280}, {50, 280}}},
      {"shift top left: top right left and down", {50, 40}, {60, 50}, false, true, false,
       {{60, 50}, {340, 50}, {350, 280}, {50, 280}}},
      {"shift top right: bottom right", {350, 40}, {340, 50}, false, true, false,
       {{50, 40}, {340, 50}, {340, 270}, {50, 280}}},
      {"alt top left: top right mirrored", {50, 40}, {60, 50}, false, false, true,
       {{60, 50}, {340, 30}, {350, 280}, {50, 280}}},
      {"edge", {200, 41}, {205, 30}, false, false, false, {{55, 29}, {355, 29}, {350, 280}, {50, 280}}},
      {"inside", {200, 160}, {190, 170}, false, false, false, {{40, 50}, {340, 50}, {340, 290}, {40, 290}}},
      {"outside", {5, 5}, {100, 100}, false, false, false, {{50, 40}, {350, 40}, {350, 280}, {50, 280}}},
      {"across the diagonal", {50, 40}, {360, 290}, false, false, false, {{50, 40}, {350, 40}, {350, 280}, {50, 280}}},
      {"on the line of its neighbours (180 degrees)", {50, 40}, {200, 160}, false, false, false,
       {{200, 160}, {350, 40}, {350, 280}, {50, 280}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CProjectiveModel m = Neutral();
    m.ButtonDown(c.down.x, c.down.y);
    m.MouseMove(c.move.x, c.move.y, c.ctrl, c.shift, c.alt);
    EXPECT_EQ(Pts(m.corners), c.corners);
  }
}

TEST(ProjectiveModel, DraggedAcrossTheDiagonalStopsAtTheLastConvexPlace) {
  CProjectiveModel m = Neutral();
  m.ButtonDown(50, 40);
  plat::Point lastGood{};
  for (int s = 0; s <= 400; s += 5) {
    // Walks from the top left corner along the diagonal; at s = 300 the point reaches the opposite
    // corner (350, 280), and later steps go past it.
    const plat::Point p{50 + s, 40 + s * 240 / 300};
    // Asked before MouseMove, because the move changes the corners the answer depends on. A
    // refused point must leave the corner at the last accepted one.
    const bool can = m.CanMoveCorner(0, p);
    m.MouseMove(p.x, p.y, false, false, false);
    if (can) lastGood = p;
    EXPECT_EQ(m.corners[0], lastGood);
  }
  EXPECT_LT(lastGood.x, 350);
  EXPECT_GT(lastGood.x, 50);
  // In CornerAngle's measure a convex corner has 180 or more. Exactly 180, a corner on the line of
  // its neighbours, is still allowed.
  for (int k = 0; k < 4; ++k) EXPECT_GE(CProjectiveModel::CornerAngle(m.corners, k), 180);
}

TEST(ProjectiveModel, GridOffsetStaysWithin32) {
  CProjectiveModel m = Neutral();
  m.ButtonDown(200, 160);
  // The mouse travels 200 right and 140 up in all, and both offsets stop at 32. Without Ctrl the
  // same drag from the inside would move the four corners.
  for (int i = 1; i <= 20; ++i) m.MouseMove(200 + 10 * i, 160 - 7 * i, true, false, false);
  EXPECT_EQ(m.gridX, 32);
  EXPECT_EQ(m.gridY, -32);
  EXPECT_EQ(m.corners[0], (plat::Point{50, 40}));  // corners stay
  m.ButtonUp();
  EXPECT_FALSE(m.MouseMove(0, 0, true, false, false));
}

TEST(ProjectiveModel, ResizeKeepsTheShape) {
  CProjectiveModel m = Neutral();
  m.ButtonDown(50, 40);
  m.MouseMove(70, 60, false, false, false);
  // Copied first, since Resize rewrites the corners in place.
  const std::vector<plat::Point> before = Pts(m.corners);
  m.Resize({0, 0, 800, 640}, 400, 320, 800, 640);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(m.corners[k].x, 2 * before[size_t(k)].x, 1);
    EXPECT_NEAR(m.corners[k].y, 2 * before[size_t(k)].y, 1);
  }
  EXPECT_NEAR(m.target.left, 100, 1);
  EXPECT_NEAR(m.target.bottom, 560, 1);
  m.Reset();
  // Reset computes the target afresh from the new rectangle, 800 / 8 = 100 and 640 / 8 = 80, so it
  // is exact where the scaled values above may be a pixel off.
  EXPECT_EQ(m.target, (plat::Rect{100, 80, 700, 560}));
}

TEST(PerspectiveWarp, NeutralCornersGiveTheImageBack) {
  undofix::Grid g = geofix::Smooth(123, 77);
  CDib img;
  undofix::ToDib(g, img);
  CProjectiveModel m;
  m.Init({7, 3, 7 + 246, 3 + 154});  // preview at twice the size
  // Takes out the preview's offset (7, 3) and its factor of two. Neutral corners must then give a
  // warp that changes no pixel.
  const CPoly2D q = PerspectiveQuad(m.corners, m.imageRect, 123, 77);
  CDib24Work ops;
  std::unique_ptr<CDib> out = PerspectiveWarp(ops, img, q);
  ASSERT_TRUE(out);
  EXPECT_EQ(testenv::MaxDiff(*out, img), 0);
}

// A keystone against ImageMagick with the same four point pairs (pixel
// centres at +0.5 there).
TEST(PerspectiveWarp, KeystoneMatchesImageMagick) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const int w = 240, h = 180;
  undofix::Grid g = geofix::Smooth(w, h);
  CDib img;
  undofix::ToDib(g, img);
  CPoly2D q;
  // The top edge is narrowed to 30..210 and the bottom keeps the full width; the points run
  // clockwise like the model's corners.
  for (plat::Point p : {plat::Point{30, 0}, {210, 0}, {240, 180}, {0, 180}}) q.Add(p);
  CDib24Work ops;
  std::unique_ptr<CDib> out = PerspectiveWarp(ops, img, q);
  ASSERT_TRUE(out);
  undofix::Grid ours = undofix::FromDib(*out);
  ASSERT_EQ(ours.w, w);
  ASSERT_EQ(ours.h, h);
  const std::string in = geofix::WritePpm("persp_in.ppm", g);
  // Each pair is a corner of the image followed by its place in the quad, so the picture's (0, 0)
  // goes to (30, 0).
  const std::string pts = "0.5,0.5 30.5,0.5  240.5,0.5 210.5,0.5  240.5,180.5 240.5,180.5  0.5,180.5 0.5,180.5";
  testenv::Picture im;
  ASSERT_TRUE(testenv::ToolPnm({testenv::tools::kMagick, in, "-virtual-pixel", "white", "-filter", "point",
                                "-interpolate", "bilinear", "-distort", "Perspective", pts, "ppm:-"},
                               &im));
  ASSERT_EQ(im.width, w);
  ASSERT_EQ(im.height, h);
  int counted = 0, close = 0;
  for (int y = 3; y < h - 3; ++y)
    for (int x = 3; x < w - 3; ++x) {
      // White within 3 pixels marks the border, where the two programs may blend the background
      // differently. The outer loops start at 3 and end 3 early so that this search stays inside
      // the picture.
      bool nearWhite = false;  // away from the quad's edges
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
          const uint8_t* p = ours.At(x + dx, y + dy);
          nearWhite = nearWhite || (p[0] == 255 && p[1] == 255 && p[2] == 255);
        }
      if (nearWhite) continue;
      ++counted;
      const uint8_t* a = ours.At(x, y);
      const uint8_t* b = &im.pixels[(size_t(y) * size_t(w) + size_t(x)) * 3];
      close += std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
    }
  // Makes sure the skipping left enough to judge: the quad covers (180 + 240) / 2 * 180 = 37800 of
  // 43200 pixels, and over 21600 must have been compared.
  EXPECT_GT(counted, w * h / 2);
  EXPECT_GE(close, counted * 99 / 100) << close << " of " << counted;
}
