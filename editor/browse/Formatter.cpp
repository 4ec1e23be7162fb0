/*
 * Converts a size in centimetres to pixels: 10 x 15 cm at 300 dpi gives 1181 x 1772, with a border
 * 1228 x 1819.
 */
#include "editor/browse/Formatter.h"

namespace {
constexpr double kInchPerCm = 0.39370078740157477;
constexpr double kBorderCm = 0.4;
}  // namespace

void GetPixelRect(double widthCm, double heightCm, int dpi, plat::Rect* out, int border) {
  if (!out) return;
  const double w = border ? widthCm + kBorderCm : widthCm;
  const double h = border ? heightCm + kBorderCm : heightCm;
  *out = {0, 0, int(dpi * w * kInchPerCm + 0.5), int(h * dpi * kInchPerCm + 0.5)};
}
