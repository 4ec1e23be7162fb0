/*
 * Compares the tension spline with a second solution written in Python. The oracle sets up the
 * whole linear system for the knots and solves it with numpy, then prints the sampled points,
 * which must agree with Evaluate to 1e-9. Knots and results are flat arrays of x, y pairs, so a
 * buffer for n points holds 2n doubles. The other tests fix the spacing of the points, the
 * two-knot line and the refused inputs by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "editor/shell/TensionSpline.h"
#include "tests/editor/tools_tone/PythonOracle.h"

namespace {

// The same curve solved as a dense linear system, evaluated by bisection:
// prints the M + 1 points (x y per line).
const char kOracle[] = R"(
import sys, math, bisect
import numpy as np
npts = int(sys.argv[1])
v = [float(a) for a in sys.argv[2:]]
x, y = v[0::2], v[1::2]
n = len(x)
sp = (n - 1) / (x[-1] - x[0])
yp = [0.0] * n
if n > 2:
    d1, d2, d12 = x[1] - x[0], x[2] - x[1], x[2] - x[0]
    s0 = -(d12 + d1) / (d12 * d1) * y[0] + d12 / (d1 * d2) * y[1] - d1 / (d12 * d2) * y[2]
    dn, dn1, dnn = x[-1] - x[-2], x[-2] - x[-3], x[-1] - x[-3]
    sn = dn / (dnn * dn1) * y[-3] - dnn / (dn * dn1) * y[-2] + (dnn + dn) / (dnn * dn) * y[-1]
    A = np.zeros((n, n)); rhs = np.zeros(n)
    slopes = [(y[i + 1] - y[i]) / (x[i + 1] - x[i]) for i in range(n - 1)]
    for i in range(n - 1):
        h = x[i + 1] - x[i]
        a = (sp * h * math.cosh(sp * h) - math.sinh(sp * h)) / (h * math.sinh(sp * h))
        b = (math.sinh(sp * h) - sp * h) / (h * math.sinh(sp * h))
        A[i, i] += a; A[i + 1, i + 1] += a; A[i, i + 1] = b; A[i + 1, i] = b
    rhs[0] = slopes[0] - s0
    for i in range(1, n - 1): rhs[i] = slopes[i] - slopes[i - 1]
    rhs[n - 1] = sn - slopes[-1]
    yp = list(np.linalg.solve(A, rhs))
def value(t):
    i = min(max(bisect.bisect_right(x, t), 1), n - 1)
    d1, d2, h = t - x[i - 1], x[i] - t, x[i] - x[i - 1]
    return ((yp[i] * math.sinh(sp * d1) + yp[i - 1] * math.sinh(sp * d2)) / math.sinh(sp * h)
            + ((y[i] - yp[i]) * d1 + (y[i - 1] - yp[i - 1]) * d2) / h)
M = npts - 1
t = x[0]
for i in range(n - 1):
    c = M * (i + 1) // (n - 1) - M * i // (n - 1)
    for j in range(c):
        print(repr(t), repr(value(t)))
        t += (x[i + 1] - x[i]) / c
print(repr(x[-1]), repr(y[-1]))
)";

std::vector<double> Oracle(const std::vector<double>& knots, int points) {
  std::vector<std::string> args{std::to_string(points)};
  for (double k : knots) {
    std::ostringstream s;
    // 17 significant digits bring a double back unchanged, so both solvers work on identical
    // knots.
    s.precision(17);
    s << k;
    args.push_back(s.str());
  }
  std::istringstream in(oracle::Run(kOracle, args));
  std::vector<double> out;
  for (double v; in >> v;) out.push_back(v);
  return out;
}

}  // namespace

TEST(TensionSpline, MatchesAnIndependentSolution) {
  KALVERO_REQUIRE_NUMPY();
  struct Case {
    std::vector<double> knots;
    int points;
  };
  // The third case has intervals of 1, 16 and 35. Its 7 points leave 6 steps, two per interval, so
  // x runs 18, 18.5, 19, 27, 35, 52.5, 70: points are shared out by interval and not by distance.
  const Case cases[] = {
      {{0, 255, 127, 127, 255, 0}, 256},
      {{0, 0, 40, 90, 64, 70, 180, 200, 255, 255}, 1024},
      {{18, 3.5, 19, 7, 35, 4.25, 70, 12}, 7},
      {{0, 10, 255, 200}, 5},
  };
  for (const Case& c : cases) {
    std::vector<double> got(size_t(2 * c.points), -1);
    // The knots are counted in pairs, but the room for the result is counted in doubles.
    ASSERT_EQ(CTensionSpline().Evaluate(c.knots.data(), int(c.knots.size() / 2), got.data(), int(got.size())), 1);
    const std::vector<double> expected = Oracle(c.knots, c.points);
    // A script that failed or printed too little is caught here, before the loop indexes expected.
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << c.points << " #" << i;
  }
}

TEST(TensionSpline, PointsPerIntervalAndTheLine) {
  // 3 knots into 256 points: 127 from the first interval, 128 from the
  // second, then the end knot.
  const double knots[] = {0, 255, 127, 127, 255, 0};
  std::vector<double> s(512);
  ASSERT_EQ(CTensionSpline().Evaluate(knots, 3, s.data(), 512), 1);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], 255);
  // 255 steps over two intervals: 255 * 1 / 2 = 127 in whole numbers, and the remaining 128 go to
  // the second. Point 127 is therefore the first of the second interval.
  EXPECT_DOUBLE_EQ(s[2 * 127], 127);  // the second interval starts at its knot
  EXPECT_NEAR(s[2 * 127 + 1], 127, 1e-9);
  EXPECT_DOUBLE_EQ(s[2 * 126], 126);
  // The second interval is 255 - 127 = 128 wide and has 128 steps, so x advances by 1.
  EXPECT_DOUBLE_EQ(s[2 * 128] - s[2 * 127], 128.0 / 128);
  EXPECT_EQ(s[510], 255);
  EXPECT_EQ(s[511], 0);

  // Two knots give the straight line.
  const double two[] = {10, 20, 30, 60};
  // Room for 5 points, so 4 steps: x moves by 20 / 4 = 5 and y by 40 / 4 = 10.
  double line[10];
  ASSERT_EQ(CTensionSpline().Evaluate(two, 2, line, 10), 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(line[2 * i], 10 + 5 * i);
    EXPECT_NEAR(line[2 * i + 1], 20 + 10 * i, 1e-12);
  }
  double one[2];
  ASSERT_EQ(CTensionSpline().Evaluate(two, 2, one, 2), 1);  // one point: the last knot
  EXPECT_EQ(one[0], 30);
  EXPECT_EQ(one[1], 60);
}

TEST(TensionSpline, RefusesKnotsThatDoNotIncrease) {
  const double equal[] = {0, 0, 50, 10, 50, 20, 255, 255};
  const double falling[] = {0, 0, 100, 10, 60, 20};
  // The sevens are a marker: a refused call must return before it writes anything.
  double out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  CTensionSpline spline;
  EXPECT_EQ(spline.Evaluate(equal, 4, out, 8), 0);
  EXPECT_EQ(spline.Evaluate(falling, 3, out, 8), 0);
  // The array is the same, but a single knot spans no interval.
  EXPECT_EQ(spline.Evaluate(equal, 1, out, 8), 0);
  EXPECT_EQ(spline.Evaluate(nullptr, 3, out, 8), 0);
  // The first two knots, (0, 0) and (100, 10), do increase. The call is refused only because one
  // double cannot hold a point.
  EXPECT_EQ(spline.Evaluate(falling, 2, out, 1), 0);
  for (double v : out) EXPECT_EQ(v, 7);  // untouched
}
