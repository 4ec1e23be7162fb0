#pragma once
// The dark green diagram background of the colour curves and the histogram
// pane: a 32-pixel grid through the centre, ticks every 4 pixels on the
// centre lines and a border lightened towards the edges.
#include <memory>

#include "imagelib/core/Dib.h"
#include "platform/BitmapTypes.h"

class CGridBackground {
 public:
  CGridBackground() = default;
  virtual ~CGridBackground() = default;

  // A new 24-bit image of width x height; null when it cannot be made.
  std::unique_ptr<CDib> Create(int width, int height) const;

  plat::ColorRef m_Field = 0x035023;
  plat::ColorRef m_Grid = 0x0D6437;
  plat::ColorRef m_Tick = 0x2B784B;
};
