#pragma once
// The 1:1 detail view of the overlays whose layout depends on the whole
// image: the overlay is made on the full image, limited to the visible
// rectangle, and that rectangle is cut out at the preview's scroll offset.
#include <functional>
#include <memory>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/OpTypes.h"

// render(full, rect): the full image with the overlay inside rect. The
// result has the visible part of width x height from (x, y) on, both cut to
// the document; null on failure.
std::unique_ptr<CDib> RenderDetailCut(CDib& document, int x, int y, int width, int height,
                                      const std::function<std::unique_ptr<CDib>(CDib& full, const RECT& rect)>& render);
