#include "editor/shell/CalcFitRect.h"

#include <algorithm>

double CalcFitRect(int width, int height, int boxWidth, int boxHeight, plat::Rect* out) {
  const double f = std::min(double(boxWidth) / width, double(boxHeight) / height);
  const int w = int(width * f), h = int(height * f);
  const int left = (boxWidth - w) / 2, top = (boxHeight - h) / 2;
  if (out) *out = {left, top, left + w, top + h};
  return f;
}
