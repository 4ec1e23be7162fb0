#include "imagelib/ops/SmoothRotation.h"

#include <atomic>
#include <climits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define RASTEL_HAVE_AVX2_KERNEL 1
#endif

namespace rastel {
namespace {

std::atomic<bool> g_vector{true};

#ifdef RASTEL_HAVE_AVX2_KERNEL

// Eight samples at (xs, ys): in-image lanes read the source pixel as a 32-bit
// gather, the others keep the packed background. Blue and red go into the
// 16-bit halves of lo, green into g (at most 64 * 255 a half).
struct Sampler {
  const int* base;
  __m256i width, height, step, minus1, hiOff, eight, bg, lowBytes, low8;

  __attribute__((target("avx2"))) void Add(__m256i xs, __m256i ys, __m256i& lo, __m256i& g) const {
    const __m256i in = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(xs, minus1), _mm256_cmpgt_epi32(width, xs)),
        _mm256_and_si256(_mm256_cmpgt_epi32(ys, minus1), _mm256_cmpgt_epi32(height, ys)));
    __m256i off = _mm256_add_epi32(_mm256_mullo_epi32(ys, step), _mm256_add_epi32(xs, _mm256_add_epi32(xs, xs)));
    // The pixel at the highest address is read from one byte lower, so the
    // fourth byte of the gather never lies past the pixel memory.
    const __m256i atEnd = _mm256_and_si256(_mm256_cmpeq_epi32(off, hiOff), in);
    off = _mm256_add_epi32(off, atEnd);
    __m256i v = _mm256_mask_i32gather_epi32(bg, base, off, in, 1);
    v = _mm256_srlv_epi32(v, _mm256_and_si256(atEnd, eight));
    lo = _mm256_add_epi32(lo, _mm256_and_si256(v, lowBytes));
    g = _mm256_add_epi32(g, _mm256_and_si256(_mm256_srli_epi32(v, 8), low8));
  }
};

__attribute__((target("avx2"))) inline int LaneSum(__m256i v) {
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
  return _mm_cvtsi128_si32(s);
}

// Low 32 bits of each 64-bit lane of a (lanes 0-3) and b (lanes 4-7).
__attribute__((target("avx2"))) inline __m256i LowHalves(__m256i a, __m256i b) {
  const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  return _mm256_permute2x128_si256(_mm256_permutevar8x32_epi32(a, pick), _mm256_permutevar8x32_epi32(b, pick),
                                   0x20);
}

// The vector kernel. Every lane computes exactly what the scalar kernel
// computes for its sample (the same double operations in the same order, no
// fused multiply-add; the same 64-bit fixed-point sums), so the sums agree.
__attribute__((target("avx2"))) void VectorRun(const SmoothRotation& r, int y, int x0, int x1, uint8_t* out,
                                               int hiOff) {
  const PixelRows& s = r.src;
  Sampler sm;
  sm.base = reinterpret_cast<const int*>(s.base);
  sm.width = _mm256_set1_epi32(s.width);
  sm.height = _mm256_set1_epi32(s.height);
  sm.step = _mm256_set1_epi32(int(s.step));
  sm.minus1 = _mm256_set1_epi32(-1);
  sm.hiOff = _mm256_set1_epi32(hiOff);
  sm.eight = _mm256_set1_epi32(8);
  sm.bg = _mm256_set1_epi32(r.bg[0] | (r.bg[1] << 8) | (r.bg[2] << 16));
  sm.lowBytes = _mm256_set1_epi32(0x00FF00FF);
  sm.low8 = _mm256_set1_epi32(0xFF);
  const __m256i cx = _mm256_set1_epi32(r.cx), cy = _mm256_set1_epi32(r.cy);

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
  const __m256i aC0 = _mm256_setr_epi64x(0, C, 2 * C, 3 * C), aC4 = _mm256_setr_epi64x(4 * C, 5 * C, 6 * C, 7 * C);
  const __m256i aS0 = _mm256_setr_epi64x(0, S, 2 * S, 3 * S), aS4 = _mm256_setr_epi64x(4 * S, 5 * S, 6 * S, 7 * S);

  for (int x = x0; x < x1; ++x, out += 3) {
    const int u0 = 8 * x - 4 - 4 * r.W;
    __m256i lo = _mm256_setzero_si256(), g = _mm256_setzero_si256();
    if (r.fixedPoint) {
      const int64_t P = u0 * C, Q = u0 * S;
      for (int b = 0; b < 8; ++b) {
        const __m256i nx = _mm256_set1_epi64x(P + fx[b]), ny = _mm256_set1_epi64x(Q + fy[b]);
        const __m256i xs = LowHalves(_mm256_srli_epi64(_mm256_add_epi64(nx, aC0), 19),
                                     _mm256_srli_epi64(_mm256_add_epi64(nx, aC4), 19));
        const __m256i ys = LowHalves(_mm256_srli_epi64(_mm256_add_epi64(ny, aS0), 19),
                                     _mm256_srli_epi64(_mm256_add_epi64(ny, aS4), 19));
        sm.Add(_mm256_add_epi32(xs, cx), _mm256_add_epi32(ys, cy), lo, g);
      }
    } else {
      const __m256d u = _mm256_set1_pd(u0);
      const __m256d uA = _mm256_add_pd(u, lane0), uB = _mm256_add_pd(u, lane4);
      const __m256d ucA = _mm256_mul_pd(uA, c), ucB = _mm256_mul_pd(uB, c);
      const __m256d usA = _mm256_mul_pd(uA, sn), usB = _mm256_mul_pd(uB, sn);
      for (int b = 0; b < 8; ++b) {
        const __m256d bvs = _mm256_set1_pd(vs[b]), bvc = _mm256_set1_pd(vc[b]);
        const __m128i xA = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_sub_pd(ucA, bvs), four));
        const __m128i xB = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_sub_pd(ucB, bvs), four));
        const __m128i yA = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_add_pd(usA, bvc), four));
        const __m128i yB = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_add_pd(usB, bvc), four));
        const __m256i xs = _mm256_srai_epi32(_mm256_set_m128i(xB, xA), 3);
        const __m256i ys = _mm256_srai_epi32(_mm256_set_m128i(yB, yA), 3);
        sm.Add(_mm256_add_epi32(xs, cx), _mm256_add_epi32(ys, cy), lo, g);
      }
    }
    const int br = LaneSum(lo), gg = LaneSum(g);
    out[0] = uint8_t(((br & 0xFFFF) + 32) >> 6);
    out[1] = uint8_t((gg + 32) >> 6);
    out[2] = uint8_t(((br >> 16) + 32) >> 6);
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
  // Byte offsets from row 0 must fit the gather's 32-bit indices.
  const int64_t rows = int64_t(src.height) * (src.step < 0 ? -src.step : src.step);
  if (rows + 3 * int64_t(src.width) >= INT_MAX) return false;
  const int64_t hiOff = (src.step > 0 ? int64_t(src.height - 1) * src.step : 0) + 3 * int64_t(src.width - 1);
  if (hiOff < 1) return false;
  VectorRun(*this, y, x0, x1, out, int(hiOff));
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
