#pragma once
// The histogram pane without its widget: the luminance, red, green and
// blue counts of the last image fed, the maxima that reach the diagram's
// top and the picture of one tab drawn on the grid background.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/GeomTypes.h"

class CHistogramModel {
 public:
  enum Channel { Luminance = 0, Red = 1, Green = 2, Blue = 3 };
  using Counts = std::array<uint32_t, 256>;

  // Counts a 24-bit image (other depths change nothing); rescale sets the
  // maxima to the largest counts. Null: every maximum 1 (only the grid).
  void SetImage(const CDib* image, bool rescale);

  const Counts& CountsOf(Channel c) const { return m_Counts[c]; }
  uint32_t MaxOf(Channel c) const { return m_Max[c]; }
  bool PeakShown() const { return m_bPeakShown; }
  // The highest level whose count equals the maximum; -1 when none does.
  int PeakLevel(Channel c) const;
  // The filled curve for a w x h pane: 256 points, then the two corners
  // along the bottom.
  std::vector<plat::Point> Polygon(Channel c, int w, int h) const;
  // The tab's picture: a copy of grid with the curve and the peak line;
  // a plain copy for maximum 1; null when grid is null or a copy fails.
  std::unique_ptr<CDib> Draw(Channel c, const CDib* grid) const;

  static constexpr uint32_t kFill = 0x80FFFF;
  static constexpr uint32_t kPeak = 0xFFFF00;

 private:
  std::array<Counts, 4> m_Counts{};
  std::array<uint32_t, 4> m_Max{1, 1, 1, 1};
  bool m_bPeakShown = false;
};
