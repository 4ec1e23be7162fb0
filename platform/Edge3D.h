#pragma once
// Three-dimensional edges of our own: two one-pixel rings along the inside
// of a rectangle, light on the top and left and dark on the bottom and right
// for a raised edge, the other way round for a sunken one, a sunken outer
// and raised inner ring for an etched one. No Qt in this header.
#include "platform/BitmapTypes.h"
#include "platform/GeomTypes.h"

namespace plat {

class DrawContext;

enum class EdgeStyle { kRaised, kSunken, kEtched };

// The colours of three-dimensional elements.
struct Colors3D {
  ColorRef face = 0xC0C0C0;        // button face
  ColorRef highlight = 0xFFFFFF;   // inner light ring of raised edges
  ColorRef light = 0xDFDFDF;       // outer light ring of raised edges
  ColorRef shadow = 0x808080;      // inner dark ring of raised edges
  ColorRef darkShadow = 0x404040;  // outer dark ring of raised edges
};

// The application palette's colours; the defaults above without a GUI
// application. Defined in the window part (librastel_ui).
Colors3D SystemColors3D();

// Draws the edge inside r (right and bottom exclusive) on the context; the
// top-right and bottom-left corner pixels take the dark colour. False when
// the context can't be drawn on; an empty rectangle draws nothing.
bool DrawEdge3D(DrawContext* dc, const Rect& r, EdgeStyle style, const Colors3D& colors);

}  // namespace plat
