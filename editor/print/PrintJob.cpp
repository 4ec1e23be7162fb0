/*
 * Holds the arithmetic of a print job and keeps no state between calls. Sheets cuts the layout
 * into page-sized tiles and lists the elements that touch each one; the band functions split a
 * scaled picture into strips, and the others place stamps and name files.
 */
#include "editor/print/PrintJob.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/print/PrintLayout.h"

namespace printjob {

namespace {
int Round(double v) { return int(std::trunc(v + 0.5)); }
}  // namespace

// The product is taken in 64 bits, and an empty picture still gets one band.
int BandCount(int width, int height) {
  const int64_t b = int64_t(std::max(width, 0)) * int64_t(std::max(height, 0)) * 3 / kBandBytes;
  return int(std::clamp<int64_t>(b, 1, INT_MAX));
}

Band BandAt(int w, int h, int imgW, int imgH, int count, int n) {
  Band b;
  const double sx = double(w) / imgW, sy = double(h) / imgH, bh = double(h) / count;
  // Neighbouring bands round the same edge, so they neither overlap nor leave a gap: 100 lines in
  // 3 bands split at 33 and 67. The source rows derive from these rounded edges and meet likewise.
  const int top = Round(n * bh), bottom = std::min(Round((n + 1) * bh), h);
  b.target = {0, top, w, bottom};
  b.srcTop = std::clamp(Round(top / sy), 0, imgH);
  b.srcBottom = std::clamp(Round(bottom / sy), 0, imgH);
  b.srcWidth = std::clamp(Round(w / sx), 0, imgW);
  return b;
}

plat::Rect Tile(int x, int y, int horzRes, int vertRes) {
  return {x * horzRes, y * vertRes, (x + 1) * horzRes, (y + 1) * vertRes};
}

bool Meets(const plat::Rect& a, const plat::Rect& b) {
  // Rectangles that merely share an edge do not meet, so an element ending at a tile's border
  // stays off the next sheet.
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

int StampSize(int horzRes, int horzSize) { return horzSize > 0 ? horzRes * 3 / horzSize : 0; }

plat::Point DatePos(const plat::Rect& r, int n, bool rotated) {
  if (rotated) return {r.right - n / 4 - n, r.bottom - n};
  return {r.left + n / 4, r.bottom - n / 4 - n};
}

plat::Point CopyrightPos(const plat::Rect& r, int n, int cx, bool rotated) {
  if (rotated) return {r.right - n / 4 - n, r.top + n / 4 + cx};
  return {r.right - n / 4 - cx, r.bottom - n / 4 - n};
}

double CutterWidth(int horzRes, int horzSize) {
  return horzSize > 0 ? std::max(1.0, 0.35 * horzRes / horzSize) : 1.0;
}

std::vector<Sheet> Sheets(const CPrintLayout& layout) {
  std::vector<Sheet> out;
  const auto& els = layout.Elements();
  const int hr = layout.Setup().horzRes, vr = layout.Setup().vertRes;
  for (int y = 0; y < layout.YPages(); ++y)
    for (int x = 0; x < layout.XPages(); ++x) {
      Sheet s;
      s.x = x, s.y = y;
      s.tile = Tile(x, y, hr, vr);
      // An element across a border is listed on each sheet it meets, and a sheet without elements
      // is still returned.
      for (size_t i = 0; i < els.size(); ++i)
        if (Meets(layout.ViewToPrinter(els[i].ShownRect()), s.tile)) s.elements.push_back(int(i));
      out.push_back(std::move(s));
    }
  return out;
}

std::string SheetFileName(const std::string& path, int number) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // "/a.b/out" has no extension and becomes "/a.b/out-2" for number 2, while "/a/out.png" becomes
  // "/a/out-2.png".
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExt ? path.substr(0, dot) : path;
  const std::string ext = hasExt ? path.substr(dot) : std::string();
  return stem + "-" + std::to_string(number) + ext;
}

}  // namespace printjob
