/*
 * Resizes a 24-bit image in two one-dimensional passes, one along the rows and one down the
 * columns, with a 16-bit intermediate plane between them. FilteredScale picks the order of the
 * passes and has MakeTaps turn the kernel into a table of integer weights for each axis. Across
 * and Down then only multiply, add and shift, and Step sets the fixed-point format for each sample
 * type. The bits passed to MakeTaps must equal Step's kBits for the same pass, 14 for the first
 * and 12 for the second, or the brightness comes out wrong by a power of two.
 */
#include "imagelib/ops/FilteredScale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imagelib/ops/OpGuard.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"
#include "platform/SectionStore.h"

namespace rastel {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Sinc(double x) {
  if (x == 0) return 1;
  const double a = kPi * x;
  return std::sin(a) / a;
}

// Cubic of the (B, C) family.
double Cubic(double x, double b, double c) {
  // Both branches assume x >= 0; KernelWeight takes the absolute value first.
  if (x < 1) return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
  if (x < 2) return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
  return 0;
}

// Per output sample: the first source index and its fixed-point weights
// (summing to exactly 1 << bits).
struct Taps {
  std::vector<int> first, count, offset;
  std::vector<int32_t> weights;
  int maxCount = 0;
};

// Example: 4 samples to 2 with Triangle give stretch 2 and support 2. Output 0 has centre 1 and
// covers sources 0 to 2 with raw weights 0.75, 0.75 and 0.25. At 14 bits they round to 7022, 7022
// and 2341, which is 16385, so one of the larger two drops to 7021 to reach 16384.
Taps MakeTaps(ScaleKernel kernel, int in, int out, int bits) {
  Taps t;
  t.first.resize(size_t(out));
  t.count.resize(size_t(out));
  t.offset.resize(size_t(out));
  const double factor = double(out) / in;
  double stretch = std::max(1 / factor + 1e-12, 1.0);  // kernel widened by the shrink factor
  double support = stretch * KernelSupport(kernel);
  if (support < 0.5) {
    support = 0.5;
    stretch = 1;
  }
  const double scale = 1 / stretch;
  const int32_t one = int32_t(1) << bits;
  std::vector<double> w;
  for (int i = 0; i < out; ++i) {
    // Centre of output sample i in source coordinates, where source sample j has its centre at j +
    // 0.5.
    const double centre = (i + 0.5) / factor + 1e-12;
    const int start = std::max(int(centre - support + 0.5), 0);
    // The window is cut to the image but keeps at least one sample, so w is not empty below.
    const int stop = std::max(std::min(int(centre + support + 0.5), in), start + 1);
    w.assign(size_t(stop - start), 0.0);
    double sum = 0;
    for (int j = start; j < stop; ++j) sum += w[size_t(j - start)] = KernelWeight(kernel, scale * (j + 0.5 - centre));
    // With no weight under the kernel, the source sample nearest the centre takes the full weight,
    // which also avoids dividing by zero.
    if (sum == 0) {
      const int nearest = std::min(int(centre), in - 1) - start;
      w.assign(w.size(), 0.0);
      w[size_t(std::clamp(nearest, 0, int(w.size()) - 1))] = sum = 1;
    }
    std::vector<int32_t> q(w.size());
    int32_t given = 0;
    size_t big = 0;
    for (size_t k = 0; k < w.size(); ++k) {
      given += q[k] = int32_t(std::lround(w[k] / sum * one));
      if (std::abs(w[k]) > std::abs(w[big])) big = k;
    }
    // The rounding error goes to the largest weight, where it shows least. Without this a flat
    // area could change its level slightly.
    q[big] += one - given;
    // Zero weights at both ends are trimmed to shorten the inner loops; the loops stop while one
    // tap is left.
    size_t lo = 0, hi = q.size();
    while (lo + 1 < hi && q[lo] == 0) ++lo;
    while (hi - 1 > lo && q[hi - 1] == 0) --hi;
    t.first[size_t(i)] = start + int(lo);
    t.count[size_t(i)] = int(hi - lo);
    t.offset[size_t(i)] = int(t.weights.size());
    t.weights.insert(t.weights.end(), q.begin() + ptrdiff_t(lo), q.begin() + ptrdiff_t(hi));
    t.maxCount = std::max(t.maxCount, int(hi - lo));
  }
  return t;
}

// A plane of 3-sample pixels: either the images' rows or the intermediate.
template <class T>
struct Plane {
  uint8_t* base;
  // Signed, so rows may also run towards lower addresses.
  ptrdiff_t step;  // bytes
  int width, height;
  T* Row(int y) const { return reinterpret_cast<T*>(base + ptrdiff_t(y) * step); }
};

template <class T>
Plane<T> Of(const PixelRows& r) {
  return Plane<T>{r.base, r.step, r.width, r.height};
}

// The intermediate keeps 8 fraction bits: 8-bit samples come in with 14-bit
// weights and leave shifted by 6; 16-bit samples come in with 12-bit weights
// and leave shifted by 20. Both are clamped to the sample range.
template <class In, class Out>
struct Step {
  static constexpr int kBits = sizeof(In) == 1 ? 14 : 12;
  static constexpr int kShift = sizeof(In) == 1 ? 6 : 20;
  static constexpr int32_t kMax = sizeof(Out) == 1 ? 255 : 255 << 8;
  static Out Put(int32_t acc) {
    // Adding half a unit before the shift rounds to nearest. A sample of 200 becomes 200 * 16384
    // >> 6 = 51200, which is 200 * 256, and the second pass returns 51200 * 4096 >> 20 = 200. The
    // clamp matters for kernels with negative lobes, whose sums can leave the range.
    return Out(std::clamp((acc + (int32_t(1) << (kShift - 1))) >> kShift, int32_t(0), kMax));
  }
};

template <class In, class Out>
void Across(const Plane<In>& s, const Plane<Out>& d, const Taps& t) {
  // The second argument estimates the work per row, pixels times the longest tap list.
  ForRows(d.height, int64_t(d.width) * t.maxCount, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const In* p = s.Row(y);
      Out* q = d.Row(y);
      for (int x = 0; x < d.width; ++x, q += 3) {
        const int32_t* w = t.weights.data() + t.offset[size_t(x)];
        const In* a = p + 3 * t.first[size_t(x)];
        int32_t b = 0, g = 0, r = 0;
        for (int k = 0, n = t.count[size_t(x)]; k < n; ++k, a += 3) {
          b += w[k] * a[0];
          g += w[k] * a[1];
          r += w[k] * a[2];
        }
        q[0] = Step<In, Out>::Put(b);
        q[1] = Step<In, Out>::Put(g);
        q[2] = Step<In, Out>::Put(r);
      }
    }
  });
}

// Adds whole weighted source rows into an accumulator row instead of walking down each column, so
// memory is read in order.
template <class In, class Out>
void Down(const Plane<In>& s, const Plane<Out>& d, const Taps& t) {
  const size_t n = size_t(d.width) * 3;
  ForRows(d.height, int64_t(d.width) * t.maxCount, [&](int first, int last) {
    // Each call of the lambda has its own accumulator, so bands running in parallel share no
    // scratch data.
    std::vector<int32_t> acc(n);
    for (int y = first; y < last; ++y) {
      std::fill(acc.begin(), acc.end(), 0);
      const int32_t* w = t.weights.data() + t.offset[size_t(y)];
      for (int k = 0, c = t.count[size_t(y)]; k < c; ++k) {
        const In* p = s.Row(t.first[size_t(y)] + k);
        const int32_t wk = w[k];
        for (size_t i = 0; i < n; ++i) acc[i] += wk * p[i];
      }
      Out* q = d.Row(y);
      for (size_t i = 0; i < n; ++i) q[i] = Step<In, Out>::Put(acc[i]);
    }
  });
}

}  // namespace

double KernelSupport(ScaleKernel k) {
  switch (k) {
    case ScaleKernel::Box: return 0.5;
    case ScaleKernel::Triangle: return 1;
    case ScaleKernel::Bell: return 1.5;
    case ScaleKernel::BSpline:
    case ScaleKernel::Mitchell: return 2;
    case ScaleKernel::Lanczos3: return 3;
  }
  return 1;
}

// For BSpline the weight is 2/3 at distance 0 and 1/6 at distance 1, so it softens even at
// unchanged size. Mitchell gives 8/9 and 1/18 there and stays closer to the source.
double KernelWeight(ScaleKernel k, double x) {
  x = std::fabs(x);
  switch (k) {
    case ScaleKernel::Box: return x <= 0.5 ? 1 : 0;
    case ScaleKernel::Triangle: return x < 1 ? 1 - x : 0;
    case ScaleKernel::Bell:
      if (x < 0.5) return 0.75 - x * x;
      return x < 1.5 ? 0.5 * (x - 1.5) * (x - 1.5) : 0;
    case ScaleKernel::BSpline: return Cubic(x, 1, 0);
    case ScaleKernel::Mitchell: return Cubic(x, 1.0 / 3, 1.0 / 3);
    case ScaleKernel::Lanczos3: return x < 3 ? Sinc(x) * Sinc(x / 3) : 0;
  }
  return 0;
}

std::unique_ptr<CDib> FilteredScale(CDib& src, int W, int H, ScaleKernel kernel) {
  return Guarded([&]() -> std::unique_ptr<CDib> {
    PixelRows s, d;
    if (!GetRows(src, 24, s) || W < 1 || H < 1 || !plat::SectionFits(W, H, 24)) return nullptr;
    // The axis that shrinks less (or grows more) first, so that the
    // intermediate keeps the most detail before it is clamped.
    const bool acrossFirst = double(W) / s.width > double(H) / s.height;
    auto result = NewImage(W, H, 24);
    if (!result || !GetRows(*result, 24, d)) return nullptr;
    // The intermediate has the new size on the axis done first and the old size on the other: 100
    // x 100 to 50 x 80 goes down first, through a plane 100 wide and 80 high.
    const int midW = acrossFirst ? W : s.width, midH = acrossFirst ? s.height : H;
    const std::unique_ptr<uint16_t[]> mid(new uint16_t[size_t(midW) * 3 * size_t(midH)]);  // every sample written
    const Plane<uint16_t> m{reinterpret_cast<uint8_t*>(mid.get()), ptrdiff_t(midW) * 3 * 2, midW, midH};
    if (acrossFirst) {
      Across(Of<uint8_t>(s), m, MakeTaps(kernel, s.width, W, 14));
      Down(m, Of<uint8_t>(d), MakeTaps(kernel, s.height, H, 12));
    } else {
      Down(Of<uint8_t>(s), m, MakeTaps(kernel, s.height, H, 14));
      Across(m, Of<uint8_t>(d), MakeTaps(kernel, s.width, W, 12));
    }
    return result;
  });
}

}  // namespace rastel
