#pragma once
// A copy of a bitmap section as a QImage (Format_RGB32, top row first), for
// the window helpers that paint images. Null for an unknown handle.
#include <QImage>

#include "platform/BitmapTypes.h"

QImage SectionToImage(plat::HSection section);
