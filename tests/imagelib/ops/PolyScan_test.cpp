#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "imagelib/ops/PolyScan.h"

namespace {

struct Span {
  int x1, x2, y;
  friend bool operator==(const Span&, const Span&) = default;
  friend auto operator<=>(const Span&, const Span&) = default;
};

class Collector : public CPolyScan {
 public:
  void HLine(int x1, int x2, int y) override { spans.push_back({x1, x2, y}); }
  std::vector<Span> spans;
};

CPoly2D Poly(std::initializer_list<plat::Point> pts) {
  CPoly2D p;
  for (auto q : pts) p.AddVec(q);
  return p;
}

std::vector<Span> ScanOf(CPoly2D p, int* result = nullptr) {
  Collector c;
  int r = c.Scan(&p);
  if (result) *result = r;
  return c.spans;
}

TEST(PolyScan, RectangleSpans) {
  int r = 0;
  auto spans = ScanOf(Poly({{0, 0}, {10, 0}, {10, 5}, {0, 5}}), &r);
  EXPECT_EQ(r, 1);
  std::vector<Span> want;
  for (int y = 0; y < 5; ++y) want.push_back({0, 10, y});
  EXPECT_EQ(spans, want);
}

TEST(PolyScan, OrderAndStartDoNotMatter) {
  std::vector<plat::Point> pts{{3, 1}, {17, 4}, {12, 15}, {6, 11}, {1, 13}};
  auto base = ScanOf(Poly({pts[0], pts[1], pts[2], pts[3], pts[4]}));
  for (int start = 0; start < 5; ++start) {
    CPoly2D fwd, rev;
    for (int i = 0; i < 5; ++i) {
      fwd.AddVec(pts[size_t((start + i) % 5)]);
      rev.AddVec(pts[size_t((start + 5 - i) % 5)]);
    }
    EXPECT_EQ(ScanOf(fwd), base) << start;
    EXPECT_EQ(ScanOf(rev), base) << start;
  }
}

TEST(PolyScan, DegenerateAndUnfilledCases) {
  struct Case {
    CPoly2D p;
    int result;
    size_t spans;
  } cases[] = {
      {CPoly2D(), 0, 0},
      {Poly({{4, 4}}), 0, 0},
      {Poly({{0, 3}, {5, 3}, {9, 3}}), 0, 0},        // all on one row
      {Poly({{2, 1}, {2, 5}}), 1, 4},                 // two points: equal ends
      {Poly({{0, 0}, {1 << 30, 0}, {0, 5}}), 0, 0},  // beyond the coordinate range
  };
  for (auto& c : cases) {
    int r = -1;
    auto spans = ScanOf(c.p, &r);
    EXPECT_EQ(r, c.result);
    ASSERT_EQ(spans.size(), c.spans);
    for (const auto& s : spans) EXPECT_EQ(s.x1, s.x2);
  }
}

TEST(PolyScan, HorizontalTopEdgeAndOutsideCoordinates) {
  // Horizontal top edge: no record for it, both slanted edges start on row 0.
  auto spans = ScanOf(Poly({{0, 0}, {8, 0}, {4, 4}}));
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(spans[0], (Span{0, 8, 0}));
  EXPECT_EQ(spans[3], (Span{3, 5, 3}));
  // Spans are handed on unclipped.
  auto far = ScanOf(Poly({{-20, -10}, {-5, -10}, {-5, -8}, {-20, -8}}));
  ASSERT_EQ(far.size(), 2u);
  EXPECT_EQ(far[0], (Span{-20, -5, -10}));
}

// Expected coverage: pixel (x, y) is inside when an odd number of the edges
// that cover row y (upper end included, lower end excluded) cross it at or
// left of x, computed exactly.
std::set<std::pair<int, int>> BruteForce(const CPoly2D& p, int x0, int x1, int y0, int y1) {
  std::set<std::pair<int, int>> in;
  int n = p.GetSize();
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int crossings = 0;
      for (int i = 0; i < n; ++i) {
        plat::Point a = p[i], b = p[(i + n - 1) % n];
        if (a.y > b.y) std::swap(a, b);
        if (a.y == b.y || y < a.y || y >= b.y) continue;
        long long dy = b.y - a.y, dx = b.x - a.x, k = y - a.y;
        if ((long long)a.x * dy + k * dx <= (long long)x * dy) ++crossings;
      }
      if (crossings & 1) in.insert({x, y});
    }
  }
  return in;
}

TEST(PolyScan, RandomPolygonsMatchEvenOddBruteForce) {
  std::mt19937 rng(5131);
  std::uniform_int_distribution<int> coord(-6, 40), count(3, 11);
  for (int round = 0; round < 150; ++round) {
    CPoly2D p;
    int n = count(rng);
    for (int i = 0; i < n; ++i) p.AddVec(coord(rng), coord(rng));
    Collector c;
    int r = c.Scan(&p);
    std::set<std::pair<int, int>> got;
    for (const auto& s : c.spans) {
      ASSERT_LE(s.x1, s.x2);
      for (int x = s.x1; x < s.x2; ++x) ASSERT_TRUE(got.insert({x, s.y}).second) << "overlap";
    }
    auto want = BruteForce(p, -8, 42, -8, 42);
    EXPECT_EQ(got, want) << "round " << round;
    if (r == 0) {
      EXPECT_TRUE(want.empty());
    }
  }
}

TEST(PolyScan, PentagramCentreStaysEmpty) {
  // A pentagram drawn in one stroke: its inner pentagon is crossed twice.
  auto spans = ScanOf(Poly({{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}}));
  bool centreFilled = false, armFilled = false;
  for (const auto& s : spans) {
    if (s.y == 50 && s.x1 <= 50 && 50 < s.x2) centreFilled = true;
    if (s.y == 10 && s.x1 <= 50 && 50 < s.x2) armFilled = true;
  }
  EXPECT_FALSE(centreFilled);
  EXPECT_TRUE(armFilled);
}

}  // namespace
