#include "editor/tools_tone/Formatter.h"

namespace {
constexpr double kInchPerCm = 0.39370078740157477;
constexpr double kBorderCm = 0.4;

int Pixels(double cm, int dpi) { return int(dpi * cm * kInchPerCm + 0.5); }
}  // namespace

void CFormatter::GetPixelRect(double widthCm, double heightCm, int dpi, plat::Rect* out, int border) {
  if (!out) return;
  const double extra = border ? kBorderCm : 0.0;
  *out = {0, 0, Pixels(widthCm + extra, dpi), Pixels(heightCm + extra, dpi)};
}
