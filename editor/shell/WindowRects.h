#pragma once
// Rectangle arithmetic of the window helpers (screen pixels, right and
// bottom exclusive).
#include <string>
#include <vector>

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

// What a window opening at a place must keep clear of (screen pixels,
// rectangles as above; an empty one is absent).
struct OpenScene {
  plat::Rect area{};                // the screen's available area
  plat::Rect bars{};                // the owner's menu bar and tool bars
  std::vector<plat::Rect> windows;  // the program's other open windows, frames included
  plat::Rect picture{};             // the picture the window's tool is clicked into
  int cascade = 24;                 // a title bar's height
};

// The one rule of a window's first place. The window's outer rectangle
// wanted (its size kept) is moved onto the area and below the bars where it
// fits below them. Covering more than half of one of the windows, or any of
// the picture, it is moved beside them: to the nearest place on the area
// that covers none of the windows more than half and the least of the
// picture. Where no such place exists it stays, unless it would hide a
// window wholly: then it is cascaded a title bar's height below and right
// of that window. wanted is kept as it is when it covers nothing so (a
// stored place on the screen).
plat::Rect ChooseOpenPlace(const plat::Rect& wanted, const OpenScene& scene);

// The largest part of r beside the windows: for each window it overlaps,
// the widest of the four strips of r left, right, above and below it.
plat::Rect FreePart(plat::Rect r, const std::vector<plat::Rect>& windows);
