#pragma once
// The curve through a row of knots, sampled at evenly spaced x.
class CTensionSpline {
 public:
  // knots: knotCount (x, y) pairs, x increasing. Fills n / 2 points (x, y)
  // into samples, x running evenly from the first knot to the last, the last
  // point being the last knot. Returns 1, 0 on bad arguments.
  int Evaluate(const double* knots, int knotCount, double* samples, int n) const;
};
