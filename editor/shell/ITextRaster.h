#pragma once
// Text measured and drawn into images in a font, for the helpers that put
// text into pictures. The program's implementation is CQtTextRaster
// (editor/shell/ui/); fonts are looked up by family name through the system.
#include <string>

#include "imagelib/core/Dib.h"
#include "platform/BitmapTypes.h"
#include "platform/GeomTypes.h"

struct TextFont {
  std::string face = "Arial";
  int pixelHeight = 12;  // character height in pixels
  int escapement = 0;    // tenths of a degree, counter-clockwise on screen
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

class ITextRaster {
 public:
  virtual ~ITextRaster() = default;
  // Vertical pixels per logical inch of the screen.
  virtual int LogicalDpiY() = 0;
  // Extent of the unrotated text: advance width and line height.
  virtual plat::Size Measure(const std::string& text, const TextFont& font) = 0;
  // Draws the text antialiased into an 8-bit (grey value = red byte of the
  // colours) or 24-bit image, turned by the font's escapement about the
  // anchor (x, y): the top left of the text, or its top centre when
  // centred. opaque fills the text's box with back first. False when the
  // image can't be drawn on.
  virtual bool Draw(CDib& image, int x, int y, bool centred, const std::string& text, const TextFont& font,
                    plat::ColorRef colour, bool opaque, plat::ColorRef back) = 0;
  // True when Measure and Draw may run on several threads at once.
  virtual bool AnyThread() const { return false; }
};
