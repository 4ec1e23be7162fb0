/*
 * Checks typed intensities and renders the shading preview by building a ramp on the source and
 * applying it as a mask.
 */
#include "editor/tools_retouch/ShaderModel.h"

#include <charconv>

#include "editor/shell/ImageHelpers.h"

bool CShaderModel::Take(const std::string& text, int& value) {
  int v = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no blanks and takes no plus sign; with the ptr test, " 12", "+5" and "12a"
  // are all refused and value stays as it was.
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < 0 || v > 255) return false;
  value = v;
  return true;
}

std::unique_ptr<CDib> CShaderModel::Render(CDib& source, const CMaskFigure& figure, int maskWidth,
                                           int maskHeight) const {
  if (figure.Count() < 2 || maskWidth <= 0 || maskHeight <= 0 || !source.Adr()) return nullptr;
  const double w = source.Width(), h = source.Lines();
  const FloatPoint p0 = (*figure.points)[0], p1 = (*figure.points)[1];
  // Adding 0.5 before the cut to int rounds: x = 50.2 on a mask 200 wide and a source 800 wide
  // gives 200.8, so 201.
  auto sx = [&](float x) { return int(w * x / maskWidth + 0.5); };
  auto sy = [&](float y) { return int(h * y / maskHeight + 0.5); };
  std::unique_ptr<CDib> ramp = CreateGradientMask(source, sx(p0.x), sy(p0.y), m_nStart, sx(p1.x), sy(p1.y), m_nEnd);
  if (!ramp) return nullptr;
  return ApplyMask8(source, *ramp);
}
