#include "imagelib/ops/SmoothRotation.h"

#include <atomic>

#if defined(__x86_64__)
#include <immintrin.h>
#define RASTEL_HAVE_AVX2_KERNEL 1
#endif

namespace rastel {
namespace {

std::atomic<bool> g_vector{true};

#ifdef RASTEL_HAVE_AVX2_KERNEL

__attribute__((target("avx2"))) inline uint32_t LaneSum(__m256i v) {
  __m128i m = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  m = _mm_add_epi32(m, _mm_shuffle_epi32(m, 0x4E));
  m = _mm_add_epi32(m, _mm_shuffle_epi32(m, 0xB1));
  return uint32_t(_mm_cvtsi128_si32(m));
}

// The vector kernel. Every lane computes exactly the scalar kernel's source
// position of its sample (the same double operations in the same order, no
// fused multiply-add; the same fixed-point floor). The 64 samples of a pixel
// span less than two source pixels each way, so they fall into the 3 x 3
// pixels from the smallest position (positions grow or shrink steadily along
// both sample directions, so the extremes lie in two opposite corners of the
// sample grid, the same ones for the whole image). Each sample counts into a
// 4-bit field of its lane for its bin (at most 8 a lane); the nine pixels are
// then read once with their counts. A pixel whose samples leave the box goes
// the scalar way.
template <bool kFixed>
__attribute__((target("avx2"))) void VectorRun(const SmoothRotation& r, int y, int x0, int x1, uint8_t* out) {
  const PixelRows& s = r.src;
  const __m256i one = _mm256_set1_epi32(1), thirtyTwo = _mm256_set1_epi32(32);
  const __m256i nibbles = _mm256_set1_epi32(0x0F0F0F0F);

  double vs[8], vc[8];
  int64_t fx[8], fy[8];
  for (int b = -4; b < 4; ++b) {
    const int v = 8 * y + b - 4 * r.H;
    vs[b + 4] = v * r.sn;
    vc[b + 4] = v * r.c;
    fx[b + 4] = 262144 - v * r.S;
    fy[b + 4] = v * r.C + 262144;
  }
  const __m256d four = _mm256_set1_pd(4);
  const __m256d c = _mm256_set1_pd(r.c), sn = _mm256_set1_pd(r.sn);
  const __m256d lane0 = _mm256_setr_pd(0, 1, 2, 3), lane4 = _mm256_setr_pd(4, 5, 6, 7);
  const int64_t C = r.C, S = r.S;
  // Fixed point: floor((K + a * C) / 2^19) = (K >> 19) + ((K mod 2^19 + a * C) >> 19),
  // the second sum small enough for 32-bit lanes (|C|, |S| <= 65536).
  const __m256i aC = _mm256_setr_epi32(0, int(C), int(2 * C), int(3 * C), int(4 * C), int(5 * C), int(6 * C),
                                       int(7 * C));
  const __m256i aS = _mm256_setr_epi32(0, int(S), int(2 * S), int(3 * S), int(4 * S), int(5 * S), int(6 * S),
                                       int(7 * S));
  constexpr int64_t kLow = (int64_t(1) << 19) - 1;
  // The corners holding the smallest and largest positions: x grows with u
  // as the cosine and falls with v as the sine, y grows with both.
  const bool minXLast = r.sn > 0, minYLast = r.c < 0;
  const __m256i minXLane = _mm256_set1_epi32(r.c >= 0 ? 0 : 7), maxXLane = _mm256_set1_epi32(r.c >= 0 ? 7 : 0);
  const __m256i minYLane = _mm256_set1_epi32(r.sn >= 0 ? 0 : 7), maxYLane = _mm256_set1_epi32(r.sn >= 0 ? 7 : 0);
  const __m256i two = _mm256_set1_epi32(2);

  for (int x = x0; x < x1; ++x, out += 3) {
    const int u0 = 8 * x - 4 - 4 * r.W;
    const int64_t P = u0 * C, Q = u0 * S;
    const __m256d u = _mm256_set1_pd(u0);
    const __m256d uA = _mm256_add_pd(u, lane0), uB = _mm256_add_pd(u, lane4);
    const __m256d ucA = _mm256_mul_pd(uA, c), ucB = _mm256_mul_pd(uB, c);
    const __m256d usA = _mm256_mul_pd(uA, sn), usB = _mm256_mul_pd(uB, sn);
    // Source positions (less the centre) of the eight samples of sample row b.
    auto positions = [&](int b, __m256i& xs, __m256i& ys) __attribute__((target("avx2"))) {
      if constexpr (kFixed) {
        const int64_t kx = P + fx[b], ky = Q + fy[b];
        xs = _mm256_add_epi32(_mm256_set1_epi32(int(kx >> 19)),
                              _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(int(kx & kLow)), aC), 19));
        ys = _mm256_add_epi32(_mm256_set1_epi32(int(ky >> 19)),
                              _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(int(ky & kLow)), aS), 19));
      } else {
        const __m256d bvs = _mm256_set1_pd(vs[b]), bvc = _mm256_set1_pd(vc[b]);
        const __m128i xA = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_sub_pd(ucA, bvs), four));
        const __m128i xB = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_sub_pd(ucB, bvs), four));
        const __m128i yA = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_add_pd(usA, bvc), four));
        const __m128i yB = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_add_pd(usB, bvc), four));
        xs = _mm256_srai_epi32(_mm256_set_m128i(xB, xA), 3);
        ys = _mm256_srai_epi32(_mm256_set_m128i(yB, yA), 3);
      }
    };
    __m256i xsFirst, ysFirst, xsLast, ysLast;
    positions(0, xsFirst, ysFirst);
    positions(7, xsLast, ysLast);
    const __m256i bxv = _mm256_permutevar8x32_epi32(minXLast ? xsLast : xsFirst, minXLane);
    const __m256i byv = _mm256_permutevar8x32_epi32(minYLast ? ysLast : ysFirst, minYLane);
    const __m256i topX = _mm256_permutevar8x32_epi32(minXLast ? xsFirst : xsLast, maxXLane);
    const __m256i topY = _mm256_permutevar8x32_epi32(minYLast ? ysFirst : ysLast, maxYLane);
    const __m256i reach = _mm256_max_epu32(_mm256_sub_epi32(topX, bxv), _mm256_sub_epi32(topY, byv));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_min_epu32(reach, two), reach)) != -1) {
      r.ScalarPixels(y, x, x + 1, out);
      continue;
    }
    __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
    auto count = [&](__m256i xs, __m256i ys) __attribute__((target("avx2"))) {
      const __m256i dx = _mm256_sub_epi32(xs, bxv), dy = _mm256_sub_epi32(ys, byv);
      const __m256i bin = _mm256_add_epi32(dx, _mm256_add_epi32(dy, _mm256_add_epi32(dy, dy)));
      const __m256i shift = _mm256_slli_epi32(bin, 2);
      // Bins 0-7 in the nibbles of low; bin 8 (shift 32, which sllv turns
      // into 0 there) in high.
      low = _mm256_add_epi32(low, _mm256_sllv_epi32(one, shift));
      high = _mm256_add_epi32(high, _mm256_sllv_epi32(one, _mm256_sub_epi32(shift, thirtyTwo)));
    };
    count(xsFirst, ysFirst);
    count(xsLast, ysLast);
    for (int b = 1; b < 7; ++b) {
      __m256i xs, ys;
      positions(b, xs, ys);
      count(xs, ys);
    }
    // Bytes of even and odd bins: at most 64 once the lanes are added.
    const uint32_t even = LaneSum(_mm256_and_si256(low, nibbles));
    const uint32_t odd = LaneSum(_mm256_and_si256(_mm256_srli_epi32(low, 4), nibbles));
    const int n9[9] = {int(even & 255),         int(odd & 255),         int((even >> 8) & 255),
                          int((odd >> 8) & 255),   int((even >> 16) & 255), int((odd >> 16) & 255),
                          int(even >> 24),         int(odd >> 24),          int(LaneSum(high))};
    const int sx = _mm256_cvtsi256_si32(bxv) + r.cx, sy = _mm256_cvtsi256_si32(byv) + r.cy;
    int sb = 0, sg = 0, sr = 0;
    if (sx >= 0 && sy >= 0 && sx + 2 < s.width && sy + 2 < s.height) {
      for (int j = 0; j < 3; ++j) {
        const uint8_t* p = s.Row(sy + j) + 3 * sx;
        for (int i = 0; i < 3; ++i, p += 3) {
          const int n = n9[3 * j + i];
          sb += n * p[0];
          sg += n * p[1];
          sr += n * p[2];
        }
      }
    } else {
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          const int n = n9[3 * j + i];
          if (!n) continue;
          const int px = sx + i, py = sy + j;
          const bool in = px >= 0 && px < s.width && py >= 0 && py < s.height;
          const uint8_t* p = in ? s.Row(py) + 3 * px : nullptr;
          sb += n * (in ? p[0] : r.bg[0]);
          sg += n * (in ? p[1] : r.bg[1]);
          sr += n * (in ? p[2] : r.bg[2]);
        }
    }
    out[0] = uint8_t((sb + 32) >> 6);
    out[1] = uint8_t((sg + 32) >> 6);
    out[2] = uint8_t((sr + 32) >> 6);
  }
}

bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

void UseVectorKernels(bool on) { g_vector = on; }

bool VectorKernelsAvailable() {
#ifdef RASTEL_HAVE_AVX2_KERNEL
  return CpuHasAvx2();
#else
  return false;
#endif
}

void SmoothRotation::Pixels(int y, int x0, int x1, uint8_t* out) const {
  if (!g_vector.load(std::memory_order_relaxed) || !VectorPixels(y, x0, x1, out)) ScalarPixels(y, x0, x1, out);
}

bool SmoothRotation::VectorPixels(int y, int x0, int x1, uint8_t* out) const {
#ifdef RASTEL_HAVE_AVX2_KERNEL
  if (!CpuHasAvx2()) return false;
  if (fixedPoint)
    VectorRun<true>(*this, y, x0, x1, out);
  else
    VectorRun<false>(*this, y, x0, x1, out);
  return true;
#else
  (void)y, (void)x0, (void)x1, (void)out;
  return false;
#endif
}

void SmoothRotation::ScalarPixels(int y, int x0, int x1, uint8_t* out) const {
  int sum[64 * 3] = {};
  int xs[8], ys[8];
  const PixelRows& s = src;
  // Samples are taken one sample row (b) at a time across the run; the
  // eight samples of pixel x in that row have u = 8x + a - 4W. The sums do
  // not depend on the order of the samples.
  for (int b = -4; b < 4; ++b) {
    const int v = 8 * y + b - 4 * H;
    const double vs = v * sn, vc = v * c;
    const int64_t fx = 262144 - v * S, fy = v * C + 262144;
    for (int x = x0; x < x1; ++x) {
      const int u0 = 8 * x - 4 - 4 * W;
      if (fixedPoint) {
        // u * C - v * S + 262144, advanced by C (and S) per sample: exact.
        int64_t nx = u0 * C + fx, ny = u0 * S + fy;
        for (int a = 0; a < 8; ++a, nx += C, ny += S) {
          xs[a] = int(nx >> 19) + cx;
          ys[a] = int(ny >> 19) + cy;
        }
      } else {
        for (int a = 0; a < 8; ++a) {
          const double u = u0 + a;
          xs[a] = (int(u * c - vs + 4) >> 3) + cx;
          ys[a] = (int(u * sn + vc + 4) >> 3) + cy;
        }
      }
      // Eight samples an eighth of a pixel apart fall on two or three
      // source pixels: each run of equal positions is read once.
      int sb = 0, sg = 0, sr = 0;
      for (int k = 0; k < 8;) {
        int e = k + 1;
        while (e < 8 && xs[e] == xs[k] && ys[e] == ys[k]) ++e;
        const int n = e - k;
        if (xs[k] >= 0 && xs[k] <= s.width - 1 && ys[k] >= 0 && ys[k] <= s.height - 1) {
          const uint8_t* q = s.Row(ys[k]) + 3 * xs[k];
          sb += n * q[0];
          sg += n * q[1];
          sr += n * q[2];
        } else {
          sb += n * bg[0];
          sg += n * bg[1];
          sr += n * bg[2];
        }
        k = e;
      }
      int* t = &sum[(x - x0) * 3];
      t[0] += sb;
      t[1] += sg;
      t[2] += sr;
    }
  }
  for (int k = 0; k < (x1 - x0) * 3; ++k) out[k] = uint8_t((sum[k] + 32) >> 6);
}

}  // namespace rastel
