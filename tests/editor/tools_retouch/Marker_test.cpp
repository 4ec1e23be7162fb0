// The marker's shapes: head geometry, working rectangle, undo extent and
// edge clipping (antialiased painters; the hard strokes are tested with
// the widgets).
#include <gtest/gtest.h>

#include <cmath>

#include "editor/tools_retouch/MarkerPainter.h"
#include "editor/view/ImageDocument.h"
#include "imagelib/ops/PixelRows.h"

namespace {

double Len(plat::Point a, plat::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(MarkerHead, ThreeWidthsLongFourWideTipAtTheFirstPoint) {
  const struct {
    plat::Point tip, end;
  } cases[] = {{{100, 100}, {300, 100}}, {{300, 100}, {100, 100}},  // right to left
               {{100, 300}, {100, 100}},                             // upward
               {{250, 250}, {50, 80}}, {{40, 200}, {220, 30}}};
  for (int line : {0, 7}) {
    const int w = 2 * line + 1;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.tip.x << "," << c.tip.y << " -> " << c.end.x << "," << c.end.y << " w" << w);
      const ArrowHead h = MakeArrowHead(c.tip, c.end, w);
      ASSERT_EQ(h.points.GetSize(), 3);
      EXPECT_EQ(h.points[0], c.tip);
      EXPECT_NEAR(Len(h.points[1], h.points[2]), 4.0 * w, 1.5);
      EXPECT_NEAR(Len(h.base, c.tip), 3.0 * w, 1.5);
      // The base lies on the way to the end point.
      const double along = (h.base.x - c.tip.x) * (c.end.x - c.tip.x) + (h.base.y - c.tip.y) * (c.end.y - c.tip.y);
      EXPECT_NEAR(along, 3.0 * w * Len(c.end, c.tip), 1.5 * Len(c.end, c.tip));
    }
  }
}

TEST(MarkerRect, WorkingRectangles) {
  // Midpoint (150, 100) grown by (3 + 200 + 2) / 2.
  EXPECT_EQ(ArrowWorkRect({50, 100}, {250, 100}, 3), (plat::Rect{48, -2, 252, 202}));
  EXPECT_EQ(ShapeWorkRect({10, 20, 30, 40}, 15), (plat::Rect{2, 12, 38, 48}));
}

struct MarkerDoc : ::testing::Test {
  CImageDocument doc;
  void SetUp() override {
    ASSERT_TRUE(doc.m_Image.Create(200, 150, 24));
    doc.m_Image.Clear(0xFFFFFF);
  }
  MarkerValues Circle() {
    MarkerValues v;
    v.type = marker::kCircle;
    v.line = 2;
    return v;
  }
};

TEST_F(MarkerDoc, UndoCoversTheWholeImageOrOnlyTheRectangle) {
  ASSERT_TRUE(DrawMarker(doc, Circle(), {}, {}, {0, 0, 200, 150}, "Marker", nullptr));
  plat::Rect r;
  char text[256];
  ASSERT_TRUE(doc.m_Undo.CanUndo(&r, text));
  EXPECT_EQ(r, (plat::Rect{0, 0, 200, 150}));
  EXPECT_STREQ(text, "Marker");
  EXPECT_TRUE(doc.m_bModified);

  ASSERT_TRUE(DrawMarker(doc, Circle(), {}, {}, {50, 40, 90, 80}, "Marker", nullptr));
  ASSERT_TRUE(doc.m_Undo.CanUndo(&r, nullptr));
  EXPECT_EQ(r, (plat::Rect{47, 37, 93, 83}));  // grown by (5 + 2) / 2
  EXPECT_EQ(doc.m_Undo.UndoCount(), 2);
}

TEST_F(MarkerDoc, ShapesAtTheEdgeAreClippedAndKeepTheirPlace) {
  // A circle hanging over the top left corner: the rectangle is clipped,
  // the arc keeps its coordinates (its right end at x = 40 on row 20).
  ASSERT_TRUE(DrawMarker(doc, Circle(), {}, {}, {-40, -20, 40, 60}, "Marker", nullptr));
  plat::Rect r;
  ASSERT_TRUE(doc.m_Undo.CanUndo(&r, nullptr));
  EXPECT_EQ(r, (plat::Rect{0, 0, 43, 63}));
  rastel::PixelRows rows;
  ASSERT_TRUE(rastel::GetRows(doc.m_Image, 24, rows));
  EXPECT_LT(rows.Row(20)[3 * 39], 128);
  EXPECT_EQ(rows.Row(20)[3 * 10], 255);
  // Shapes reaching past every edge, and one wholly outside (refused).
  MarkerValues v = Circle();
  for (int type : {marker::kArrow, marker::kDoubleArrow, marker::kCircle, marker::kSquare}) {
    v.type = type;
    v.line = 7;
    EXPECT_TRUE(DrawMarker(doc, v, {-30, 160}, {230, -10}, {150, 100, 260, 190}, "Marker", nullptr));
  }
  const int before = doc.m_Undo.UndoCount();
  EXPECT_FALSE(DrawMarker(doc, Circle(), {}, {}, {400, 400, 450, 450}, "Marker", nullptr));
  v.type = 4;
  EXPECT_FALSE(DrawMarker(doc, v, {}, {}, {10, 10, 20, 20}, "Marker", nullptr));
  EXPECT_EQ(doc.m_Undo.UndoCount(), before);
}

}  // namespace
