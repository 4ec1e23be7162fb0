#pragma once
// Text through QPainter: fonts by family name (fontconfig maps "Arial" and
// the like to installed fonts), drawn into a top-down scratch copy of the
// image and copied back row by row, so either row order comes out upright.
// LogicalDpiY on the user-interface thread only; Measure and Draw on any
// thread (Qt 6 draws text on a QImage outside the user-interface thread,
// and fonts are reentrant).
#include "editor/shell/ITextRaster.h"

class CQtTextRaster : public ITextRaster {
 public:
  int LogicalDpiY() override;
  plat::Size Measure(const std::string& text, const TextFont& font) override;
  bool Draw(CDib& image, int x, int y, bool centred, const std::string& text, const TextFont& font,
            plat::ColorRef colour, bool opaque, plat::ColorRef back) override;
  bool AnyThread() const override { return true; }
};
