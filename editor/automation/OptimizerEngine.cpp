/*
 * Corrects an image's colours from its own statistics. Analyse adds up a density histogram and the
 * averages of near-neutral pixels in three tonal bands, Compute turns them into one curve per
 * channel, and Apply sends pixels through the curves and a hue-dependent touch-up. The phases
 * share one OptimizerState and must run in that order; Reset comes before a new image, while
 * repeated Analyse calls accumulate. Apply just reads the state, which lets its rows run side by
 * side.
 */
#include "editor/automation/OptimizerEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "editor/automation/OptimizerTables.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/RowParallel.h"

namespace {

namespace tb = optimizer_tables;

struct Offsets {
  int r, g, b, step;
};

// An unlisted layout is treated as three-byte B,G,R.
Offsets LayoutOffsets(int layout) {
  switch (layout) {
    case kLayoutRGB: return {0, 1, 2, 3};
    case kLayoutXRGB: return {1, 2, 3, 4};
    case kLayoutBGRX: return {2, 1, 0, 4};
    default: return {2, 1, 0, 3};
  }
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Stores the line from (x0, y0) to (x1, y1) as table[x] = y.
void DrawSegment(uint8_t* table, int x0, int y0, int x1, int y1) {
  const int dx = x1 - x0, dy = y1 - y0;
  const int adx = std::abs(dx), ady = std::abs(dy);
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  const int n = std::max(adx, ady);
  int x = x0, y = y0, ex = 0, ey = 0;
  // The longer axis takes its first step in the second pass, hence n + 1 passes. From (0,0) to
  // (4,2) entries 1 to 4 become 0, 1, 1, 2.
  for (int i = 0; i <= n; ++i) {
    bool stepped = false;
    ex += adx;
    ey += ady;
    if (ex > n) ex -= n, x += sx, stepped = true;
    if (ey > n) ey -= n, y += sy, stepped = true;
    if (stepped && x >= 0 && x < 256) table[x] = uint8_t(Clamp(y, 0, 255));
  }
  // A vertical segment has overwritten this one column on its way, so the start height is put back
  // last.
  if (x0 >= 0 && x0 < 256) table[x0] = uint8_t(Clamp(y0, 0, 255));
}

// Cox-de Boor basis of order k for control point i at t.
double Basis(const double* u, int i, int k, double t) {
  // The interval is half-open, so at the very end of the knots each basis is 0; BuildCurve sets
  // that sample itself.
  if (k == 1) return (u[i] <= t && t < u[i + 1]) ? 1.0 : 0.0;
  double v = 0.0;
  const double d1 = u[i + k - 1] - u[i];
  // Repeated knots make the denominator 0; the term then counts as nothing.
  if (d1 != 0.0) v += ((t - u[i]) / d1) * Basis(u, i, k - 1, t);
  const double d2 = u[i + k] - u[i + 1];
  if (d2 != 0.0) v += ((u[i + k] - t) / d2) * Basis(u, i + 1, k - 1, t);
  return v;
}

}  // namespace

COptimizerEngine::COptimizerEngine() : state_(std::make_unique<OptimizerState>()) {
  OptimizerState& s = *state_;
  std::memcpy(s.chromaByGrey, tb::kChromaByGrey, 256);
  std::memcpy(s.neutralWeight, tb::kNeutralWeight, 256);
  std::memcpy(s.lum[0], tb::kLumR, 256);
  std::memcpy(s.lum[1], tb::kLumG, 256);
  std::memcpy(s.lum[2], tb::kLumB, 256);
  std::memcpy(s.saturationByHue, tb::kSaturationByHue, 256);
  std::memcpy(s.hueShiftByHue, tb::kHueShiftByHue, 256);
  for (int i = 0; i < 256; ++i) {
    s.neutralTol[i] = uint8_t(tb::kNeutralTolBase[i] * 70 >> 8);
    // Peaks at 64 for i = 128 and falls to 0 at i = 0 and 1 at i = 255.
    s.chromaGain[i] = uint8_t(64 - ((i - 128) * (i - 128) >> 8));
    // 65536 / i, rounded. For i = 1 that would not fit 16 bits, so the largest value stands in.
    s.reciprocal[i] = i >= 2 ? uint16_t((0x1000000 / i + 128) >> 8) : 0xFFFF;
    s.sixthReciprocal[i] = i >= 1 ? uint16_t(0x10000 / (6 * i)) : 255;
    for (int c = 0; c < 3; ++c) s.finalCurve[c][i] = s.balance[c][i] = uint8_t(i);
  }
  for (auto& b : s.band) b = {0, {0, 0, 0}};
  Reset();
}

COptimizerEngine::~COptimizerEngine() = default;

// Clears the statistics but leaves the curves, which stay in use until the next Compute.
void COptimizerEngine::Reset() {
  OptimizerState& s = *state_;
  std::fill(std::begin(s.histogram), std::end(s.histogram), 0);
  for (auto& row : s.bandSum) std::fill(std::begin(row), std::end(row), 0);
  std::fill(std::begin(s.bandCount), std::end(s.bandCount), 0);
  s.total = 0;
}

// The smallest channel picks the third of the circle, centred on 128, 213 or 43, and the
// difference of the other two moves up to about 43 either way. Pure green gives 128 - 41 = 87;
// greys give 0.
int COptimizerEngine::HueIndex(int r, int g, int b) const {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  if (mx == mn) return 0;
  const int k = state_->sixthReciprocal[mx - mn];
  int h;
  if (r == mn)
    h = 128 - (((g - b) * k) >> 8);
  else if (g == mn)
    h = 213 - (((b - r) * k) >> 8);
  else
    h = 43 - (((r - g) * k) >> 8);
  // The sum can reach 256, as for (1, 0, 0) with 213 + 43, and must wrap to 0.
  return h & 255;
}

void COptimizerEngine::Analyse(const uint8_t* bits, int stride, int width, int height, int layout) {
  if (!bits || width <= 0 || height <= 0) return;
  OptimizerState& s = *state_;
  const Offsets o = LayoutOffsets(layout);
  // Above 300 pixels of width, one pixel in sixteen is sampled: every fourth column of every
  // fourth row.
  const int step = width > 300 ? 4 : 1;
  for (int y = 0; y < height; y += step) {
    const uint8_t* row = bits + std::ptrdiff_t(y) * stride;
    for (int x = 0; x < width; x += step) {
      const uint8_t* p = row + std::ptrdiff_t(x) * o.step;
      const int r = p[o.r], g = p[o.g], b = p[o.b];
      const int dR = 255 - r, dG = 255 - g, dB = 255 - b;
      ++s.histogram[s.lum[0][dR] + s.lum[1][dG] + s.lum[2][dB]];
      const int gr = std::min({dR, dG, dB});
      if (gr < 10 || gr > 245) continue;
      const int h = HueIndex(r, g, b);
      const int tol = gr + s.neutralTol[h];
      // Near-neutral means that no density exceeds the smallest by the hue's tolerance or more;
      // coloured pixels would distort the grey averages.
      if (dR >= tol || dG >= tol || dB >= tol) continue;
      const int w = s.neutralWeight[h];
      const int band = gr <= 65 ? 0 : (gr <= 190 ? 1 : 2);
      s.bandSum[band][0] += uint64_t((dR * w) >> 8);
      s.bandSum[band][1] += uint64_t((dG * w) >> 8);
      s.bandSum[band][2] += uint64_t((dB * w) >> 8);
      ++s.bandCount[band];
    }
  }
  // Counts the whole area even when pixels were skipped, so total is not the number of samples in
  // the histogram.
  s.total += uint64_t(width) * uint64_t(height);
}

// Builds the curve that takes the channel's band averages m to the common luminance L, so that
// near-greys come out grey.
void COptimizerEngine::BuildBalance(int c) {
  OptimizerState& s = *state_;
  const int L0 = s.band[0].L, L1 = s.band[1].L, L2 = s.band[2].L;
  // Keeping m1 within 1..254 keeps both divisors below, m1 and 255 - m1, from being 0.
  const int m0 = s.band[0].m[c], m1 = std::max(1, std::min<int>(254, s.band[1].m[c])), m2 = s.band[2].m[c];
  const int64_t k0 = int64_t(s.bandCount[0]), k2 = int64_t(s.bandCount[2]);
  const int64_t N = int64_t(s.total / 500);
  CurvePoint p[5];
  p[0] = {0, 0};
  p[2] = {m1, L1};
  p[4] = {255, 255};
  // Height at x = 33 of the straight line from (0, 0) to the middle point; the fallback when the
  // light band is empty.
  const int a = L1 * 33 / m1;
  if (k0 == 0)
    p[1] = {33, a};
  else if (k0 > N)
    p[1] = {m0, L0};
  else
    p[1] = {int(33 + (m0 - 33) * k0 / N), int(a + (L0 - a) * k0 / N)};
  const int b = 255 - (255 - L1) * 33 / (255 - m1);
  if (k2 == 0)
    p[3] = {222, b};
  else if (k2 > N)
    p[3] = {m2, L2};
  else
    p[3] = {int(222 + (m2 - 222) * k2 / N), int(b + (L2 - b) * k2 / N)};
  BuildCurve(p, 5, s.balance[c]);
}

void COptimizerEngine::Compute() {
  OptimizerState& s = *state_;
  // Drops the extreme densities so that pure white and black areas don't decide where the tonal
  // range ends.
  for (int i = 0; i < 4; ++i) s.histogram[i] = s.histogram[252 + i] = 0;

  static constexpr int kDefault[3] = {33, 128, 222};
  for (int band = 0; band < 3; ++band) {
    OptimizerState::Band& rec = s.band[band];
    int L, m[3];
    if (s.bandCount[band] > 0) {
      for (int c = 0; c < 3; ++c) m[c] = int(s.bandSum[band][c] / s.bandCount[band]);
      L = s.lum[0][m[0]] + s.lum[1][m[1]] + s.lum[2][m[2]];
    } else {
      L = m[0] = m[1] = m[2] = kDefault[band];
    }
    rec.L = uint8_t(L);
    // Limits the cast correction to 30 levels per band, so a strongly tinted picture isn't fully
    // neutralised.
    for (int c = 0; c < 3; ++c) rec.m[c] = uint8_t(Clamp(m[c], L - 30, L + 30));
  }
  for (int c = 0; c < 3; ++c) BuildBalance(c);

  uint64_t H = 0;
  for (uint64_t v : s.histogram) H += v;
  int lo = 0;
  // Skips about 2.3% of the samples at the light end; the loop for hi skips about 1.6% at the dark
  // end. With an empty histogram both stop at once and the clamps give 10 and 250.
  for (uint64_t sum = 0; lo < 256 && sum < H * 6 / 256; ++lo) sum += s.histogram[lo];
  lo = Clamp(lo, 10, 250);
  int hi = 255;
  for (uint64_t sum = 0; hi >= 0 && sum < H * 4 / 256; --hi) sum += s.histogram[hi];
  hi = Clamp(hi, 30, 250);

  // Moves by 40% of the distance from the range's centre to 128: lo = 40 and hi = 140 have centre
  // 90 and give 38 * 40 / 100 = 15.
  const int shift = Clamp((128 - (lo + ((hi - lo) >> 1))) * 40 / 100, -64, 64);
  uint8_t M[256];
  MidtoneCurve(shift, M);

  if (hi - lo < 150) {
    const int c = lo + ((hi - lo) >> 1), up = c + 75, dn = c - 75;
    lo = Clamp(dn + (up > 255 ? 255 - up : 0), 0, 255);
    hi = Clamp(up + (dn < 0 ? dn : 0), 0, 255);
  }
  // Stretches the range by moving lo 5/8 of the way to 13 and hi towards 242: lo = 65 becomes 33,
  // hi = 215 becomes 231. These targets are fixed before lo and hi may change again below.
  int loT = std::min(std::max(lo - (((lo - 13) * 80) >> 7), 13), lo);
  int hiT = std::min(std::max(hi + (((242 - hi) * 80) >> 7), hi), 242);
  if (lo < hi && hi - lo < 70) {
    const int d = (70 - (hi - lo)) >> 1;
    lo = Clamp(lo - d, 10, 250);
    hi = Clamp(hi + d, 30, 250);
  } else if (lo >= hi && lo - hi < 70) {
    const int d = (70 - (lo - hi)) >> 1;
    lo = Clamp(lo + d, 10, 250);
    hi = Clamp(hi - d, 30, 250);
  }
  // Doubling the inner control points draws the spline closer to them than single ones would.
  const CurvePoint cp[6] = {{0, 0}, {lo, loT}, {lo, loT}, {hi, hiT}, {hi, hiT}, {255, 255}};
  uint8_t C[256];
  BuildCurve(cp, 6, C);

  uint8_t T[256];
  for (int i = 0; i < 256; ++i) T[i] = C[M[i]];
  for (int c = 0; c < 3; ++c) {
    // Input and output are values but the curves work in density, hence 255 - i going in and 255 -
    // T coming out. Balance comes first, then midtones, then contrast.
    for (int i = 0; i < 256; ++i) s.finalCurve[c][i] = uint8_t(255 - T[s.balance[c][255 - i]]);
    SmoothCurve(s.finalCurve[c]);
    SmoothCurve(s.finalCurve[c]);
  }
}

void COptimizerEngine::MidtoneCurve(int sh, uint8_t* A) const {
  const int mag = std::abs(sh);
  for (int i = 0; i < 256; ++i) A[i] = uint8_t(Clamp(i + ((tb::kMidtoneShape[i] * mag + 64) >> 7), 0, 255));
  // A negative shift uses the same bulge mirrored at the diagonal, not subtracted.
  if (sh < 0) InvertCurve(A);
}

void COptimizerEngine::InvertCurve(uint8_t* table) {
  uint8_t src[256];
  // The table is overwritten while its old entries are still needed.
  std::memcpy(src, table, 256);
  int prev = 0;
  for (int j = 1; j < 256; ++j) {
    // The running maximum keeps x from going backwards where the source curve dips.
    const int v = std::max<int>(src[j], prev);
    DrawSegment(table, prev, j - 1, v, j);
    prev = v;
  }
  DrawSegment(table, prev, 255, 255, 255);
}

void COptimizerEngine::SmoothCurve(uint8_t* c) {
  // Works in place, so c[i - 1] is already smoothed; the end entries stay fixed.
  for (int i = 1; i < 255; ++i) c[i] = uint8_t((((c[i - 1] + c[i + 1] + 1) >> 1) + c[i] + 1) >> 1);
}

void COptimizerEngine::BuildCurve(const CurvePoint* p, int count, uint8_t* table) {
  // Any other count leaves the table untouched.
  if (count < 5 || count > 6) return;
  const int n = count - 1;
  double u[11];
  // Four equal knots at each end make the curve start and finish exactly on the outer control
  // points. Five points give 0,0,0,0,1,2,2,2,2.
  for (int i = 0; i <= n + 4; ++i) u[i] = i < 4 ? 0.0 : (i <= n ? double(i - 3) : double(n - 2));
  const double end = double(n - 2), step = end / 32.0;
  double X[33], Y[33];
  double t = 0.0;
  for (int j = 0; j <= 32; ++j) {
    X[j] = Y[j] = 0.0;
    if (j == 32 || t >= end) {
      X[j] = p[n].x;
      Y[j] = p[n].y * 257.0;
    } else {
      for (int i = 0; i <= n; ++i) {
        const double w = Basis(u, i, 4, t);
        X[j] += w * p[i].x;
        Y[j] += w * (p[i].y * 257.0);
      }
    }
    t += step;
  }
  auto round = [](double v) { return int(std::floor(v + 0.5)); };
  auto put = [&](int k, double y) {
    if (k >= 0 && k < 256) table[k] = uint8_t(Clamp(round(y / 257.0), 0, 255));
  };
  // Joins the 33 samples by straight lines. A pair whose x runs backwards is skipped, and later
  // pairs overwrite earlier entries.
  for (int j = 1; j <= 32; ++j) {
    const int a = round(X[j - 1]), b = round(X[j]);
    if (a == b) {
      put(a, Y[j - 1]);
    } else if (b > a) {
      const double dy = (Y[j] - Y[j - 1]) / double(b - a);
      double y = Y[j - 1];
      for (int k = a; k <= b; ++k, y += dy) put(k, y);
    }
  }
}

int COptimizerEngine::RotateHue(int& r, int& g, int& b, int shift) const {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  int sat = 0, hue = 0;
  if (mx != 0) {
    const int e = mx - mn;
    sat = e * 65536 / mx;
    if (sat != 0) {
      const int rc = state_->reciprocal[e];
      if (r == mx)
        hue = (g - b) * rc;
      else if (g == mx)
        hue = (b - r) * rc + 0x20000;
      else
        hue = (r - g) * rc + 0x40000;
    }
  }
  hue += shift;
  // One correction is enough for shifts up to a sixth of the circle, which is the most ApplyPixel
  // asks for.
  if (hue < 0) hue += 0x60000;
  if (hue > 0x5FFFF) hue -= 0x60000;
  if (sat == 0 && hue == 0) {
    r = g = b = mx;
    return 0;
  }
  const int f = hue & 0xFFFF;
  const int p = (mx * (0x10000 - sat)) >> 16;
  const int q = int((int64_t(mx) * (0x10000 - (sat >> 8) * (f >> 8))) >> 16);
  const int t = int((int64_t(mx) * (0x10000 - (sat >> 8) * ((0x10000 - f) >> 8))) >> 16);
  switch (hue >> 16) {
    case 0: r = mx, g = t, b = p; break;
    case 1: r = q, g = mx, b = p; break;
    case 2: r = p, g = mx, b = t; break;
    case 3: r = p, g = q, b = mx; break;
    case 4: r = t, g = p, b = mx; break;
    default: r = mx, g = p, b = q; break;
  }
  // Back to HueIndex's 0..255 scale: pure green at 0x20000 gives 85.
  return ((hue >> 8) * 10922) >> 16;
}

void COptimizerEngine::ApplyPixel(int& r, int& g, int& b) const {
  const OptimizerState& s = *state_;
  r = s.finalCurve[0][r];
  g = s.finalCurve[1][g];
  b = s.finalCurve[2][b];
  int h = HueIndex(r, g, b);
  // 128 means no rotation, and a step is 512 units: 160 turns the hue by 16384, a quarter of a
  // sixth. The new index then selects the saturation.
  if (s.hueShiftByHue[h] != 128) h = RotateHue(r, g, b, (s.hueShiftByHue[h] - 128) * 512);
  const int sg = s.saturationByHue[h & 255];
  int c[3] = {255 - r, 255 - g, 255 - b};
  // Splits the densities into a shared grey part and the colour above it, so saturation can change
  // separately.
  const int gr = std::min({c[0], c[1], c[2]});
  for (int& v : c) v -= gr;
  const int k = ((sg - 128) * s.chromaByGrey[gr]) >> 8;
  int m = gr;
  for (int& v : c) {
    if (v <= 0) continue;
    const int o = (k * s.chromaGain[v > 255 ? 255 : v]) >> 6;
    // Added colour takes half its amount from the grey to offset the darkening: o = 20 adds 20 to
    // v and takes 10 from m. Two channels can push m below 0, hence the clamp after the loop.
    if (o > 0)
      v += o, m -= o >> 1;
    else
      m += -o;
  }
  m = std::max(m, 0);
  r = c[0] + m < 256 ? 255 - (c[0] + m) : 0;
  g = c[1] + m < 256 ? 255 - (c[1] + m) : 0;
  b = c[2] + m < 256 ? 255 - (c[2] + m) : 0;
}

void COptimizerEngine::Apply(uint8_t* bits, int stride, int width, int height, int layout) const {
  Apply(bits, stride, bits, stride, width, height, layout);
}

void COptimizerEngine::Apply(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width,
                             int height, int layout) const {
  if (!src || !dst || width <= 0 || height <= 0) return;
  const Offsets o = LayoutOffsets(layout);
  rastel::ForRows(height, width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* p = src + std::ptrdiff_t(y) * srcStride;
      uint8_t* q = dst + std::ptrdiff_t(y) * dstStride;
      for (int x = 0; x < width; ++x, p += o.step, q += o.step) {
        int r = p[o.r], g = p[o.g], b = p[o.b];
        ApplyPixel(r, g, b);
        // The unused byte comes first in XRGB and last in BGRX; in place it is already there.
        if (o.step == 4 && q != p) q[o.r == 1 ? 0 : 3] = p[o.r == 1 ? 0 : 3];
        q[o.r] = uint8_t(r);
        q[o.g] = uint8_t(g);
        q[o.b] = uint8_t(b);
      }
    }
  });
}

void COptimizerEngine::Weaken(int strength) {
  strength = Clamp(strength, 0, 255);
  // Blends the current curves, so it belongs after Compute, and repeated calls add up. At strength
  // 128 an entry of 150 for input 100 becomes 125.
  for (auto& curve : state_->finalCurve)
    for (int i = 0; i < 256; ++i) curve[i] = uint8_t(i + (strength * (curve[i] - i) + 127) / 255);
}

// Returns null for images that aren't 24-bit, are empty or can't be copied. The optimiser works on
// the copy because the untouched input is needed for mixing.
std::unique_ptr<CDib> ApplyZt519(CDib& image, int strength) {
  if (image.Bits() != 24 || image.Width() <= 0 || image.Lines() <= 0) return nullptr;
  auto out = std::make_unique<CDib>();
  if (!out->Copy(image)) return nullptr;
  {
    COptimizerEngine engine;
    engine.Reset();
    engine.Analyse(out->Adr(), out->BPL(), out->Width(), std::abs(out->Lines()), kLayoutBGR);
    engine.Compute();
    engine.Apply(out->Adr(), out->BPL(), out->Width(), std::abs(out->Lines()), kLayoutBGR);
  }
  if (strength == 100) return out;
  // Percent becomes a weight out of 256, so 50 gives 128.
  return CDib24Work().MixDib(*out, image, strength * 256 / 100);
}
