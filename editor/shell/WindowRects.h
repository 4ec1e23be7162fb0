#pragma once
// Rectangle arithmetic of the window helpers (screen pixels, right and
// bottom exclusive).
#include <string>

#include "platform/GeomTypes.h"

namespace plat {
class SettingsStore;
}

// Fits width x height into the box without enlarging it and centres it
// there (integer halves); out is the placed rectangle. Returns the scale:
// min(boxWidth / width, boxHeight / height), or 1 when that is >= 1.
double FitRectInBox(int width, int height, int boxWidth, int boxHeight, plat::Rect* out);

// Moves r (size kept) into area, in this order: left edge, top edge, right
// edge, bottom edge. A rectangle larger than area ends with its right and
// bottom edges on the area's.
plat::Rect KeepRectInside(plat::Rect r, const plat::Rect& area);

// A dialog's outer rectangle in "Options" under "<key>Left", "<key>Top",
// "<key>Width" and "<key>Height". Values never written read as current's.
plat::Rect ReadDlgPlacement(const plat::SettingsStore& store, const std::string& key, const plat::Rect& current);
void WriteDlgPlacement(plat::SettingsStore& store, const std::string& key, const plat::Rect& r);
