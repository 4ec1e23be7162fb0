#pragma once
// The program's image functions that put text, logos and mask pictures into
// an image, add margins, cut rectangles, clip lines and resize for a filter,
// the screen, a print format or a sub-pixel display. The conventions of
// ImageHelpers.h hold: new images owned by the caller, empty on failure,
// row 0 at the top, colours 0x00BBGGRR, integer arithmetic.
#include <functional>
#include <memory>
#include <string>

#include "editor/shell/ITextRaster.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"
#include "imagelib/ops/Poly2D.h"
#include "platform/ContextPainter.h"
#include "platform/DrawContext.h"

// Copy with text embossed along the diagonal (a light copy two pixels left,
// a dark one two right and one down, |strength| the depth; strength > 0
// draws the light one first), limited to rect when given. An empty text
// gives an unchanged copy.
std::unique_ptr<CDib> ApplyTextWatermark(CDib& image, const char* text, int strength, const RECT* rect,
                                         ITextRaster& raster);

// The capture-date text of an image file ("" when there is none).
using ImageDateText = std::function<std::string(const char* path)>;

// New 24-bit image of " text " in a 100-point font, textColour on
// backColour. With text null the text is dateText(path), up to its first
// blank unless withTime.
std::unique_ptr<CDib> RenderTextImage(const char* path, plat::ColorRef textColour, plat::ColorRef backColour,
                                      int withTime, const char* text, const char* face, int bold, int italic,
                                      int underline, const ImageDateText& dateText, ITextRaster& raster);

// Copy with the overlay scaled to target (inside the image) and mixed in
// with alpha 0..256; key = -1 for none, else the overlay colour left
// transparent, its edge blurred with softEdge. Both images 24-bit.
std::unique_ptr<CDib> BlendOverlay(CDib& image, CDib& overlay, const RECT* target, int alpha, int32_t key,
                                   int softEdge);

// Copy with colour painted where the 24-bit mask picture (turned by flags 1,
// 2 or 4 quarter turns clockwise, mirrored by 8 and 16, stretched to the
// image) is dark, mixed by strength 0..256, inside rect.
std::unique_ptr<CDib> BlendMaskImage(CDib& image, CDib& mask, plat::ColorRef colour, int flags, const RECT* rect,
                                     int strength);

// New image of the image's depth with margins in the colour.
std::unique_ptr<CDib> AddBorder(CDib& image, int left, int right, int top, int bottom, plat::ColorRef colour);

// New 24-bit image of the rectangle's part; empty unless the rectangle has
// area and lies inside the image.
std::unique_ptr<CDib> CopyImageRect(CDib& image, const RECT* rect);

// The upright centre of rotated (made by turning source by angle degrees)
// without its blank corners; empty when no positive size is left.
std::unique_ptr<CDib> CropRotated(CDib& source, CDib& rotated, double angle);

// The elliptic chord of the box (left, top)-(right, bottom) cut by the
// radials through (x1, y1) and (x2, y2), counter-clockwise, as a polygon
// with pen and brush. FALSE for an empty box or a failed drawing.
int DrawChord(plat::DrawContext* dc, const plat::PenBrush& pen, int left, int top, int right, int bottom, int x1,
              int y1, int x2, int y2);

// The segment between the first two points of line clipped in place to the
// rectangle's pixels (Cohen-Sutherland, integer steps). FALSE when nothing
// of it is inside (the first point may then be moved already).
int ClipLineToRect(CPoly2D& line, const RECT& rect);

// Resampled to width x height (or the largest size inside it with
// keepAspect): filters 1..9 through CDevILImport::Scale (nearest, linear,
// bilinear, box, triangle, bell, B-spline, Lanczos3, Mitchell), any other
// value with the library's high-quality scaler.
std::unique_ptr<CDib> ScaleWithFilter(CDib& image, int width, int height, int filter, int keepAspect);

// The picture fitted (aspect kept) into the desktop's size times
// width / longSide and height / shortSide (exchanged for a portrait desktop).
std::unique_ptr<CDib> ScaleToScreenFraction(CDib& image, int width, int height, int longSide, int shortSide);

// The image brought to a print format of widthCm x heightCm (+ 0.4 cm each
// with border) at dpi: filled and cropped at the offset (input pixels), or
// fitted whole (fit); its resolution set to the rounded dpi.
std::unique_ptr<CDib> MakeOutputFormat(CDib& image, double widthCm, double heightCm, double dpi, int fit,
                                       int border, int filter, int offsetX, int offsetY);

// New 24-bit width x height image for displays with red, green and blue
// stripes: across (vertical FALSE) or down (vertical TRUE).
std::unique_ptr<CDib> ScaleSubpixel(CDib& image, int width, int height, int vertical);
