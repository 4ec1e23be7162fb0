#pragma once
// The multi-view's grid, its reduced JPEG decoding and the caption colour
// rule the full-screen windows share.
#include <memory>

#include "imagelib/core/Dib.h"
#include "platform/BitmapTypes.h"
#include "platform/GeomTypes.h"

// Grows 1 x 1 by columns or rows by the first image's shape until the grid
// holds count images: landscape adds a column while there are fewer columns
// than rows, portrait or square while there are not more.
void MultiViewGrid(int count, int firstWidth, int firstHeight, int& columns, int& rows);
// The JPEG decode scale 1, 2, 4 or 8: the largest for which the image stays
// at least that multiple of the box (the box turned for portrait images).
int MultiViewJpegScale(int width, int height, int boxWidth, int boxHeight);
// The cell under a client point; may name no path.
int MultiViewCellAt(int x, int y, int cellWidth, int cellHeight, int columns);
// The picture of one cell: JPEG content decoded at the reduced scale, other
// files whole, at 24 bits, fitted into the box (enlarged when smaller).
// Empty on failure; scale receives the JPEG scale used (1 for others).
std::unique_ptr<CDib> LoadMultiViewImage(const char* path, int boxWidth, int boxHeight, int* scale = nullptr);
// White text over a mean colour whose HSV value is 160 or less, else black.
bool WhiteTextOver(plat::ColorRef mean);
// The same for the mean colour of an image area (24 bits).
bool WhiteTextOver(CDib& area, const plat::Rect* rect);
