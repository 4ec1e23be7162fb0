#pragma once
// A spline under tension (tension 1, end slopes from the data) through a
// row of knots with strictly increasing x, resampled into a caller-sized
// array of points.
#include <vector>

class CTensionSpline {
 public:
  // knots: knotCount (x, y) pairs. samples: n doubles, filled with n / 2
  // points (x, y) from the first knot to the last, the last point being the
  // last knot itself; interval i gets floor(M (i + 1) / (K - 1)) -
  // floor(M i / (K - 1)) points (M = n / 2 - 1, K = knotCount). 1 on
  // success; 0 with samples untouched for fewer than two knots, x not
  // strictly increasing, no output point, or memory short.
  int Evaluate(const double* knots, int knotCount, double* samples, int n);

 private:
  // Solves the curvature terms m_yp of the knots.
  void Fit();
  double Value(double t);

  std::vector<double> m_x, m_y, m_yp, m_temp;
  double m_dSlope1 = 0.0, m_dSlopeN = 0.0;
  double m_dSigma = -1.0;
  double m_dSigmap = 0.0;
  int m_nKnots = 0;
  int m_nInterval = 1;
};
