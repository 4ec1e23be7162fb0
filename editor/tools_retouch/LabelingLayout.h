#pragma once
// The text worker's arithmetic over the last label's size and place
// (LabelPlace.h): the size search that fits the text block into the visible
// image, the start rectangle of the tracker, the size after the tracker,
// and the transparent mix of a white-on-black text rendering.
#include <functional>

#include "editor/view/LabelPlace.h"
#include "imagelib/core/Dib.h"
#include "platform/BitmapTypes.h"
#include "platform/GeomTypes.h"


// The smallest font height the search goes down to.
constexpr int kMinLabelSize = 4;

// Lowers size by 1 while the block (measured at that size) is wider or
// higher than the visible rectangle, stopping at kMinLabelSize.
int SearchLabelSize(int size, const plat::Size& visible, const std::function<plat::Size(int size)>& block);

// The tracker's start: the block at the remembered place, else centred in
// the visible rectangle and moved by the view's centring offsets. A block
// that does not fit starts at the visible rectangle's top left.
plat::Rect LabelStartRect(const plat::Size& block, const plat::Rect& visible, plat::Point remembered,
                          plat::Point centring, bool fits);

// The view font height after the tracker: confirmed width * size / start width.
int LabelSizeAfter(int confirmedWidth, int startWidth, int size);

// Mixes colour into image over rect (image pixels, row 0 at the top) by
// the low byte B of the mask's pixel at the same place in rect:
// (B * c + p * (256 - B)) >> 8 per channel. mask is rect-sized, 24 or 32
// bits. False when a surface can't be had.
bool BlendTextMask(CDib& image, const plat::Rect& rect, const uint8_t* mask, int maskStride, int maskBytesPerPixel,
                   plat::ColorRef colour);
