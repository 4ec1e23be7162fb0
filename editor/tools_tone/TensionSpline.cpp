#include "editor/tools_tone/TensionSpline.h"

// Straight lines between the knots.
int CTensionSpline::Evaluate(const double* knots, int knotCount, double* samples, int n) const {
  if (!knots || knotCount < 1 || !samples || n < 0) return 0;
  const int points = n / 2;
  const double x0 = knots[0];
  const double x1 = knots[2 * (knotCount - 1)];
  int k = 0;
  for (int i = 0; i < points; ++i) {
    const double x = (i == points - 1 || points == 1) ? x1 : x0 + (x1 - x0) * i / (points - 1);
    while (k + 1 < knotCount - 1 && x > knots[2 * (k + 1)]) ++k;
    double y = knots[2 * k + 1];
    if (knotCount > 1) {
      const double xa = knots[2 * k], ya = knots[2 * k + 1];
      const double xb = knots[2 * k + 2], yb = knots[2 * k + 3];
      y = xb > xa ? ya + (yb - ya) * (x - xa) / (xb - xa) : yb;
    }
    samples[2 * i] = x;
    samples[2 * i + 1] = y;
  }
  return 1;
}
