#pragma once
// The seven-segment date imprint: each character of a cell w x h drawn as
// filled polygons in one colour, left to right, or turned by 270 degrees so
// that the text runs from bottom to top. Digits "0".."9" have their
// segments; "-", "." and ":" the middle one; every other code (blank
// included) is an empty cell. Bit 7 of a code adds a dot.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/GeomTypes.h"

class QPainter;

class CDigitStamp {
 public:
  struct Glyph {
    std::vector<std::vector<plat::Point>> polygons;  // device pixels
    bool hasDot = false;
    plat::Rect dot{};  // the ellipse's bounding box (right and bottom outside)
  };

  CDigitStamp() = default;
  virtual ~CDigitStamp() = default;

  void Setup(int width, int height, int vertical) {
    m_Width = width;
    m_Height = height;
    m_Vertical = vertical;
  }

  // The polygons of one character with its cell origin at (x, y).
  Glyph GlyphAt(unsigned char code, int x, int y) const;
  // Fills one character with the painter's current pen and brush.
  void DrawGlyph(QPainter& painter, unsigned char code, int x, int y) const;
  // Each character in the colour (pen of width 0, solid brush), character
  // i at (x + i*w, y), or (x, y - i*w) when vertical; the painter's pen and
  // brush come back as they were.
  void DrawString(QPainter& painter, const std::string& text, int x, int y) const;

  uint32_t colour = 0x00FFC0;  // 0x00BBGGRR

 private:
  int m_Width = 0;
  int m_Height = 0;
  int m_Vertical = 0;
};
