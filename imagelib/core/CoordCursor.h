#pragma once
// Monochrome mouse cursors for the zoom window's selection handles: an 8 x 8
// arrow glyph in the corner or on the edge of the handle, and up to four text
// lines (position and size) in a built-in 5 x 8 pixel font. The masks are
// one bit a pixel, rows top first, most significant bit leftmost; a pixel's
// mode is 0 black (AND 0, XOR 0), 1 white (0, 1), 2 transparent (1, 0) or
// 3 inverted screen (1, 1). The layout is made for 32 x 32 cursors.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/Paint4.h"

class QCursor;

// The surface base is attached to the glyph image: nine 8 x 8 glyphs side by
// side, 4 bits a pixel, colour 0 black, 15 white, the others transparent.
class CCoordCursor : public CPaint4 {
 public:
  CCoordCursor();
  ~CCoordCursor() override;
  CCoordCursor(const CCoordCursor&) = delete;
  CCoordCursor& operator=(const CCoordCursor&) = delete;

  // One cursor pixel; outside the cursor nothing happens.
  void SetMaskPixel(int x, int y, int mode);
  // Glyph k (0..8) at x, y: its black pixels black, white ones white, the
  // rest unchanged.
  void DrawGlyph(int k, int x, int y);
  // Character i in columns x + 6i .. x + 6i + 5, rows y .. y + 7: mode fg
  // where the font has ink, bg elsewhere and in the sixth column.
  void DrawTextLine(int x, int y, const std::string& text, int fg, int bg);
  // The cursor of handle type 0..8 with lines 0 and 1 black on white and
  // lines 2 and 3 white on black; the caller owns it. Empty for another type.
  std::unique_ptr<QCursor> BuildCursor(int type, const std::vector<std::string>& lines);

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  int HotX() const { return m_HotX; }
  int HotY() const { return m_HotY; }
  const std::vector<uint8_t>& AndMask() const { return m_And; }
  const std::vector<uint8_t>& XorMask() const { return m_Xor; }
  // The mode of one pixel as the masks hold it; -1 outside.
  int MaskPixel(int x, int y) const;

  // Five column bytes of a character: bit 7 - r of byte j is row r of column j.
  static const uint8_t* FontColumns(unsigned char c);

 private:
  // Fills the masks for handle type 0..8; false for another type.
  bool Layout(int type, const std::vector<std::string>& lines);

  CDib m_Glyphs;
  int m_Width;
  int m_Height;
  int m_HotX = 0;
  int m_HotY = 0;
  int m_BytesPerRow;
  std::vector<uint8_t> m_And;
  std::vector<uint8_t> m_Xor;
};
