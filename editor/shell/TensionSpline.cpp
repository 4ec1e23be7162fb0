/*
 * Lays a smooth curve through knots and samples it from left to right. Evaluate checks and copies
 * the knots, has Fit solve one curvature term per knot, then calls Value for rising t. Value
 * relies on the tension and the terms Fit left in the members, so Fit must come first. The work
 * arrays are released on success and when memory runs out.
 */
#include "editor/shell/TensionSpline.h"

#include <cmath>
#include <new>

namespace {
double Sinh(double v) {
  const double e = std::exp(v);
  return (e - 1.0 / e) / 2.0;
}
}  // namespace

void CTensionSpline::Fit() {
  const int n = m_nKnots;
  const std::vector<double>& x = m_x;
  const std::vector<double>& y = m_y;
  // Divides the tension by the mean knot spacing, so stretching x doesn't change the curve's
  // shape: x = 0, 1, 4 with sigma -1 gives 1 * 2 / 4 = 0.5.
  m_dSigmap = std::fabs(m_dSigma) * (n - 1) / (x[size_t(n - 1)] - x[0]);
  m_yp.assign(size_t(n), 0.0);
  if (n == 2) return;  // the straight line
  // A negative sigma takes the end slopes from parabolas through the first and last three knots:
  // (0,0), (1,1), (2,4) give 0 and 4. Two knots have returned above, since x[2] is needed here.
  if (m_dSigma < 0) {
    const double d1 = x[1] - x[0], d2 = x[2] - x[1], d12 = x[2] - x[0];
    m_dSlope1 = -(d12 + d1) / (d12 * d1) * y[0] + d12 / (d1 * d2) * y[1] - d1 / (d12 * d2) * y[2];
    const size_t l = size_t(n - 1);
    const double dn = x[l] - x[l - 1], dn1 = x[l - 1] - x[l - 2], dnn = x[l] - x[l - 2];
    m_dSlopeN = dn / (dnn * dn1) * y[l - 2] - dnn / (dn * dn1) * y[l - 1] + (dnn + dn) / (dnn * dn) * y[l];
  }
  // Tridiagonal system: diag, off (between row i and i + 1), right side.
  std::vector<double> diag(size_t(n), 0.0), off(size_t(n), 0.0);
  // Solved in place: the right side turns into the curvature terms.
  std::vector<double>& rhs = m_yp;
  double slopePrev = m_dSlope1;
  for (size_t i = 0; i + 1 < size_t(n); ++i) {
    const double h = x[i + 1] - x[i];
    const double e = std::exp(m_dSigmap * h);
    const double sh = (e - 1.0 / e) / 2.0, ch = (e + 1.0 / e) / 2.0;
    const double a = (m_dSigmap * h * ch - sh) / (h * sh);
    const double b = (sh - m_dSigmap * h) / (h * sh);
    diag[i] += a;
    diag[i + 1] += a;
    off[i] = b;
    const double s = (y[i + 1] - y[i]) / h;
    rhs[i] = s - slopePrev;
    slopePrev = s;
  }
  rhs[size_t(n - 1)] = m_dSlopeN - slopePrev;
  // Forward elimination, then back substitution.
  m_temp.assign(size_t(n), 0.0);
  m_temp[0] = off[0] / diag[0];
  rhs[0] /= diag[0];
  for (size_t i = 1; i < size_t(n); ++i) {
    const double d = diag[i] - off[i - 1] * m_temp[i - 1];
    m_temp[i] = off[i] / d;
    rhs[i] = (rhs[i] - off[i - 1] * rhs[i - 1]) / d;
  }
  for (size_t i = size_t(n - 1); i-- > 0;) rhs[i] -= m_temp[i] * rhs[i + 1];
}

double CTensionSpline::Value(double t) {
  const std::vector<double>& x = m_x;
  const int n = m_nKnots;
  int i = m_nInterval;
  // Upwards first, then downwards from the last interval used.
  while (i < n - 1 && t >= x[size_t(i)]) ++i;
  while (i > 1 && t < x[size_t(i - 1)]) --i;
  // Kept for the next call, so rising t goes on from the last interval instead of searching from
  // the first.
  m_nInterval = i;
  const size_t k = size_t(i);
  const double d1 = t - x[k - 1], d2 = x[k] - t, h = x[k] - x[k - 1];
  return (m_yp[k] * Sinh(m_dSigmap * d1) + m_yp[k - 1] * Sinh(m_dSigmap * d2)) / Sinh(m_dSigmap * h) +
         ((m_y[k] - m_yp[k]) * d1 + (m_y[k - 1] - m_yp[k - 1]) * d2) / h;
}

int CTensionSpline::Evaluate(const double* knots, int knotCount, double* samples, int n) {
  if (!knots || !samples || knotCount < 2 || n < 2) return 0;
  for (int i = 0; i + 1 < knotCount; ++i)
    if (!(knots[2 * i + 2] > knots[2 * i])) return 0;  // equal, decreasing or NaN
  try {
    m_nKnots = knotCount;
    m_x.resize(size_t(knotCount));
    m_y.resize(size_t(knotCount));
    for (size_t i = 0; i < size_t(knotCount); ++i) {
      m_x[i] = knots[2 * i];
      m_y[i] = knots[2 * i + 1];
    }
    Fit();
  } catch (const std::bad_alloc&) {
    for (std::vector<double>* v : {&m_x, &m_y, &m_yp, &m_temp}) std::vector<double>().swap(*v);
    return 0;
  }
  // An index left by a longer row of knots could lie past the end of this one.
  m_nInterval = 1;
  const long long m = n / 2 - 1;
  const long long intervals = knotCount - 1;
  double* out = samples;
  double t = m_x[0];
  for (long long i = 0; i < intervals; ++i) {
    // The differences add up to exactly m: m = 4 over 3 intervals gives 1, 1 and 2 points, and the
    // last knot makes the fifth.
    const long long count = m * (i + 1) / intervals - m * i / intervals;
    if (count <= 0) continue;
    const double step = (m_x[size_t(i + 1)] - m_x[size_t(i)]) / double(count);
    for (long long j = 0; j < count; ++j) {
      *out++ = t;
      *out++ = Value(t);
      t += step;
    }
  }
  *out++ = m_x[size_t(knotCount - 1)];
  *out = m_y[size_t(knotCount - 1)];
  for (std::vector<double>* v : {&m_x, &m_y, &m_yp, &m_temp}) std::vector<double>().swap(*v);
  return 1;
}
