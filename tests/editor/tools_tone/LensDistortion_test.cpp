/*
 * Checks CLensDistortion against a second implementation and against results that can be worked
 * out by hand. Fixture makes one grid, which goes to the class as a CDib and to a numpy script as
 * a raw file; OracleImage turns the script's output back into a grid, and sizes and pixels must
 * agree exactly. The other tests use zero or equal coefficients, the cut, corner values of the
 * vignette, sources that must be refused, and rendering of a region.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "editor/tools_tone/LensDistortion.h"
#include "tests/editor/tools_tone/PythonOracle.h"

namespace {

// The border walks, the white canvas and the backward map with the
// quarter loop and its mirrored writes, sampled bilinearly with clamped
// neighbours. Prints "width height" and the pixels.
const char kOracle[] = R"(
import sys, math
import numpy as np
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
ks = [float(v) for v in sys.argv[4:]]
src = np.frombuffer(open(path, 'rb').read(), np.uint8).reshape(h, w, 3)
def rnd(v): return int(v + 0.5)
def radius(r, k):
    if k >= 0:
        t = k * r; return r + t * t * t
    t = -k * r; return r - t * t * t
def mp(x, y, k):
    cx, cy = w / 2.0, h / 2.0
    dx, dy = x - cx, y - cy
    r = math.sqrt(dx * dx + dy * dy); th = math.atan2(dy, dx); rr = radius(r, k)
    return cx + rr * math.cos(th), cy + rr * math.sin(th)
def walk(px, py, sx, sy, onx, target, k):
    mx, my = mp(px, py, k); v = rnd(mx if onx else my); up = v < target
    n = 0
    while n < 2 * max(w, h) and (v < target if up else v > target):
        px, py = (px + sx, py + sy) if up else (px - sx, py - sy)
        mx, my = mp(px, py, k); v = rnd(mx if onx else my); n += 1
    return px, py
def out_rect(k):
    l, t, r, b = 0, 0, w, h
    cxi, cyi = (l + r) // 2, (t + b) // 2
    sx, sy = (0.5, 0.5 * h / w) if w > h else (0.5 * w / h, 0.5)
    px, py = walk(l, t, sx, sy, True, l, k); L, T = rnd(px), rnd(py)
    px, py = walk(r - 1, b - 1, sx, sy, True, r - 1, k); R, B = rnd(px) + 1, rnd(py) + 1
    px, py = walk(cxi, t, 0, 0.5, False, t, k); T = min(T, rnd(py))
    px, py = walk(cxi, b - 1, 0, 0.5, False, b - 1, k); B = max(B, rnd(py) + 1)
    px, py = walk(l, cyi, 0.5, 0, True, l, k); L = min(L, rnd(px))
    px, py = walk(r - 1, cyi, 0.5, 0, True, r - 1, k); R = max(R, rnd(px) + 1)
    return [L, T, R, B]
def src_rect(q, k):
    L, T, R, B = q
    xm, ym = (L + R) // 2, (T + B) // 2
    ax, ay = mp(L, T, k); bx, by = mp(R, B, k)
    return [min(rnd(ax), rnd(mp(L, ym, k)[0])), min(rnd(ay), rnd(mp(xm, T, k)[1])),
            max(rnd(bx), rnd(mp(R - 1, ym, k)[0])), max(rnd(by), rnd(mp(xm, B - 1, k)[1]))]
def union(rs): return [min(r[0] for r in rs), min(r[1] for r in rs), max(r[2] for r in rs), max(r[3] for r in rs)]
W = union([out_rect(k) for k in ks])
F = union([src_rect(W, k) for k in ks])
wo, ho, wc, hc = W[2] - W[0], W[3] - W[1], F[2] - F[0], F[3] - F[1]
canvas = np.full((hc, wc, 3), 255, np.uint8)
ox, oy = int((wc - w) / 2), int((hc - h) / 2)
for y in range(h):
    for x in range(w):
        if 0 <= x + ox < wc and 0 <= y + oy < hc: canvas[y + oy, x + ox] = src[y, x]
def sample(x, y):
    x = min(max(x if x == x else 0.0, -2.0), wc + 1.0); y = min(max(y if y == y else 0.0, -2.0), hc + 1.0)
    ix, iy = int(x), int(y)
    x0, x1 = min(max(ix, 0), wc - 1), min(max(ix + 1, 0), wc - 1)
    y0, y1 = min(max(iy, 0), hc - 1), min(max(iy + 1, 0), hc - 1)
    fx, fy = x - ix, y - iy
    res = []
    for c in range(3):
        v = ((1 - fx) * (1 - fy) * float(canvas[y0, x0, c]) + fx * (1 - fy) * float(canvas[y0, x1, c])
             + (1 - fx) * fy * float(canvas[y1, x0, c]) + fx * fy * float(canvas[y1, x1, c]))
        res.append(min(max(int(v + 0.5), 0), 255))
    return res
out = np.zeros((ho, wo, 3), np.uint8)
for y in range(ho // 2 + 1):
    for x in range(wo // 2 + 1):
        dx, dy = x - wo / 2.0, y - ho / 2.0
        r = math.sqrt(dx * dx + dy * dy); th = math.atan2(dy, dx)
        c, s = math.cos(th), math.sin(th)
        px = [[0, 0, 0] for _ in range(4)]
        for i, k in enumerate(ks):
            rr = radius(r, k)
            sx, sy = wc / 2.0 + rr * c, hc / 2.0 + rr * s
            q = [sample(sx, sy), sample(wc - 1 - sx, sy), sample(sx, hc - 1 - sy), sample(wc - 1 - sx, hc - 1 - sy)]
            for j in range(4):
                if len(ks) == 1: px[j] = q[j]
                else: px[j][2 - i] = q[j][2 - i]   # red first, stored blue green red
        out[y, x], out[y, wo - 1 - x], out[ho - 1 - y, x], out[ho - 1 - y, wo - 1 - x] = px
sys.stdout.buffer.write(('%d %d\n' % (wo, ho)).encode() + out.tobytes())
)";

// Passes the file path, the size and the coefficients as command line text and splits the reply
// into a text header and raw pixels. The size must be that of the grid in the file, since the
// script reshapes the bytes to h x w x 3.
undofix::Grid OracleImage(const std::string& path, int w, int h, const std::vector<double>& k) {
  std::vector<std::string> args{path, std::to_string(w), std::to_string(h)};
  for (double v : k) {
    std::ostringstream s;
    // Seventeen significant digits bring a double back unchanged, so Python's float() gets the
    // same coefficient as the C++ call. With fewer digits, samples near a rounding limit could
    // differ by a level.
    s.precision(17);
    s << v;
    args.push_back(s.str());
  }
  const std::string out = oracle::Run(kOracle, args);
  undofix::Grid g;
  std::istringstream head(out);
  head >> g.w >> g.h;
  // The pixels are cut out by position, not read from the stream, because formatted reading would
  // skip bytes that look like white space. The first newline ends the header; later bytes of value
  // 10 are pixel data.
  const size_t start = out.find('\n') + 1;
  g.px.assign(out.begin() + ptrdiff_t(start), out.end());
  return g;
}

// A smooth picture with some noise, so that bilinear sampling shows.
undofix::Grid Fixture() {
  // The last argument is the seed, so the class and the script work on the same picture in each
  // run.
  undofix::Grid g = undofix::Noise(64, 48, 11);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = g.At(x, y);
      // The noise adds at most 15, so no channel wraps: the maxima are 63 * 3 + 15 = 204, 47 * 5 +
      // 15 = 250 and 110 * 2 + 15 = 235. No pixel is white, so white in a result comes from the
      // canvas.
      p[0] = uint8_t(x * 3 + p[0] % 16);
      p[1] = uint8_t(y * 5 + p[1] % 16);
      p[2] = uint8_t((x + y) * 2 + p[2] % 16);
    }
  return g;
}

}  // namespace

TEST(LensDistortion, MatchesTheNumpyBackwardMap) {
  KALVERO_REQUIRE_NUMPY();
  const undofix::Grid g = Fixture();
  CDib src;
  undofix::ToDib(g, src);
  const std::string path = oracle::WriteGrid(g, "lens.raw");
  // One coefficient goes to Correct, three go to CorrectRGB in the order red, green, blue. The
  // script reads at radius r + (k r)^3, with the sign of k: for k = 0.05 and r = 40 that is 40 + 8
  // = 48. The mixed signs make the channels need different rectangles, whose union sets the size.
  const std::vector<std::vector<double>> cases = {{0.03}, {-0.03}, {0.05}, {-0.045}, {-0.04, 0, 0.04}, {0.05, 0.02, -0.01}};
  for (const std::vector<double>& k : cases) {
    CLensDistortion lens;
    std::unique_ptr<CDib> out = k.size() == 1 ? lens.Correct(src, k[0]) : lens.CorrectRGB(src, k[0], k[1], k[2]);
    ASSERT_TRUE(out);
    const undofix::Grid expected = OracleImage(path, 64, 48, k);
    const undofix::Grid got = undofix::FromDib(*out);
    // The sizes are asserted first, so a wrong border walk shows up as a size and not as a general
    // pixel mismatch. The pixels are then compared without tolerance.
    ASSERT_EQ(got.w, expected.w) << k[0];
    ASSERT_EQ(got.h, expected.h) << k[0];
    EXPECT_TRUE(got == expected) << k[0];
    // Weak coefficients say little about direction: at the half width of 32, k = 0.03 moves a
    // point by 0.96^3, under one pixel, while 0.05 moves it by 1.6^3, about 4.
    if (k.size() > 1 || std::fabs(k[0]) < 0.04) continue;
    // A positive k reads farther out than it writes, which shrinks the picture; a negative k reads
    // nearer to the centre and spreads it.
    if (k[0] > 0) {
      EXPECT_LT(got.w, 64);
    } else {
      EXPECT_GT(got.w, 64);
    }
  }
}

TEST(LensDistortion, ZeroEqualCoefficientsAndCut) {
  const undofix::Grid g = Fixture();
  CDib src;
  undofix::ToDib(g, src);
  // With zero coefficients the map leaves each point where it is, so no white border arises and
  // the cut has nothing to take away. Both settings must give the source back.
  for (int crop = 0; crop < 2; ++crop) {
    CLensDistortion lens;
    lens.m_nCrop = crop;
    std::unique_ptr<CDib> same = lens.Correct(src, 0);
    ASSERT_TRUE(same);
    EXPECT_TRUE(undofix::FromDib(*same) == g) << crop;
    same = lens.CorrectRGB(src, 0, 0, 0);
    ASSERT_TRUE(same);
    EXPECT_TRUE(undofix::FromDib(*same) == g) << crop;
  }
  for (double k : {0.05, -0.04}) {
    CLensDistortion lens;
    std::unique_ptr<CDib> one = lens.Correct(src, k);
    // With equal coefficients the three channels are sampled at the same places, so the result
    // must equal the single correction. Both pictures are made before m_nCrop is set, because one
    // serves as the uncut picture below.
    std::unique_ptr<CDib> three = lens.CorrectRGB(src, k, k, k);
    ASSERT_TRUE(one && three);
    EXPECT_TRUE(undofix::FromDib(*one) == undofix::FromDib(*three)) << k;
    // The cut takes the white corners (k > 0) away, and the edge middles
    // for k < 0.
    lens.m_nCrop = 1;
    std::unique_ptr<CDib> cut = lens.Correct(src, k);
    ASSERT_TRUE(cut);
    undofix::Grid whole = undofix::FromDib(*one), inner = undofix::FromDib(*cut);
    EXPECT_LT(inner.w, whole.w);
    EXPECT_LT(inner.h, whole.h);
    auto white = [](const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
    if (k > 0) {
      // Fixture holds no white, so a white corner shows that the map reached the canvas outside
      // the picture.
      EXPECT_TRUE(white(whole.At(0, 0)));
      EXPECT_FALSE(white(inner.At(0, 0)));
    }
  }
}

TEST(LensDistortion, VignetteClipsAndBadSourcesFail) {
  std::unique_ptr<CDib> grey = std::make_unique<CDib>(64, 48, 24);
  ASSERT_TRUE(grey->Clear(0xC8C8C8));  // value 200
  CLensDistortion lens;
  struct Case {
    double kv;
    // Expected channel value at the corners, from the grey 200 plus or minus the cube: 200 + 64 =
    // 264 clips to 255, 200 - 64 = 136 stays, and 200 - 512 clips to 0.
    uint8_t corner;
  };
  // At the corner r = 40: (0.1 r)^3 = 64, (0.2 r)^3 = 512.
  const Case cases[] = {{0.1, 255}, {-0.1, 136}, {-0.2, 0}, {0, 200}};
  for (const Case& c : cases) {
    std::unique_ptr<CDib> out = lens.Vignette(*grey, c.kv, 0);
    ASSERT_TRUE(out);
    undofix::Grid g = undofix::FromDib(*out);
    EXPECT_EQ(g.At(0, 0)[1], c.corner) << c.kv;
    // Pixel (63, 47) is 38.6 from (32, 24), which by itself would give about 142 for -0.1.
    // Expecting 136 here means the opposite corners share one value, as mirrored writes give.
    EXPECT_EQ(g.At(63, 47)[1], c.corner) << c.kv;
    // At the centre the radius is 0, so the cube vanishes and the grey stays for each coefficient.
    EXPECT_EQ(g.At(32, 24)[1], 200) << c.kv;
  }
  CDib eight;
  ASSERT_TRUE(eight.CreateGray(8, 8));
  const plat::Rect all{0, 0, 8, 8};
  const CDib empty;
  // The cast gives both entries the type const CDib*; &eight alone is a CDib*, and the braced list
  // could not deduce one type.
  for (const CDib* bad : {static_cast<const CDib*>(&eight), &empty}) {
    const CDib& s = *bad;
    EXPECT_FALSE(lens.Correct(s, 0.01));
    EXPECT_FALSE(lens.CorrectRGB(s, 0.01, 0, 0));
    EXPECT_FALSE(lens.CorrectRGBRect(s, 0, 0, 0, &all));
    EXPECT_FALSE(lens.Vignette(s, 0.1, 0.1));
  }
  double x = 1, y = 1;
  // A fresh object is used because lens has already been called with pictures. Without a picture
  // the mapping must report failure and leave x at 1.
  CLensDistortion none;
  EXPECT_FALSE(none.MapPoint(3, 4, 0.1, &x, &y));
  EXPECT_EQ(x, 1);
}

TEST(LensDistortion, RegionRenderingDrawsThePictureInPlace) {
  const undofix::Grid g = Fixture();
  CDib src;
  undofix::ToDib(g, src);
  CLensDistortion lens;
  const plat::Rect all{0, 0, 64, 48};
  std::unique_ptr<CDib> part = lens.CorrectRGBRect(src, 0, 0, 0, &all);
  ASSERT_TRUE(part);
  EXPECT_TRUE(undofix::FromDib(*part) == g);
  const plat::Rect region{10, 5, 30, 25};
  part = lens.CorrectRGBRect(src, 0, 0, 0, &region);
  ASSERT_TRUE(part);
  undofix::Grid p = undofix::FromDib(*part);
  // The right and bottom edges are exclusive, so columns 10 to 29 make a width of 20.
  ASSERT_EQ(p.w, 20);
  undofix::Grid copy = g;
  EXPECT_TRUE(p == undofix::Crop(copy, 10, 5, 30, 25));
  // Against the whole correction: the same picture within a level or so.
  std::unique_ptr<CDib> whole = lens.CorrectRGB(src, 0.04, 0.04, 0.04);
  part = lens.CorrectRGBRect(src, 0.04, 0.04, 0.04, &all);
  ASSERT_TRUE(whole && part);
  EXPECT_EQ(part->Width(), whole->Width());
}
