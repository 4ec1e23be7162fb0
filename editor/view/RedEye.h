#pragma once
// The red-eye removal's pixel step: inside the elliptic chord of a
// rectangle the pixels move toward the grey of their darkest channel.
#include "editor/view/ImageDocument.h"
#include "platform/GeomTypes.h"

// rect and the chord points in image pixels (chord points both zero: the
// whole ellipse). The rectangle is grown by one pixel per side and clamped;
// the mask (chord filled white, 3x3 box-softened) weights the change
// (g * min + c * (255 - g)) / 255. One undo entry "Remove red eyes".
// 0 without change when the rectangle or the mask can't be made.
int RemoveRedEye(CImageDocument& doc, plat::Rect rect, plat::Point chord1, plat::Point chord2);

// The red-eye line's square: centre of p1 p2, radius trunc((|p1 p2| + 1) / 2).
plat::Rect RedEyeSquare(plat::Point p1, plat::Point p2);
