#pragma once
// The viewer's browser cell: a black 160 x 160 image with the thumbnail
// fitted into 152 x 152 (reduced with the high-quality scaler when larger)
// in its centre, framed by a line black at the top and left and white at
// the bottom and right. Empty on failure or without a thumbnail.
#include <memory>

#include "imagelib/core/Dib.h"

constexpr int kViewerCell = 160;
constexpr int kViewerThumb = 152;

std::unique_ptr<CDib> MakeViewerBrowserCell(CDib* thumb);
