#include "editor/shell/WindowRects.h"

#include <algorithm>

#include "platform/SettingsStore.h"

namespace {
const char kOptions[] = "Options";
}

double FitRectInBox(int width, int height, int boxWidth, int boxHeight, plat::Rect* out) {
  double f = 1.0;
  int w = width, h = height;
  if (width > 0 && height > 0) {
    f = std::min(double(boxWidth) / width, double(boxHeight) / height);
    if (f >= 1.0) {
      f = 1.0;
    } else {
      w = int(f * width);
      h = int(f * height);
    }
  }
  const int left = (boxWidth - w) / 2, top = (boxHeight - h) / 2;
  if (out) *out = {left, top, left + w, top + h};
  return f;
}

plat::Rect KeepRectInside(plat::Rect r, const plat::Rect& area) {
  auto shift = [&r](int dx, int dy) { r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; };
  if (r.left < area.left) shift(area.left - r.left, 0);
  if (r.top < area.top) shift(0, area.top - r.top);
  if (r.right > area.right) shift(area.right - r.right, 0);
  if (r.bottom > area.bottom) shift(0, area.bottom - r.bottom);
  return r;
}

plat::Rect ReadDlgPlacement(const plat::SettingsStore& store, const std::string& key, const plat::Rect& current) {
  plat::Rect r;
  r.left = store.GetInt(kOptions, key + "Left", current.left);
  r.top = store.GetInt(kOptions, key + "Top", current.top);
  r.right = r.left + store.GetInt(kOptions, key + "Width", current.right - current.left);
  r.bottom = r.top + store.GetInt(kOptions, key + "Height", current.bottom - current.top);
  return r;
}

void WriteDlgPlacement(plat::SettingsStore& store, const std::string& key, const plat::Rect& r) {
  store.WriteInt(kOptions, key + "Left", r.left);
  store.WriteInt(kOptions, key + "Top", r.top);
  store.WriteInt(kOptions, key + "Width", r.right - r.left);
  store.WriteInt(kOptions, key + "Height", r.bottom - r.top);
}
