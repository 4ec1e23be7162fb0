/*
 * Checks the 8-bit image operations of CDib8Work against slow reference computations, against the
 * 24-bit scalers, or against properties that the result must have. Inputs are built by formula or
 * from fixed seeds, so a failure can be repeated. One table of rectangles serves both sides: Opt
 * turns an entry into the pointer the operation takes, and Full turns it into the explicit
 * rectangle the reference needs. Pixels are compared as raw palette indices, with the palette
 * checked apart. The mirrors and Clear change their argument in place, while the other operations
 * return a new image, or null when they refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Dib8Work.h"
#include "imagelib/ops/FilterKernels.h"
#include "tests/imagelib/ops/FilterReference.h"
#include "tests/imagelib/ops/OpsTestImages.h"

using namespace opstest;

namespace {

const RECT kWhole{0, 0, 0, 0};  // "no rectangle" in the tables below
// Returns the address of its argument, so the rectangle has to outlive the call that uses the
// pointer. A right edge of 0 marks "no rectangle", which means a real table entry must have right
// > 0.
const RECT* Opt(const RECT& r) { return r.right == 0 ? nullptr : &r; }
RECT Full(const CDib& d, const RECT& r) { return r.right == 0 ? RECT{0, 0, d.Width(), d.Lines()} : r; }

// For an 8-bit image this is the palette index, not a colour.
int V(const CDib& d, int x, int y) { return Px(d, x, y)[0]; }

// True when a and b agree on every pixel outside r.
bool SameOutside8(const CDib& a, const CDib& b, const RECT& r) {
  // Rectangles are half open: right and bottom are the first column and row outside. Both images
  // must have the size of a, since b is read at the same coordinates.
  for (int y = 0; y < a.Lines(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((x < r.left || x >= r.right || y < r.top || y >= r.bottom) && V(a, x, y) != V(b, x, y)) return false;
  return true;
}

// An 8-bit image with a red-to-blue colour palette and the given pixels.
std::unique_ptr<CDib> Colourful(int w, int h, unsigned seed) {
  plat::RgbQuad pal[256];
  // Red equals blue only where 255 - i == i, which no integer satisfies, so no entry is grey. An
  // operation that merely copied this palette would therefore fail GreyPalette.
  for (int i = 0; i < 256; ++i) pal[i] = plat::RgbQuad{uint8_t(255 - i), uint8_t(i / 2), uint8_t(i), 0};
  auto d = std::make_unique<CDib>(w, h, 8, pal);
  auto r = RandomImage(w, h, 8, seed);
  // RandomImage brings its own grey palette, so only its pixels are taken, w bytes per row without
  // the padding.
  for (int y = 0; y < h; ++y) std::memcpy(Px(*d, 0, y), Px(*r, 0, y), size_t(w));
  return d;
}

bool GreyPalette(const CDib& d) {
  plat::RgbQuad pal[256];
  if (d.ReadPalette(pal) != 256) return false;
  for (int i = 0; i < 256; ++i)
    if (pal[i].red != i || pal[i].green != i || pal[i].blue != i) return false;
  return true;
}

// 8-connected components of the pixels >= 128.
int Components(const CDib& d) {
  const int w = d.Width(), h = d.Lines();
  // One flag per pixel, row by row. A pixel is flagged when it is pushed, not when it is popped,
  // so it enters the stack at most once even though several neighbours reach it.
  std::vector<int> seen(size_t(w) * size_t(h), 0);
  int n = 0;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      // A set pixel not yet flagged belongs to a component that no earlier flood has reached, so
      // it counts as a new one.
      if (V(d, x0, y0) < 128 || seen[size_t(y0) * w + x0]) continue;
      ++n;
      std::vector<std::pair<int, int>> stack{{x0, y0}};
      seen[size_t(y0) * w + x0] = 1;
      while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        // The centre (i = j = 0) needs no special case, because it is already flagged.
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) {
            const int u = x + i, v = y + j;
            if (u < 0 || v < 0 || u >= w || v >= h || V(d, u, v) < 128 || seen[size_t(v) * w + u]) continue;
            seen[size_t(v) * w + u] = 1;
            stack.push_back({u, v});
          }
      }
    }
  return n;
}

// Thinning fixtures: a bar, a ring, an L, a square ring and unions of random discs.
std::vector<std::unique_ptr<CDib>> ThinningFixtures() {
  // The order matters: the thinning test picks the round ring as element 1, and its loops assume
  // the 40 x 30 size set in blank.
  std::vector<std::unique_ptr<CDib>> out;
  auto blank = [] {
    auto d = std::make_unique<CDib>();
    d->CreateGray(40, 30);
    return d;
  };
  auto paint = [](CDib& d, const std::function<bool(int, int)>& in, int v) {
    // Writes only where the predicate holds and leaves other pixels alone, so repeated calls on
    // one image build a union of shapes.
    for (int y = 0; y < d.Lines(); ++y)
      for (int x = 0; x < d.Width(); ++x)
        if (in(x, y)) Px(d, x, y)[0] = uint8_t(v);
  };
  out.push_back(blank());
  paint(*out.back(), [](int x, int y) { return x >= 5 && x < 33 && y >= 10 && y < 19; }, 200);
  out.push_back(blank());
  paint(*out.back(), [](int x, int y) {
    // Squared radii 36 and 144 make a ring between distances 6 and 12 from (20, 15). In column 20
    // its upper band covers rows 3 to 9.
    const int r2 = (x - 20) * (x - 20) + (y - 15) * (y - 15);
    return r2 >= 36 && r2 <= 144;
  }, 255);
  out.push_back(blank());
  // Painted with 128, the lowest value that counts as set.
  paint(*out.back(), [](int x, int y) { return (x >= 4 && x < 10 && y >= 3 && y < 27) || (y >= 21 && y < 27 && x < 36 && x >= 4); }, 128);
  // A square ring: its outline shrinks as its hole grows, so successive
  // passes delete about the same number of pixels.
  out.push_back(blank());
  paint(*out.back(), [](int x, int y) {
    // The larger of the two axis distances gives square contours. Distances 3 to 13 leave a 5 x 5
    // hole and span columns 7 to 33 and rows 2 to 28, clear of the image border.
    const int d = std::max(std::abs(x - 20), std::abs(y - 15));
    return d >= 3 && d <= 13;
  }, 255);
  std::mt19937 rng(5);
  for (int k = 0; k < 30; ++k) {
    out.push_back(blank());
    for (int disc = 0; disc < 4; ++disc) {
      // Separate initialisers draw cx, cy and r in this order. As arguments of one call their
      // order would be unspecified and the shapes could differ between compilers. The radius is 2
      // to 8, and a disc near the border is clipped by paint's loops.
      const int cx = int(rng() % 40), cy = int(rng() % 30), r = 2 + int(rng() % 7);
      paint(*out.back(), [&](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, 255);
    }
  }
  return out;
}

// The rotation formula on (u, v) relative to the target centre.
struct RotRef {
  double s, c, cx, cy;
  int W, H;
  RotRef(const CDib& src, double angle) {
    // Degrees to radians, with the angle taken from a full turn. The same s and c serve both the
    // corner extents here and the lookup in Sample.
    const double t = (360 - angle) * 0.017453292519943295;
    s = std::sin(t);
    c = std::cos(t);
    cx = src.Width() * 0.5;
    cy = src.Lines() * 0.5;
    const int X[4] = {0, src.Width() - 1, src.Width() - 1, 0}, Y[4] = {0, 0, src.Lines() - 1, src.Lines() - 1};
    int x0 = 1 << 30, x1 = -(1 << 30), y0 = 1 << 30, y1 = -(1 << 30);
    for (int i = 0; i < 4; ++i) {
      // The corners are the outer pixel indices, but the centre is half the full size, and int()
      // cuts towards zero. Tests compare exactly, so changing any of these shifts sizes or pixels.
      const int px = int((X[i] - cx) * c - (Y[i] - cy) * s + cx), py = int((X[i] - cx) * s + (Y[i] - cy) * c + cy);
      x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    // The extent is largest minus smallest corner without adding 1, so corner columns 0 and 12 of
    // a 13-pixel row give 12.
    W = x1 - x0;
    H = y1 - y0;
  }
  int Sample(const CDib& src, double u, double v, int bg) const {
    // The cut towards zero also lets coordinates between -1 and 0 hit the first column or row:
    // -0.6 becomes 0 and reads a pixel, while -1.2 becomes -1 and yields the background.
    const int sx = int(u * c - v * s + cx), sy = int(u * s + v * c + cy);
    return sx >= 0 && sx < src.Width() && sy >= 0 && sy < src.Lines() ? V(src, sx, sy) : bg;
  }
};

}  // namespace

TEST(Dib8Work, MirrorsAndClear) {
  CDib8Work w;
  auto src = RandomImage(7, 5, 8, 1);
  auto h = std::make_unique<CDib>(*src), v = std::make_unique<CDib>(*src);
  ASSERT_EQ(w.HMirror(*h), 1);
  ASSERT_EQ(w.VMirror(*v), 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(V(*h, x, y), V(*src, 6 - x, y));
      EXPECT_EQ(V(*v, x, y), V(*src, x, 4 - y));  // the middle row stays
    }
  // Clear writes every byte, the row padding too, whatever the depth.
  for (int bits : {8, 24}) {
    auto d = RandomImage(5, 3, bits, 2);
    // The value is wider than a byte; only its low byte, 0xA7, may arrive in the image.
    w.Clear(*d, 0x1A7);
    for (int i = 0; i < d->BPL() * 3; ++i) ASSERT_EQ(d->Adr()[i], 0xA7) << bits;
  }
  CDib empty;
  // An image without pixels must be accepted by Clear, while the mirrors report 0 for an empty
  // image or a wrong depth.
  w.Clear(empty, 3);
  auto rgb = Noise(4, 4, 1);
  EXPECT_EQ(w.HMirror(*rgb), 0);
  EXPECT_EQ(w.VMirror(empty), 0);
}

TEST(Dib8Work, FilterAndEdgesMatchReference) {
  CDib8Work w;
  // The weights of zeroSum add up to 0, where the reference skips the division. Those of wild add
  // up to 8 with mixed signs, so results need both the division and the clamp to 0..255.
  IMat3 zeroSum{{0, -1, 0, -1, 4, -1, 0, -1, 0}}, wild{{3, -8, 1, 0, 12, -2, 5, 1, -4}};
  const IMat3* kernels[] = {&UnSharp[1], &Sharp[3], &zeroSum, &wild};
  // On the 16 x 10 image the second rectangle lies inside and the third touches the left, right
  // and bottom borders, where neighbour coordinates are clamped.
  const RECT rects[] = {kWhole, {2, 3, 14, 9}, {0, 8, 16, 10}};
  for (int sign : {1, -1}) {
    // A negative sign stores the rows top-down, so row addressing is tested in both orientations.
    auto src = RandomImage(16, 10, 8, 3, sign);
    for (const IMat3* k : kernels)
      for (const RECT& r : rects) {
        IMat3 kk = *k;
        auto out = w.Filter(*src, kk, Opt(r));
        ASSERT_TRUE(out);
        EXPECT_TRUE(SamePixels(*out, *RefFilter(*src, kk, Full(*src, r)))) << kk.m[4] << " rect " << r.left;
        EXPECT_TRUE(GreyPalette(*out));
      }
    // The position in this array is also the operator number given to RefEdge, so the order must
    // stay Sobel, Hough, Isotrop.
    const std::function<std::unique_ptr<CDib>(CDib&, const RECT*)> ops[3] = {
        [&](CDib& d, const RECT* r) { return w.EdgeSobel(d, r); },
        [&](CDib& d, const RECT* r) { return w.EdgeHough(d, r); },
        [&](CDib& d, const RECT* r) { return w.EdgeIsotrop(d, r); }};
    for (int op = 0; op < 3; ++op)
      for (const RECT& r : rects) {
        auto out = ops[op](*src, Opt(r));
        ASSERT_TRUE(out);
        EXPECT_TRUE(SamePixels(*out, *RefEdge(*src, op, Full(*src, r)))) << op << " rect " << r.left;
        // Whatever the rectangle, the one-pixel frame of the image keeps its source values. This
        // holds without relying on RefEdge.
        EXPECT_TRUE(SameOutside8(*out, *src, RECT{1, 1, 15, 9})) << op;
      }
  }
}

TEST(Dib8Work, BlurMatchesReference) {
  CDib8Work w;
  auto src = RandomImage(21, 13, 8, 4);
  const RECT rects[] = {kWhole, {3, 2, 17, 11}, {0, 4, 21, 5}};
  for (int rad : {1, 2, 4, 50})
    for (const RECT& r : rects) {
      auto out = w.Blur(*src, rad, Opt(r));
      ASSERT_TRUE(out);
      // The window is half open, so radius 1 averages y - 1 and y. Vertical means read rows
      // outside the rectangle, but columns outside it add 0 and still count in the divisor: with
      // left = 3, radius 2 and x = 3, columns 1 and 2 add nothing and the sum is divided by 4.
      EXPECT_TRUE(SamePixels(*out, *RefBlur(*src, rad, Full(*src, r), 0, 13, 0, 21, nullptr)))
          << "radius " << rad << " rect " << r.left;
    }
  // A radius past the image averages whole columns, then whole rows.
  auto big = w.Blur(*src, 100, nullptr);
  int64_t total = 0;
  for (int x = 0; x < 21; ++x) {
    int64_t col = 0;
    for (int y = 0; y < 13; ++y) col += V(*src, x, y);
    // Each column mean is truncated before the means are averaged, so one division of the whole
    // sum by 273 could give another value.
    total += col / 13;
  }
  EXPECT_EQ(V(*big, 5, 5), total / 21);
  EXPECT_FALSE(w.Blur(*src, 0, nullptr));
  EXPECT_FALSE(w.Blur(*src, -1, nullptr));
}

TEST(Dib8Work, ThinningGivesAOnePixelSkeleton) {
  CDib8Work w;
  int index = 0;
  for (const auto& src : ThinningFixtures()) {
    auto out = w.Thinning(*src, nullptr);
    ASSERT_TRUE(out);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        ASSERT_TRUE(V(*out, x, y) == 0 || V(*out, x, y) == 255);
        // Thinning may only delete: a pixel in the skeleton must have been set in the source.
        if (V(*out, x, y)) {
          ASSERT_GE(V(*src, x, y), 128) << index;
        }
        // One pixel thin: no 2 x 2 block survives.
        if (x < 39 && y < 29) {
          ASSERT_FALSE(V(*out, x, y) && V(*out, x + 1, y) && V(*out, x, y + 1) && V(*out, x + 1, y + 1))
              << index << " at " << x << "," << y;
        }
      }
    // An equal count catches a shape that broke apart or vanished, which the tests above would let
    // pass.
    EXPECT_EQ(Components(*out), Components(*src)) << index;
    // Complete: thinning the skeleton again deletes nothing.
    auto again = w.Thinning(*out, nullptr);
    ASSERT_TRUE(again);
    EXPECT_TRUE(SamePixels(*again, *out)) << index;
    ++index;
  }
  // The ring stays a closed loop (it keeps its hole).
  auto ring = w.Thinning(*ThinningFixtures()[1], nullptr);
  EXPECT_EQ(V(*ring, 20, 15), 0);
  // The middle of the upper band is row 7; one row of play on either side is allowed.
  EXPECT_GT(V(*ring, 20, 6) + V(*ring, 20, 7) + V(*ring, 20, 8), 0);
}

TEST(Dib8Work, ThinningRectangleAndThreshold) {
  CDib8Work w;
  auto zero = std::make_unique<CDib>();
  zero->CreateGray(9, 7);
  auto out = w.Thinning(*zero, nullptr);
  ASSERT_TRUE(out);
  EXPECT_TRUE(SamePixels(*out, *zero));
  // Pixels below 128 are clear; a one-pixel line stays; outside the
  // rectangle everything becomes 0.
  auto d = std::make_unique<CDib>();
  d->CreateGray(12, 8);
  for (int x = 1; x < 11; ++x) Px(*d, x, 3)[0] = 128;
  for (int x = 0; x < 12; ++x) Px(*d, x, 6)[0] = 127;
  // A set pixel outside the rectangle shows that thinning clears that area, whereas the filters
  // and edge operators copy it from the source.
  Px(*d, 0, 0)[0] = 255;
  const RECT r{1, 1, 12, 8};
  auto t = w.Thinning(*d, &r);
  ASSERT_TRUE(t);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(V(*t, x, y), y == 3 && x >= 1 && x < 11 ? 255 : 0) << x << "," << y;
}

TEST(Dib8Work, Rotations) {
  CDib8Work w;
  auto src = Colourful(13, 9, 6);
  plat::RgbQuad want[256] = {}, got[256] = {};
  src->ReadPalette(want);
  // Whole turns keep the size and the pixels (the corner formula alone
  // would give 12 x 8).
  for (double angle : {0.0, 360.0, -720.0}) {
    for (bool smooth : {false, true}) {
      auto out = smooth ? w.RotateSmooth(*src, angle, 7) : w.Rotate(*src, angle, 7);
      ASSERT_TRUE(out);
      EXPECT_TRUE(SamePixels(*out, *src)) << angle;
    }
  }
  for (double angle : {90.0, 33.0, -140.0}) {
    const RotRef ref(*src, angle);
    auto plain = w.Rotate(*src, angle, 7), smooth = w.RotateSmooth(*src, angle, 7);
    ASSERT_TRUE(plain && smooth);
    ASSERT_EQ(plain->Width(), ref.W);
    ASSERT_EQ(plain->Lines(), ref.H);
    ASSERT_EQ(plain->ReadPalette(got), 256);
    EXPECT_EQ(std::memcmp(got, want, sizeof got), 0);
    for (int y = 0; y < ref.H; ++y)
      for (int x = 0; x < ref.W; ++x) {
        // Coordinates are taken from half the target size, as RotRef expects, so the target centre
        // falls on the source centre.
        const double u = x - ref.W * 0.5, v = y - ref.H * 0.5;
        ASSERT_EQ(V(*plain, x, y), ref.Sample(*src, u, v, 7)) << angle;
        // Nine samples half a pixel apart are summed and divided once, with truncation. Background
        // samples count too: six of 255 and three of 0 give 1530 / 9 = 170.
        int sum = 0;
        for (double dy : {-0.5, 0.0, 0.5})
          for (double dx : {-0.5, 0.0, 0.5}) sum += ref.Sample(*src, u + dx, v + dy, 7);
        ASSERT_EQ(V(*smooth, x, y), sum / 9) << angle;
      }
  }
  // Near the corners the smooth rotation mixes in the background.
  auto white = std::make_unique<CDib>();
  white->CreateGray(20, 20);
  std::memset(white->Adr(), 255, size_t(white->BPL()) * 20);
  auto turned = w.RotateSmooth(*white, 45, 0);
  ASSERT_TRUE(turned);
  bool mixed = false;
  // With white 255 on background 0, an unmixed pixel is divisible by 255, so any remainder proves
  // a blend.
  for (int y = 0; y < turned->Lines(); ++y)
    for (int x = 0; x < turned->Width(); ++x) mixed |= V(*turned, x, y) % 255 != 0;
  EXPECT_TRUE(mixed);
  auto rgb = Noise(4, 4, 1);
  EXPECT_FALSE(w.Rotate(*rgb, 10, 0));
}

TEST(Dib8Work, ScalersGiveGreyImagesAndAgreeWithThe24BitScalers) {
  CDib8Work w;
  CDib24Work w24;
  auto src = Colourful(23, 17, 8);
  // The same grey picture as 24 bits.
  auto rgb = Solid(23, 17, 0);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 23; ++x) {
      // The index itself becomes the grey level and the colour palette is ignored, which is how
      // the 8-bit scalers are expected to read their source.
      const uint8_t g = uint8_t(V(*src, x, y));
      Set(*rgb, x, y, plat::Rgb(g, g, g));
    }
  using Op8 = std::function<std::unique_ptr<CDib>(CDib&, int, int, int)>;
  struct Case {
    const char* name;
    Op8 op8, op24;
    int W, H, keep;
  } cases[] = {
      {"Shrink", [&](CDib& d, int a, int b, int k) { return w.Shrink(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.Shrink(d, a, b, k); }, 10, 7, 0},
      {"Blow", [&](CDib& d, int a, int b, int k) { return w.Blow(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.Blow(d, a, b, k); }, 50, 40, 0},
      {"HQShrink", [&](CDib& d, int a, int b, int k) { return w.HQShrink(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.HQShrink(d, a, b, k); }, 9, 13, 0},
      {"Scale", [&](CDib& d, int a, int b, int k) { return w.Scale(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.Scale(d, a, b, k); }, 11, 30, 0},
      {"Scale aspect", [&](CDib& d, int a, int b, int k) { return w.Scale(d, a, b, k); },
       [&](CDib& d, int a, int b, int k) { return w24.Scale(d, a, b, k); }, 12, 100, 1},
  };
  for (const Case& c : cases) {
    auto a = c.op8(*src, c.W, c.H, c.keep);
    auto b = c.op24(*rgb, c.W, c.H, c.keep);
    ASSERT_TRUE(a && b) << c.name;
    EXPECT_TRUE(GreyPalette(*a)) << c.name;
    // Compared with the 24-bit result rather than with c.W and c.H, because keep = 1 lets the
    // scaler choose a size that preserves the aspect ratio.
    ASSERT_EQ(a->Width(), b->Width()) << c.name;
    ASSERT_EQ(a->Lines(), b->Lines()) << c.name;
    for (int y = 0; y < a->Lines(); ++y)
      for (int x = 0; x < a->Width(); ++x) ASSERT_EQ(V(*a, x, y), Px(*b, x, y)[0]) << c.name << " " << x << "," << y;
  }
  // HQBlow truncates its weights; at the source size it is the identity.
  for (auto [W, H] : {std::pair{23, 17}, std::pair{40, 30}, std::pair{23, 50}}) {
    auto up = w.HQBlow(*src, W, H, 0);
    ASSERT_TRUE(up);
    EXPECT_TRUE(GreyPalette(*up));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) ASSERT_EQ(V(*up, x, y), RefHQBlow(*src, W, H, x, y, 0, false)) << W;
  }
  // At equal size each target centre meets a source centre, so the near weight is 4096 and the far
  // one 0; 4096 * 4096 >> 24 is 1, which returns the pixel unchanged.
  auto same = w.HQBlow(*src, 23, 17, 0);
  EXPECT_EQ(MaxDiff(*same, *src), 0);
  auto shrunk = w.Shrink(*src, 23, 17, 0);
  EXPECT_EQ(MaxDiff(*shrunk, *src), 0);
  // HQScale: width first, then height.
  auto two = w.HQScale(*src, 11, 30, 0);
  auto first = w.HQShrink(*src, 11, 17, 0);
  auto second = w.HQBlow(*first, 11, 30, 0);
  ASSERT_TRUE(two && second);
  EXPECT_TRUE(SamePixels(*two, *second));
  // Sizes below 1 and wrong depths fail.
  EXPECT_FALSE(w.Shrink(*src, 0, 5, 0));
  EXPECT_FALSE(w.HQShrink(*src, 5, -1, 0));
  EXPECT_FALSE(w.Blow(*src, 0, 5, 0));
  EXPECT_FALSE(w.HQBlow(*src, 5, 0, 0));
  EXPECT_FALSE(w.Scale(*rgb, 5, 5, 0));
  EXPECT_FALSE(w.HQScale(*rgb, 50, 50, 0));
}

// Each lambda runs twice on the same source, so the operations must leave src unchanged. A row
// that depended on another thread's progress could show up as differing pixels.
TEST(Dib8Work, ParallelRowsGiveTheSerialBytes) {
  CDib8Work w;
  auto src = RandomImage(400, 300, 8, 9);
  IMat3 k = Sharp[0];
  EXPECT_TRUE(SameSerialAndParallel([&] { return w.Filter(*src, k, nullptr); }));
  EXPECT_TRUE(SameSerialAndParallel([&] { return w.Blur(*src, 9, nullptr); }));
  EXPECT_TRUE(SameSerialAndParallel([&] { return w.EdgeSobel(*src, nullptr); }));
  EXPECT_TRUE(SameSerialAndParallel([&] { return w.Thinning(*src, nullptr); }));
  EXPECT_TRUE(SameSerialAndParallel([&] { return w.RotateSmooth(*src, 17, 3); }));
  // 400 to 333 shrinks and 300 to 555 enlarges, so both passes are run with threads.
  EXPECT_TRUE(SameSerialAndParallel([&] { return w.HQScale(*src, 333, 555, 0); }));
}
