/*
 * Checks plat::Region and DrawPolygon by comparing them with Qt or with hand-computed pixels.
 * Random rectangle sets are built twice, as a Region and as a QRegion; after each combination the
 * rectangle list, the result kind, the box and the point tests must agree. Random polygons are
 * drawn into a 32-bit section and into a QImage, and the two are compared pixel by pixel. The last
 * test probes single pixels of a wide outline. Seeds are fixed, so a failing iteration comes back
 * on the next run.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <random>
#include <vector>

#include "platform/ContextPainter.h"
#include "platform/Region.h"
#include "platform/SectionStore.h"

namespace plat {
namespace {

// Rect excludes its right and bottom, while QRect takes a width and a height, hence the
// subtractions.
QRegion ToQ(const Region& r) {
  QRegion q;
  for (const Rect& x : r.Rects()) q += QRect(x.left, x.top, x.right - x.left, x.bottom - x.top);
  return q;
}

// Uses left + width rather than QRect::right(), which is one less: a QRect at 2 with width 3 has
// right() 4, but the Rect needs 5. The order of the rectangles is kept, because callers compare
// whole lists.
std::vector<Rect> RectsOf(const QRegion& q) {
  std::vector<Rect> out;
  for (const QRect& r : q) out.push_back(Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
  return out;
}

// Random unions of small rectangles combined every way; QRegion is the oracle
// for the pixel set, its banded rectangles and the result kind.
TEST(Region, AgreesWithQRegion) {
  std::mt19937 rng(7);
  auto randomRegion = [&](QRegion* q) {
    // One to eight rectangles with sides of 0 to 14. A side of 0 gives an empty rectangle, which
    // is left out of the QRegion but still handed to FromRects, so FromRects has to ignore it.
    std::vector<Rect> rects(1 + rng() % 8);
    for (Rect& r : rects) {
      r.left = int(rng() % 40) - 5;
      r.top = int(rng() % 40) - 5;
      r.right = r.left + int(rng() % 15);
      r.bottom = r.top + int(rng() % 15);
      if (!IsEmptyRect(r)) *q += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    return Region::FromRects(rects.data(), rects.size());
  };
  for (int i = 0; i < 300; ++i) {
    QRegion qa, qb;
    const Region a = randomRegion(&qa), b = randomRegion(&qb);
    ASSERT_EQ(a.Rects(), RectsOf(qa));
    for (auto mode : {Region::kAnd, Region::kOr, Region::kXor, Region::kDiff, Region::kCopy}) {
      QRegion expect = mode == Region::kAnd   ? qa & qb
                       : mode == Region::kOr  ? qa | qb
                       : mode == Region::kXor ? qa ^ qb
                       : mode == Region::kDiff ? qa - qb
                                               : qa;
      // Starts out non-empty, so pixels left over from the old contents would show in the
      // comparison.
      Region r(Rect{0, 0, 1, 1});
      const int kind = r.Combine(a, b, mode);
      ASSERT_EQ(r.Rects(), RectsOf(expect)) << i << " mode " << mode;
      EXPECT_EQ(kind, expect.isEmpty() ? Region::kNullRegion
                      : expect.rectCount() == 1 ? Region::kSimpleRegion
                                                : Region::kComplexRegion);
      const QRect box = expect.boundingRect();
      const Rect expectBox =
          expect.isEmpty() ? Rect{0, 0, 0, 0}
                           : Rect{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
      EXPECT_EQ(r.Box(), expectBox);
      for (int k = 0; k < 20; ++k) {
        const int x = int(rng() % 50) - 8, y = int(rng() % 50) - 8;
        ASSERT_EQ(r.Contains(x, y), expect.contains(QPoint(x, y))) << x << "," << y;
      }
      // Rebuilding from Qt's list must give an equal Region. The two RectsOf temporaries both live
      // to the end of the full expression, so the pointer stays valid during the call.
      EXPECT_TRUE(r == Region::FromRects(RectsOf(expect).data(), RectsOf(expect).size()));
      EXPECT_TRUE(ToQ(r) == expect);
    }
  }
  Region a(Rect{0, 0, 4, 4});
  // The value 9 is none of the modes used above, and the target is also both sources.
  EXPECT_EQ(a.Combine(a, a, Region::CombineMode(9)), Region::kError);
}

// Even-odd polygon fills against QPainter's aliased fill: a pixel may differ
// only where its centre lies exactly on an edge.
TEST(ContextPainter, PolygonFillMatchesPainterOffEdges) {
  std::mt19937 rng(11);
  const int w = 40, h = 36;
  std::vector<uint8_t> buf(sizeof(BmpInfoHeader));
  auto* info = reinterpret_cast<BmpInfo*>(buf.data());
  // The negative height makes the section top-down, so stored row y is picture row y, as in the
  // QImage.
  info->header = BmpInfoHeader{40, w, -h, 1, 32, 0, 0, 0, 0, 0, 0};
  for (int it = 0; it < 400; ++it) {
    std::vector<Point> pts(3 + rng() % 6);
    // Vertices range from -10 to 49 across and -10 to 45 down, beyond the 40 by 36 picture, so
    // clipping is exercised too.
    for (Point& p : pts) p = Point{int(rng() % 60) - 10, int(rng() % 56) - 10};
    HSection s = CreateSection(info);
    ASSERT_TRUE(s);
    PenBrush pb;
    pb.brush = Rgb(1, 2, 3);
    pb.penOn = false;
    ASSERT_TRUE(DrawPolygon(s, pts.data(), int(pts.size()), pb));
    SectionDesc d;
    ASSERT_TRUE(QuerySection(s, &d));

    QImage img(w, h, QImage::Format_RGB32);
    img.fill(0);
    {
      QPainter p(&img);
      QPolygon poly;
      for (const Point& q : pts) poly << QPoint(q.x, q.y);
      QPainterPath path;
      path.addPolygon(poly);
      path.closeSubpath();
      path.setFillRule(Qt::OddEvenFill);
      p.fillPath(path, QColor(1, 2, 3));
    }
    // Twice the pixel centre lies on edge a-b.
    auto onEdge = [&](int x, int y) {
      // Doubling keeps the centres whole: pixel (2, 2) has its centre at (5, 5). For the edge (0,
      // 0)-(4, 4), doubled to (0, 0)-(8, 8), the cross product is 8*5 - 8*5 = 0, and 5 lies within
      // 0..8, so the centre is on the edge.
      const int64_t cx = 2 * x + 1, cy = 2 * y + 1;
      for (size_t i = 0; i < pts.size(); ++i) {
        const Point a = pts[i], b = pts[(i + 1) % pts.size()];
        const int64_t ax = 2 * a.x, ay = 2 * a.y, bx = 2 * b.x, by = 2 * b.y;
        if ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax) != 0) continue;
        if (cx >= std::min(ax, bx) && cx <= std::max(ax, bx) && cy >= std::min(ay, by) && cy <= std::max(ay, by))
          return true;
      }
      return false;
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The fourth byte is masked off on both sides, since QImage's RGB32 keeps 0xFF there.
        const uint32_t mine = reinterpret_cast<const uint32_t*>(d.bm.bits + size_t(y) * size_t(d.bm.widthBytes))[x];
        const bool painted = (mine & 0xFFFFFF) == 0x010203, qt = (img.pixel(x, y) & 0xFFFFFF) == 0x010203;
        if (painted != qt) {
          ASSERT_TRUE(onEdge(x, y)) << it << ": " << x << "," << y;
        }
      }
    DeleteSection(s);
  }
}

// A wide pen on a rectangle: a band of the pen's width centred on each edge,
// the corners bevelled, the inside left alone when the brush is off.
TEST(ContextPainter, WidePenBandsWithBevelledCorners) {
  std::vector<uint8_t> buf(sizeof(BmpInfoHeader));
  auto* info = reinterpret_cast<BmpInfo*>(buf.data());
  info->header = BmpInfoHeader{40, 30, -30, 1, 32, 0, 0, 0, 0, 0, 0};
  HSection s = CreateSection(info);
  ASSERT_TRUE(s);
  const Point box[] = {{8, 8}, {22, 8}, {22, 20}, {8, 20}};
  PenBrush pb;
  pb.brushOn = false;
  pb.pen = Rgb(9, 9, 9);
  pb.penWidth = 4;
  ASSERT_TRUE(DrawPolygon(s, box, 4, pb));
  SectionDesc d;
  ASSERT_TRUE(QuerySection(s, &d));
  auto on = [&](int x, int y) {
    return (reinterpret_cast<const uint32_t*>(d.bm.bits + size_t(y) * size_t(d.bm.widthBytes))[x] & 0xFFFFFF) ==
           0x090909;
  };
  // Across the middles of the edges: rows 6..9 and 18..21, columns 6..9 and
  // 20..23.
  for (int k = 0; k < 30; ++k) {
    EXPECT_EQ(on(15, k), (k >= 6 && k < 10) || (k >= 18 && k < 22)) << k;
    EXPECT_EQ(on(k, 14), (k >= 6 && k < 10) || (k >= 20 && k < 24)) << k;
  }
  // The bevel at corner (8, 8) joins (6, 8) and (8, 6), the line x + y = 14. The centre of pixel
  // (7, 7) sums to 15 and is inside; that of (6, 6) sums to 13 and is outside.
  EXPECT_TRUE(on(7, 7));    // inside the bevel
  EXPECT_FALSE(on(6, 6));   // cut off by it
  EXPECT_FALSE(on(15, 14)); // the inside
  DeleteSection(s);
}

}  // namespace
}  // namespace plat
