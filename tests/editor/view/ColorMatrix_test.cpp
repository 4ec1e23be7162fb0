/*
 * Checks the saturation, hue and grey-weight operations of CColorMatrixWork in two ways. The first
 * test writes a picture to a raw file, has a Python script compute the same operation with numpy,
 * and compares the two results pixel by pixel. The second needs no Python: it covers settings that
 * change nothing, a limited area worked out by hand, greys under hue rotation, and pictures that
 * are refused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/view/ColorMatrix.h"
#include "tests/editor/tools_tone/PythonOracle.h"

namespace {

// The matrix built in float32 one operation at a time, the sums of each
// pixel in longdouble, + 0.5, truncated and clamped.
const char kOracle[] = R"(
import sys, math
import numpy as np
f = np.float32
path, w, h, mode = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
p = [f(float(v)) for v in sys.argv[5:]]
def ident():
    return [[f(1) if i == j else f(0) for j in range(4)] for i in range(4)]
def mul(a, b):
    t = [[f(0)] * 4 for _ in range(4)]
    for y in range(4):
        for x in range(4):
            s = f(0)
            for k in range(4):
                s = s + a[y][k] * b[k][x]
            t[y][x] = s
    return t
weights = [f(0.3086), f(0.6094), f(0.0820)]
def saturate(m, s, wt):
    t = f(1) - s
    r, g, b = t * wt[0], t * wt[1], t * wt[2]
    S = [[r + s, r, r, f(0)], [g, g + s, g, f(0)], [b, b, b + s, f(0)], [f(0), f(0), f(0), f(1)]]
    return mul(S, m)
def xrot(m, s, c): return mul(m, [[f(1), f(0), f(0), f(0)], [f(0), c, s, f(0)], [f(0), -s, c, f(0)], [f(0), f(0), f(0), f(1)]])
def yrot(m, s, c): return mul(m, [[c, f(0), -s, f(0)], [f(0), f(1), f(0), f(0)], [s, f(0), c, f(0)], [f(0), f(0), f(0), f(1)]])
def zrot(m, s, c): return mul(m, [[c, s, f(0), f(0)], [-s, c, f(0), f(0)], [f(0), f(0), f(1), f(0)], [f(0), f(0), f(0), f(1)]])
def zshear(m, dx, dy): return mul(m, [[f(1), f(0), dx, f(0)], [f(0), f(1), dy, f(0)], [f(0), f(0), f(1), f(0)], [f(0), f(0), f(0), f(1)]])
def hue(m, deg):
    r2, r3, r23 = f(1 / math.sqrt(2)), f(1 / math.sqrt(3)), f(math.sqrt(2 / 3))
    a = xrot(ident(), r2, r2)
    a = yrot(a, -r3, r23)
    l = [weights[0] * a[0][x] + weights[1] * a[1][x] + weights[2] * a[2][x] + a[3][x] for x in range(3)]
    zsx, zsy = l[0] / l[2], l[1] / l[2]
    a = zshear(a, zsx, zsy)
    th = deg * f(math.pi / 180)
    a = zrot(a, f(math.sin(float(th))), f(math.cos(float(th))))
    a = zshear(a, -zsx, -zsy)
    a = yrot(a, r3, r23)
    a = xrot(a, -r2, r2)
    return mul(a, m)
if mode == 'sat': m = saturate(ident(), p[0], weights)
elif mode == 'hue': m = hue(ident(), p[0])
else: m = saturate(ident(), f(0), p[0:3])
px = np.frombuffer(open(path, 'rb').read(), np.uint8).reshape(h, w, 3).astype(np.longdouble)
B, G, R = px[:, :, 0], px[:, :, 1], px[:, :, 2]
L = [[np.longdouble(m[y][x]) for x in range(4)] for y in range(4)]
out = np.empty((h, w, 3), np.uint8)
for c, col in ((2, 0), (1, 1), (0, 2)):
    t = R * L[0][col] + G * L[1][col] + B * L[2][col] + L[3][col] + np.longdouble(0.5)
    out[:, :, c] = np.where(t >= 256, 255, np.where(t >= 0, np.floor(np.where(t >= 0, t, 0)), 0)).astype(np.uint8)
sys.stdout.buffer.write(out.tobytes())
)";

}  // namespace

// The match has to be exact, with no tolerance, so a change in the order or precision of the float
// operations can make this fail even where the picture looks the same.
TEST(ColorMatrix, OperationsMatchTheNumpyOracle) {
  KALVERO_REQUIRE_NUMPY();
  undofix::Grid g = undofix::Noise(61, 37, 7);
  // The last column gets 60 * 4 = 240, so the ramp stays within a byte.
  for (int x = 0; x < 61; ++x) {  // a grey ramp in the first row
    uint8_t* p = g.At(x, 0);
    p[0] = p[1] = p[2] = uint8_t(x * 4);
  }
  CDib src;
  undofix::ToDib(g, src);
  // The script reads this file as 37 rows of 61 pixels with three bytes each, in BGR order and
  // without row padding.
  const std::string path = oracle::WriteGrid(g, "matrix.raw");
  CColorMatrixWork work;
  struct Case {
    const char* mode;
    std::vector<float> p;
  };
  // Saturations beyond 0 to 1 drive sums out of the byte range and so test the clamping. At 4,
  // pure red gives 255 * 3.0742, cut to 255, in red and 255 * -0.9258, raised to 0, in green and
  // blue. The grey weights are in the order R, G, B.
  const Case cases[] = {{"sat", {-1}}, {"sat", {0}}, {"sat", {1}}, {"sat", {4}},  {"sat", {0.35f}},
                        {"hue", {180}}, {"hue", {-180}}, {"hue", {37.5f}}, {"gray", {0.2126f, 0.7152f, 0.0722f}},
                        {"gray", {1, 0, 0}}, {"gray", {0.5f, 0.5f, 0}}, {"sat", {0.5f}}};
  for (const Case& c : cases) {
    std::unique_ptr<CDib> out;
    std::vector<std::string> args{path, "61", "37", c.mode};
    // std::to_string writes six decimals. The parameters above survive that and become the same
    // float in the script; a value needing more digits would give the two sides different input.
    for (float v : c.p) args.push_back(std::to_string(v));
    const std::string mode = c.mode;
    if (mode == "sat")
      out = work.Saturation(src, c.p[0], nullptr);
    else if (mode == "hue")
      out = work.HueRotate(src, c.p[0], nullptr);
    else
      out = work.GrayWeighted(src, c.p[0], c.p[1], c.p[2], nullptr);
    ASSERT_TRUE(out) << mode;
    const std::string expected = oracle::Run(kOracle, args);
    const undofix::Grid got = undofix::FromDib(*out);
    // Has to come before the loop, which reads expected at the same offsets as got.
    ASSERT_EQ(expected.size(), got.px.size());
    int differing = 0;
    // Steps by whole pixels, so a pixel wrong in all three channels counts once.
    for (size_t i = 0; i < got.px.size(); i += 3)
      differing += std::memcmp(&got.px[i], expected.data() + i, 3) != 0;
    EXPECT_EQ(differing, 0) << mode << " " << c.p[0];
  }
}

TEST(ColorMatrix, IdentitiesAreaAndRefusals) {
  const undofix::Grid g = undofix::Noise(20, 10, 3);
  CDib src;
  undofix::ToDib(g, src);
  src.m_DpiX = 300;
  CColorMatrixWork work;
  // Saturation 1 makes the grey share 1 - s zero, which leaves the identity matrix, and a hue turn
  // of 0 degrees must likewise return the picture unchanged.
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<CDib> same = i ? work.HueRotate(src, 0, nullptr) : work.Saturation(src, 1, nullptr);
    ASSERT_TRUE(same);
    EXPECT_EQ(undofix::FromDib(*same), g);
    EXPECT_EQ(same->m_DpiX, 300);  // metadata copied
  }
  // Saturation 0 by hand: 0.3086 R + 0.6094 G + 0.0820 B + 0.5, truncated.
  const plat::Rect area{3, 2, 9, 7};
  std::unique_ptr<CDib> grey = work.Saturation(src, 0, &area);
  ASSERT_TRUE(grey);
  undofix::Grid out = undofix::FromDib(*grey);
  // g is const, so the pixels are read through a copy that At can be called on.
  undofix::Grid in = g;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const uint8_t* s = in.At(x, y);
      const uint8_t* d = out.At(x, y);
      // Right and bottom are exclusive: the area {3, 2, 9, 7} is 6 x 5 pixels, and those outside
      // must keep their source bytes.
      const bool inside = x >= 3 && x < 9 && y >= 2 && y < 7;
      // The bytes are in BGR order, so s[2] is red. For R 200, G 100, B 10 the sum is 61.72 +
      // 60.94 + 0.82 + 0.5 = 123.98, which gives 123.
      const int v = int(0.3086 * s[2] + 0.6094 * s[1] + 0.0820 * s[0] + 0.5);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(d[c], inside ? v : s[c]) << x << "," << y;
    }
  // Grey stays grey at any angle.
  undofix::Grid ramp = undofix::Noise(256, 1, 0);
  // The noise merely supplies a 256 x 1 grid; each pixel is overwritten so that all grey levels
  // from 0 to 255 occur once.
  for (int x = 0; x < 256; ++x) ramp.At(x, 0)[0] = ramp.At(x, 0)[1] = ramp.At(x, 0)[2] = uint8_t(x);
  CDib greys;
  undofix::ToDib(ramp, greys);
  for (float deg : {-180.0f, -90.0f, 10.0f, 135.0f, 180.0f}) {
    std::unique_ptr<CDib> turned = work.HueRotate(greys, deg, nullptr);
    ASSERT_TRUE(turned);
    undofix::Grid t = undofix::FromDib(*turned);
    for (int x = 0; x < 256; ++x) {
      const uint8_t* p = t.At(x, 0);
      // Compares the channels with one another and not with x, so it tests for a colour cast and
      // says nothing about the brightness.
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << deg << " at " << x;
    }
  }
  CDib eight;
  ASSERT_TRUE(eight.CreateGray(4, 4));
  // An 8-bit picture and an empty one are both refused with a null result, so callers have to test
  // the pointer before using it.
  EXPECT_FALSE(work.Saturation(eight, 0.5f, nullptr));
  EXPECT_FALSE(work.HueRotate(CDib(), 10, nullptr));
}
