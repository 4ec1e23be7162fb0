/*
 * Exercises integer polygons (CPoly2D), collections of them (CObj2D) and the PolyClip routine on
 * floating-point contours. The first half uses tables of small shapes whose results can be worked
 * out by hand, including the rounding and edge rules. The clipping half checks areas as well as
 * vertices, because a clipper may start a contour at another vertex or turn it the other way.
 * Random polygons are finally compared point by point with Qt's painter paths, and results
 * obtained from PolyClip are released with PolyClipFree.
 */
#include <gtest/gtest.h>

#include <QPainterPath>
#include <QPolygonF>
#include <memory>
#include <random>
#include <vector>

#include "imagelib/ops/Obj2D.h"
#include "imagelib/ops/Poly2D.h"
#include "imagelib/ops/PolyClip.h"
#include "imagelib/core/Dib.h"
#include "platform/DrawContext.h"

namespace {

CPoly2D Poly(std::initializer_list<plat::Point> pts) {
  CPoly2D p;
  for (auto q : pts) p.AddVec(q);
  return p;
}

// Listed clockwise as seen on screen, where y grows downwards. Several tests rely on this order:
// vertex 2 is (10, 10), and the edge back to vertex 0 is the left side.
const CPoly2D kSquare = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});

TEST(Poly2D, CreateRectAndTransforms) {
  CPoly2D p;
  plat::Rect r{0, 0, 10, 5};
  ASSERT_EQ(p.Create(&r), 1);
  EXPECT_TRUE(p == Poly({{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
  plat::Rect box;
  p.GetRect(box);
  // Right and bottom are one past the largest coordinates, so vertices at 10 and 5 give 11 and 6.
  EXPECT_EQ(box, (plat::Rect{0, 0, 11, 6}));
  CPoly2D empty;
  empty.GetRect(box);
  // With no vertices the start values of the minimum and maximum search remain, one added to the
  // maxima. The result is an inverted rectangle, so callers cannot take it for a real box.
  EXPECT_EQ(box, (plat::Rect{INT_MAX, INT_MAX, INT_MIN + 1, INT_MIN + 1}));

  CPoly2D q = Poly({{10, 0}, {-3, 7}});
  // A turn by 90 maps (x, y) to (-y, x): (-3, 7) becomes (-7, -3) before rounding.
  q.Rotate(90);
  // + 0.5 and truncation toward zero: -6.5 -> -6, -2.5 -> -2.
  EXPECT_TRUE(q == Poly({{0, 10}, {-6, -2}}));
  q.Scale(1.5, 0.5);
  EXPECT_TRUE(q == Poly({{0, 5}, {-8, 0}}));  // -9 + 0.5 -> -8, -1 + 0.5 -> 0
  q.Offset(3, -1);
  EXPECT_TRUE(q == Poly({{3, 4}, {-5, -1}}));
  CPoly2D copy(q);
  EXPECT_EQ(copy.Compare(q), 1);
  copy[1].x = 0;
  EXPECT_EQ(copy == q, 0);
}

TEST(Poly2D, IsInPolyTable) {
  struct Case {
    int x, y, in;
  } cases[] = {
      {5, 5, 1}, {15, 5, 0}, {0, 5, 0}, {10, 5, 1},  // left edge out, right edge in
      {5, 0, 0}, {5, 10, 1}, {-1, -1, 0}, {9, 9, 1},  // top edge out, bottom edge in
  };
  for (const auto& c : cases) EXPECT_EQ(kSquare.IsInPoly(c.x, c.y), c.in) << c.x << "," << c.y;
  EXPECT_EQ(CPoly2D().IsInPoly(0, 0), 0);
  CPoly2D tri = Poly({{0, 0}, {20, 10}, {0, 20}});
  EXPECT_EQ(tri.IsInPoly(10, 10), 1);
  // At y = 4 the upper edge from (0, 0) to (20, 10) is at x = 8, so 15 lies beyond it.
  EXPECT_EQ(tri.IsInPoly(15, 4), 0);
}

TEST(Poly2D, NearestVertexAndEdge) {
  int idx = -7;
  // Without vertices the result is the huge start distance, and the index is not written.
  EXPECT_EQ(CPoly2D().GetNearestEdge({1, 1}, idx), 1e38);
  EXPECT_EQ(idx, -7);
  // The distance is measured to vertices: from (9, 12) to (10, 10) it is the root of 1 + 4.
  EXPECT_DOUBLE_EQ(kSquare.GetNearestEdge({9, 12}, idx), std::sqrt(5.0));
  EXPECT_EQ(idx, 2);
  // Just outside the middle of the right edge: the edge (10,0)-(10,10) ends
  // at vertex 2.
  double c = kSquare.GetNearestLine({11, 5}, idx);
  EXPECT_EQ(idx, 2);
  // The value is not a perpendicular distance but the detour over the point: the distances to both
  // ends minus the edge length. Here that is 2 * 5.099 - 10, about 0.198, and a point on the edge
  // would give 0.
  EXPECT_NEAR(c, 2 * std::sqrt(26.0) - 10, 1e-12);
  EXPECT_LT(c, 0.2);
  kSquare.GetNearestLine({-1, 5}, idx);
  EXPECT_EQ(idx, 0);  // the closing edge
}

TEST(Poly2D, OptimizeTable) {
  // A middle vertex goes when it lies on a line with its neighbours. If both neighbours are the
  // same point it goes too, which leaves that point twice in a row, as the fourth case shows. Two
  // points are left alone.
  struct Case {
    CPoly2D in, out;
  } cases[] = {
      {Poly({{0, 0}, {5, 0}, {10, 0}, {10, 10}}), Poly({{0, 0}, {10, 0}, {10, 10}})},
      {Poly({{0, 0}, {5, 5}, {10, 0}}), Poly({{0, 0}, {5, 5}, {10, 0}})},
      {Poly({{0, 0}, {0, 3}, {0, 6}, {0, 9}, {4, 9}}), Poly({{0, 0}, {0, 9}, {4, 9}})},
      {Poly({{0, 0}, {7, 3}, {0, 0}, {5, 5}}), Poly({{0, 0}, {0, 0}, {5, 5}})},  // A == C
      {Poly({{0, 0}, {1, 1}}), Poly({{0, 0}, {1, 1}})},
  };
  for (auto& c : cases) {
    CPoly2D p(c.in);
    p.Optimize();
    EXPECT_TRUE(p == c.out) << "size " << p.GetSize();
  }
}

TEST(Poly2D, ClassTable) {
  // Direction is named as seen on screen with y downwards. Shapes on a single line count as
  // degenerate: running out and back once is still convex, while reversing more often is not.
  struct Case {
    CPoly2D p;
    PolygonClass cls;
  } cases[] = {
      {kSquare, ConvexCW},
      {Poly({{0, 10}, {10, 10}, {10, 0}, {0, 0}}), ConvexCCW},
      {Poly({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}), NotConvex},  // L shape
      {Poly({{0, 0}, {5, 0}, {10, 0}}), ConvexDegenerate},
      {Poly({{0, 0}, {3, 3}}), ConvexDegenerate},
      {Poly({{2, 2}, {2, 2}, {2, 2}}), ConvexDegenerate},
      {Poly({{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}), ConvexCW},  // repeats skipped
      {Poly({{0, 0}, {10, 0}, {5, 0}, {10, 0}, {0, 0}, {3, 0}}), NotConvexDegenerate},
      {Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), NotConvex},  // bow tie
  };
  for (auto& c : cases) EXPECT_EQ(c.p.GetClass(), c.cls);
}

TEST(Poly2D, CentroidTable) {
  int x = -1, y = -1, a = -1;
  EXPECT_EQ(kSquare.GetCentroid(x, y, a), CentroidFound);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(a, 100);
  x = y = a = -1;
  EXPECT_EQ(Poly({{0, 0}, {4, 4}}).GetCentroid(x, y, a), CentroidTooFew);
  // Too few points leave all outputs alone, whereas a shape without area reports 0 for the area
  // and leaves only x and y untouched.
  EXPECT_EQ(a, -1);
  EXPECT_EQ(Poly({{0, 0}, {5, 5}, {9, 9}}).GetCentroid(x, y, a), CentroidNoArea);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(x, -1);
  // Reversed orientation: negative area, same centroid.
  EXPECT_EQ(Poly({{0, 10}, {10, 10}, {10, 0}, {0, 0}}).GetCentroid(x, y, a), CentroidFound);
  EXPECT_EQ(a, -100);
  EXPECT_EQ(x, 5);
  // A 3000 x 2000 rectangle: the 32-bit sums of the old arithmetic overflow.
  CPoly2D big = Poly({{1000, 500}, {4000, 500}, {4000, 2500}, {1000, 2500}});
  // In the usual centroid formula the x sum is six times area times centroid: 6 * 6000000 * 2500 =
  // 9e10, far beyond 32 bits.
  EXPECT_EQ(big.GetCentroid(x, y, a), CentroidFound);
  EXPECT_EQ(x, 2500);
  EXPECT_EQ(y, 1500);
  EXPECT_EQ(a, 6000000);
}

TEST(Poly2D, FillThroughContext) {
  CDib dib(12, 10, 24);
  auto dc = plat::DrawContext::CreateMemory(nullptr);
  ASSERT_TRUE(dc);
  // From here on the context draws into the memory of dib, which the checks below read directly.
  dc->Select(dib);
  CObj2D obj;
  plat::Rect a{1, 1, 5, 4}, b{7, 5, 11, 9};
  obj.Add(new CPoly2D());
  obj.GetAt(0)->Create(&a);
  obj.Add(new CPoly2D());
  obj.GetAt(1)->Create(&b);
  plat::PenBrush pb;
  pb.brush = plat::Rgb(0, 200, 0);
  pb.pen = plat::Rgb(0, 0, 255);
  ASSERT_EQ(obj.Fill(dc.get(), pb), 1);
  // Row 2 from the top is row 7 in memory: bottom-up.
  const uint8_t* row2 = dib.Adr() + 7 * dib.BPL();
  EXPECT_EQ(row2[3 * 3 + 1], 200);  // brush inside
  EXPECT_EQ(row2[1 * 3 + 2], 0);    // pen (blue) on the left edge
  EXPECT_EQ(row2[1 * 3 + 0], 255);
  // Column 6 lies between the two rectangles, which end at 5 and begin at 7, so it keeps the black
  // background.
  EXPECT_EQ(row2[6 * 3 + 1], 0);
  EXPECT_EQ(kSquare.Fill(nullptr), 0);
  // The context's own brush, a black pen.
  dc->SetBrushColor(plat::Rgb(9, 8, 7));
  // This overload takes no PenBrush, so the fill comes from the brush set on the context: red 9 is
  // at byte offset 2.
  ASSERT_EQ(obj.GetAt(0)->Fill(dc.get()), 1);
  EXPECT_EQ(row2[3 * 3 + 2], 9);
  EXPECT_EQ(row2[1 * 3 + 0], 0);
}

// --- clipping -------------------------------------------------------------

double SignedArea(const CPoly2D& p) {
  // Shoelace sum over all edges, with % n closing the outline. The sign gives the direction:
  // kSquare yields +100, and the reversed square -100. Callers that only need the size take the
  // absolute value.
  double s = 0;
  for (int i = 0, n = p.GetSize(); i < n; ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % n];
    s += double(a.x) * b.y - double(b.x) * a.y;
  }
  return s / 2;
}

TEST(Poly2D, ClipIntersection) {
  CPoly2D p(kSquare);
  ASSERT_EQ(p.Clip(Poly({{5, 5}, {15, 5}, {15, 15}, {5, 15}})), 1);
  ASSERT_EQ(p.GetSize(), 4);
  plat::Rect box;
  p.GetRect(box);
  EXPECT_EQ(box, (plat::Rect{5, 5, 11, 11}));
  EXPECT_DOUBLE_EQ(std::abs(SignedArea(p)), 25);

  CPoly2D q(kSquare);
  // An empty intersection is reported as 0 and the polygon keeps its old vertices instead of
  // becoming empty.
  EXPECT_EQ(q.Clip(Poly({{20, 20}, {30, 20}, {30, 30}})), 0);
  EXPECT_TRUE(q == kSquare);
  // Two pieces: not exactly one contour, polygon unchanged.
  CPoly2D u = Poly({{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 2}, {10, 2}, {10, 10}, {0, 10}});
  CPoly2D keep(u);
  EXPECT_EQ(u.Clip(Poly({{0, 5}, {30, 5}, {30, 20}, {0, 20}})), 0);
  EXPECT_TRUE(u == keep);
}

TEST(Obj2D, ClipDiffWithHoleAndConcave) {
  CObj2D obj;
  obj.Add(new CPoly2D(Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}})));
  obj.Add(new CPoly2D(Poly({{200, 0}, {240, 0}, {240, 40}, {220, 10}, {200, 40}})));  // concave
  CPoly2D cut = Poly({{40, 40}, {60, 40}, {60, 60}, {40, 60}});
  // ClipDiff returns a new object that the caller must delete, hence the unique_ptr.
  std::unique_ptr<CObj2D> res(obj.ClipDiff(cut));
  ASSERT_TRUE(res);
  // Outer outline and hole as two plain polygons, then the untouched shape.
  ASSERT_EQ(res->GetSize(), 3);
  double net = 0;
  // The hole runs opposite to the outer outline, so its area enters with the other sign and the
  // sum is 10000 - 400.
  for (int i = 0; i < 2; ++i) net += SignedArea(*res->GetAt(i));
  EXPECT_DOUBLE_EQ(std::abs(net), 100 * 100 - 20 * 20);
  // The 40 x 40 square lacks the triangle (200, 40), (240, 40), (220, 10), with base 40 and height
  // 30: 1600 - 600 = 1000.
  EXPECT_DOUBLE_EQ(std::abs(SignedArea(*res->GetAt(2))), 40 * 40 - 40 * 30 / 2.0);

  // Cutting the concave shape's right prong off at x = 230.
  CObj2D c2;
  c2.Add(new CPoly2D(Poly({{200, 0}, {240, 0}, {240, 40}, {220, 10}, {200, 40}})));
  // The cut meets the slanted edge from (240, 40) to (220, 10) at half its width, so the new
  // vertex there is (230, 25).
  std::unique_ptr<CObj2D> r2(c2.ClipDiff(Poly({{230, -5}, {250, -5}, {250, 50}, {230, 50}})));
  ASSERT_TRUE(r2);
  ASSERT_EQ(r2->GetSize(), 1);
  // Shoelace of the expected piece: (200,0) (230,0) (230,25) (220,10) (200,40).
  EXPECT_DOUBLE_EQ(std::abs(SignedArea(*r2->GetAt(0))),
                   std::abs(SignedArea(Poly({{200, 0}, {230, 0}, {230, 25}, {220, 10}, {200, 40}}))));

  CObj2D copy(*res);
  ASSERT_EQ(copy.GetSize(), 3);
  // The pointers differ but the contents match, so moving and turning the copy below leaves res as
  // the reference.
  EXPECT_NE(copy.GetAt(0), res->GetAt(0));
  EXPECT_TRUE(*copy.GetAt(1) == *res->GetAt(1));
  copy.Offset(1, 2);
  copy.Rotate(270);  // (x, y) -> (y, -x), + 0.5 truncated toward zero
  const auto& p0 = (*res->GetAt(0))[0];
  EXPECT_EQ((*copy.GetAt(0))[0], (plat::Point{p0.y + 2, int(-(p0.x + 1) + 0.5)}));
  copy.DeleteAll();
  EXPECT_EQ(copy.GetSize(), 0);
}

// Random concave and self-intersecting polygons: the clipper's results hold
// exactly the sample points that QPainterPath's even-odd tests put inside
// the intersection or the difference.
QPainterPath PathOf(const std::vector<gpc_vertex>& v) {
  QPolygonF q;
  for (auto p : v) q << QPointF(p.x, p.y);
  QPainterPath path;
  path.addPolygon(q);
  path.closeSubpath();
  // Odd-even filling matches InRecord, so areas that a self-crossing outline covers twice count as
  // outside in both.
  path.setFillRule(Qt::OddEvenFill);
  return path;
}

// Counts the edges to the right of the point and flips the answer at each one. All contours share
// one flag, so a hole turns the answer back to outside. Comparing both ends with > skips
// horizontal edges, which keeps the divisor from being 0, and counts a vertex shared by two edges
// consistently. j trails i and starts at the last vertex to include the closing edge.
bool InRecord(const gpc_polygon& p, double x, double y) {
  bool in = false;
  for (int c = 0; c < p.num_contours; ++c) {
    const gpc_vertex_list& vl = p.contour[c];
    for (int i = 0, j = vl.num_vertices - 1; i < vl.num_vertices; j = i++) {
      const gpc_vertex& a = vl.vertex[i];
      const gpc_vertex& b = vl.vertex[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
  }
  return in;
}

// Contours are added with their signs, so holes reduce the total; the overall sign depends on the
// direction of the outlines.
double RecordArea(const gpc_polygon& p) {
  double s = 0;
  for (int c = 0; c < p.num_contours; ++c) {
    const gpc_vertex_list& vl = p.contour[c];
    for (int i = 0, j = vl.num_vertices - 1; i < vl.num_vertices; j = i++)
      s += vl.vertex[j].x * vl.vertex[i].y - vl.vertex[i].x * vl.vertex[j].y;
  }
  return s / 2;
}

TEST(PolyClip, RandomPolygonsAgainstQPainterPath) {
  // A fixed seed repeats the same polygons on each run, so a failing round can be reproduced with
  // the same standard library.
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> coord(0, 40);
  std::uniform_int_distribution<int> count(3, 9);
  for (int round = 0; round < 24; ++round) {
    std::vector<gpc_vertex> va(size_t(count(rng))), vb(size_t(count(rng)));
    for (auto& v : va) v = {coord(rng), coord(rng)};
    for (auto& v : vb) v = {coord(rng), coord(rng)};
    // The contour lists only point into va and vb, so both vectors must stay alive and keep their
    // size while a and b are used.
    gpc_vertex_list la{int(va.size()), va.data()}, lb{int(vb.size()), vb.data()};
    gpc_polygon a{1, &la}, b{1, &lb};
    QPainterPath pa = PathOf(va), pb = PathOf(vb);
    for (int op : {kPolyClipInt, kPolyClipDiff}) {
      gpc_polygon res;
      ASSERT_EQ(PolyClip(op, &a, &b, &res), 1);
      QPainterPath expected = op == kPolyClipInt ? pa.intersected(pb) : pa.subtracted(pb);
      int samples = 0, wrong = 0, wrongQt = 0;
      // The odd start offsets keep samples away from round coordinates. Each axis has 80 steps of
      // 0.5, so a pass tests 6400 points.
      for (double y = 0.113; y < 40; y += 0.5) {
        for (double x = 0.271; x < 40; x += 0.5) {
          QPointF pt(x, y);
          bool inA = pa.contains(pt), inB = pb.contains(pt);
          bool want = op == kPolyClipInt ? (inA && inB) : (inA && !inB);
          bool got = InRecord(res, x, y);
          samples += want;
          wrong += want != got;
          // Two references are used: wrong compares with the inputs combined point by point,
          // wrongQt with the path Qt builds for the same operation.
          wrongQt += expected.contains(pt) != got;
        }
      }
      // A sample within 1/2048 of an edge may fall either way.
      EXPECT_LE(wrong, 1) << "round " << round << " op " << op;
      EXPECT_LE(wrongQt, 1) << "round " << round << " op " << op;
      // Holes come back with the opposite orientation: the signed sum is
      // the area, and it matches the sampled area.
      double area = std::abs(RecordArea(res));
      // Each sample stands for 0.5 * 0.5 = 0.25 of area; the tolerance covers cells that the
      // outline only partly fills.
      EXPECT_NEAR(area, samples * 0.25, 6.0 + 0.05 * area) << "round " << round;
      PolyClipFree(&res);
      EXPECT_EQ(res.num_contours, 0);
    }
  }
}

TEST(PolyClip, ExactOnGridAndRefusals) {
  gpc_vertex sq[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  gpc_vertex tri[] = {{5, -5}, {15, 5}, {5, 15}};
  gpc_vertex_list ls{4, sq}, lt{3, tri};
  gpc_polygon a{1, &ls}, b{1, &lt}, res;
  ASSERT_EQ(PolyClip(kPolyClipInt, &a, &b, &res), 1);
  // Between x = 5 and x = 10 the triangle spans at least y = 0 to 10, so the overlap is the full
  // right half of the square.
  EXPECT_DOUBLE_EQ(std::abs(RecordArea(res)), 5 * 10);
  PolyClipFree(&res);
  // An unknown operation is refused, and the result record is still set to no contours.
  EXPECT_EQ(PolyClip(7, &a, &b, &res), 0);
  EXPECT_EQ(res.num_contours, 0);
  gpc_vertex far[] = {{0, 0}, {1e15, 0}, {0, 1}};
  gpc_vertex_list lf{3, far};
  gpc_polygon f{1, &lf};
  EXPECT_EQ(PolyClip(kPolyClipInt, &a, &f, &res), 0);
  gpc_polygon bad{1, nullptr};
  EXPECT_EQ(PolyClip(kPolyClipDiff, &bad, &a, &res), 0);
  gpc_polygon none{0, nullptr};
  // Nothing minus something is a success with an empty result, unlike the refusals above, which
  // return 0.
  ASSERT_EQ(PolyClip(kPolyClipDiff, &none, &a, &res), 1);
  EXPECT_EQ(res.num_contours, 0);
  CPoly2D::FreeClipFormat(nullptr);
}

}  // namespace
