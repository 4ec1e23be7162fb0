#pragma once
// Scales a width x height size into a box, aspect ratio kept (enlarging as
// well as shrinking), and centres it (integer halves). out gets the placed
// rectangle; returns the scale min(boxW / w, boxH / h). Sizes must not be 0.
#include "platform/GeomTypes.h"

double CalcFitRect(int width, int height, int boxWidth, int boxHeight, plat::Rect* out);
