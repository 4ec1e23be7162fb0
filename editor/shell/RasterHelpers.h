#pragma once
// Small drawing functions shared by the thumbnail makers, the controls and
// the sub-pixel scaler. Images are drawn with row 0 at the top.
#include <cstdint>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"
#include "platform/DrawContext.h"
#include "platform/GeomTypes.h"

// Fills area with whole copies of tile, from its top left corner in steps
// of the tile's size. With exclude given, the context is clipped to area
// minus exclude for the call and copies lying wholly inside exclude are
// skipped; without it the copies at the right and bottom may reach past the
// area. An empty tile (or none) draws nothing.
void TileBitmap(plat::DrawContext* dc, const RECT* area, const RECT* exclude, CDib* tile);

// Copies picture into the centre of target and frames its outermost pixels:
// dark on the left and top, light on the right and bottom.
void DrawFramedInset(CDib& target, CDib& picture);

// Text in the 5 x 7 dot-matrix font into a 24-bit image: horizontal
// (flags & 1 = 0, 6 columns per character) or running upwards from (x, y)
// (flags & 1 = 1, 6 rows per character). Points outside are skipped.
void DrawText5x7(CDib& image, int x, int y, const char* text, int flags, plat::ColorRef colour);

// count outputs of unnormalised 1-3-6-3-1 sums (14 in all) from 3 * count
// red-green-blue sample triples: red centred on sample 3i, green on 3i + 1,
// blue on 3i + 2; missing samples at the ends repeat the nearest one.
void SubpixelRowFilter(const int* samples, int* out, int count);

// The desktop's size in pixels, from the source the program installs (the
// primary screen, editor/shell/ui/ScreenSize.h); 0 x 0 without one.
plat::Size DesktopSize();
void SetDesktopSizeSource(plat::Size (*source)());

// Bytes per row of the image's pixel memory; 0 for an empty image.
uint32_t GetDibStride(const CDib& image);
