/*
 * Draws and measures in an 8-bit image, one byte per pixel. Init attaches the surface and the
 * drawing methods then work on the image's own memory. Filled shapes become polygons that go
 * through ScanFill, which stores the value in fillValue, and the inherited Scan, which hands its
 * spans to the three-argument HLine. The geometry comes from paintgeom, with lambdas doing the
 * writing. Smoothing either blends by weight or averages through the kernel in matrix and
 * matrixSum, which both SmoothFillRgn forms replace.
 */
#include "imagelib/ops/Paint8.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "imagelib/ops/PaintGeom.h"
#include "platform/ContextPainter.h"

namespace {
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr IMat3 kOnes{{1, 1, 1, 1, 1, 1, 1, 1, 1}};
}  // namespace

void CPaint8::Exit() {
  delete[] rowOffset;
  delete[] palette;
  rowOffset = nullptr;
  palette = nullptr;
  dib = nullptr;
  bits = nullptr;
  width = height = stride = 0;
  maxX = maxY = -1;
}

// The tables are built in local owners and handed to the fields after the last step that can fail,
// so a failed Init leaves a detached surface and leaks nothing.
int CPaint8::Init(CDib& d) {
  Exit();
  if (!d.Adr() || d.Bits() != 8) return 0;
  int h = d.Lines();
  std::unique_ptr<int32_t[]> rows(new (std::nothrow) int32_t[size_t(h) + 1]);
  std::unique_ptr<plat::ColorRef[]> pal(new (std::nothrow) plat::ColorRef[256]());
  plat::RgbQuad quads[256] = {};
  if (!rows || !pal || !d.ReadPalette(quads)) return 0;
  for (int i = 0; i < 256; ++i) pal[i] = plat::Rgb(quads[i].red, quads[i].green, quads[i].blue);
  width = d.Width();
  height = h;
  maxX = width - 1;
  maxY = h - 1;
  stride = d.BPL();
  bits = d.Adr();
  dib = &d;
  paintgeom::RowOffsets(d, rows.get());
  rowOffset = rows.release();
  palette = pal.release();
  return 1;
}

void CPaint8::HLine(int x1, int x2, int y, int v) {
  if (x1 > x2) std::swap(x1, x2);
  if (x2 > x1) std::memset(Adr(x1, y), uint8_t(v), size_t(x2 - x1));
}

int CPaint8::GetMatrixPixel(int x, int y) const {
  int s = 0;
  // k runs through the kernel row by row: k = 5 gives column x - 1 + 2 = x + 1 and row y - 1 + 1 =
  // y.
  for (int k = 0; k < 9; ++k) s += matrix.m[k] * *Adr(x - 1 + k % 3, y - 1 + k / 3);
  // Kernels whose weights cancel out have sum 0 and return the plain sum, which can be negative.
  return matrixSum ? s / matrixSum : s;
}

int CPaint8::SetClipPixel(int x, int y, int v) {
  if (x < 0 || x > maxX || y < 0 || y > maxY) return 0;
  SetPixel(x, y, v);
  return 1;
}

int CPaint8::GetClipPixel(int x, int y) const { return GetPixel(Clamp(x, 0, maxX), Clamp(y, 0, maxY)); }

// Clamping each neighbour repeats the border pixels: at x = 0 the left kernel column reads column
// 0 again.
int CPaint8::GetMatrixClipPixel(int x, int y) const {
  x = Clamp(x, 0, maxX);
  y = Clamp(y, 0, maxY);
  int s = 0;
  for (int k = 0; k < 9; ++k)
    s += matrix.m[k] * *Adr(Clamp(x - 1 + k % 3, 0, maxX), Clamp(y - 1 + k / 3, 0, maxY));
  return matrixSum ? s / matrixSum : s;
}

// Ends in the wrong order draw nothing here, unlike in HLine, which swaps them; callers sort them
// first.
void CPaint8::VLine(int y1, int y2, int x, int v) {
  if (x < 0 || x > maxX || y1 >= y2) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, height);
  for (int y = y1; y < y2; ++y) SetPixel(x, y, v);
}

int CPaint8::PreClipLine(int& x1, int& y1, int& x2, int& y2) const {
  return paintgeom::PreClipLine(x1, y1, x2, y2, maxX, maxY);
}

void CPaint8::ClipRect(plat::Rect* r) const {
  r->left = Clamp(r->left, 0, maxX);
  r->right = Clamp(r->right, 0, maxX);
  r->top = Clamp(r->top, 0, maxY);
  r->bottom = Clamp(r->bottom, 0, maxY);
}

int CPaint8::InitMatrix(const IMat3& m) {
  matrix = m;
  matrixSum = 0;
  for (int32_t w : m.m) matrixSum += w;
  return matrixSum;
}

void CPaint8::Clear(int v) {
  if (bits) std::memset(bits, uint8_t(v), size_t(stride) * size_t(height));
}

unsigned long CPaint8::CountPixel() const {
  unsigned long n = 0;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = Adr(0, y);
    // The comparison adds 1 for each non-zero byte, whatever its value.
    for (int x = 0; x < width; ++x) n += row[x] != 0;
  }
  return n;
}

int CPaint8::GetLR(int y, int& left, int& right) const {
  if (y < 0 || y > maxY) return 0;
  const unsigned char* row = Adr(0, y);
  int l = 0;
  while (l < width && !row[l]) ++l;
  if (l == width) return 0;
  // This search needs no bound, because the first one has already found a non-zero pixel at l.
  int r = maxX;
  while (!row[r]) --r;
  left = l;
  right = r;
  return 1;
}

int CPaint8::GetRect(plat::Rect* r) const {
  // The box starts inside out, so the first row with a pixel replaces left, right and top. Rows
  // come in rising order, so the last such row settles bottom.
  plat::Rect box{width, height, 0, 0};
  bool any = false;
  for (int y = 0; y < height; ++y) {
    int l, rr;
    if (!GetLR(y, l, rr)) continue;
    any = true;
    box.left = std::min(box.left, l);
    box.right = std::max(box.right, rr + 1);
    box.top = std::min(box.top, y);
    box.bottom = y + 1;
  }
  if (!any) return 0;
  *r = box;
  return 1;
}

// Each row is cut into runs of non-zero bytes, one rectangle of height 1 per run. A row 0 5 5 0 7
// at y gives {1, y, 3, y + 1} and {4, y, 5, y + 1}. A rectangle that misses the image gives no
// runs.
std::unique_ptr<plat::Region> CPaint8::ToRegion(const plat::Rect* rect) const {
  try {
    plat::Rect r = rect ? *rect : plat::Rect{0, 0, width, height};
    // Only the part inside the image is read.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, width);
    r.bottom = std::min(r.bottom, height);
    std::vector<plat::Rect> runs;
    for (int y = r.top; y < r.bottom; ++y) {
      const unsigned char* row = Adr(0, y);
      int x = r.left;
      while (x < r.right) {
        while (x < r.right && !row[x]) ++x;
        if (x == r.right) break;
        int start = x;
        while (x < r.right && row[x]) ++x;
        runs.push_back({start, y, x, y + 1});
      }
    }
    return std::make_unique<plat::Region>(plat::Region::FromRects(runs.data(), runs.size()));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Scan reports spans without a value, so the value travels through fillValue and must be set
// before the call.
void CPaint8::ScanFill(CPoly2D& p, int v) {
  fillValue = v;
  Scan(&p);
}

void CPaint8::HLine(int x1, int x2, int y) {
  if (y < 0 || y > maxY) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width);
  if (x2 > x1) std::memset(Adr(x1, y), uint8_t(fillValue), size_t(x2 - x1));
}

// A thin line is plotted point by point, with the image limits handed to paintgeom::Line because
// SetPixel checks nothing. A wide one is put together from a Chord at each end, the filled body
// and the outline of the body.
void CPaint8::Line(int x1, int y1, int x2, int y2, int v, int w) {
  if (w <= 1) {
    paintgeom::Line(x1, y1, x2, y2, maxX, maxY, [&](int x, int y) { SetPixel(x, y, v); });
    return;
  }
  for (plat::Point e : {plat::Point{x1, y1}, plat::Point{x2, y2}}) {
    plat::Rect r = paintgeom::CapRect(e.x, e.y, w);
    Chord(r.left, r.top, r.right, r.bottom, r.left, r.top, r.left, r.top, v, 1);
  }
  CPoly2D body = paintgeom::LineBody(x1, y1, x2, y2, w);
  ScanFill(body, v);
  // The width must be 1 here: passing w on would lead back into the wide branch through LinePoly
  // and recurse without end.
  LinePoly(body, v, 1, 1);
}

void CPaint8::LinePoly(CPoly2D& p, int v, int w, int closed) {
  paintgeom::ForEachEdge(p, closed != 0, [&](plat::Point a, plat::Point b) { Line(a.x, a.y, b.x, b.y, v, w); });
}

void CPaint8::FillPoly(CPoly2D& p, int v, int w) {
  ScanFill(p, v);
  LinePoly(p, v, w, 1);
}

void CPaint8::FillRect(const plat::Rect* r, int v, int w) {
  int l = std::max(r->left, 0), t = std::max(r->top, 0);
  int rr = std::min(r->right, width), b = std::min(r->bottom, height);
  if (l >= rr || t >= b) return;
  for (int y = t; y < b; ++y) std::memset(Adr(l, y), uint8_t(v), size_t(rr - l));
  // The outline uses the unclipped rectangle, so that clipping the fill does not draw false edges
  // along the image border.
  if (w >= 2) {
    CPoly2D outline;
    plat::Rect c = *r;
    outline.Create(&c);
    LinePoly(outline, v, w, 1);
  }
}

int CPaint8::Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4, int v, int w) {
  paintgeom::Arc arc;
  if (!arc.Set(l, t, r, b, x3, y3, x4, y4)) return 0;
  // Half the width is added to both radii, so width 4 enlarges the shape by 2 on each side, while
  // widths up to 1 add nothing.
  double grow = w > 1 ? w / 2.0 : 0;
  CPoly2D chord = paintgeom::ChordPolygon(arc, arc.rx + grow, arc.ry + grow);
  ScanFill(chord, v);
  return 1;
}

int CPaint8::Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4, int v, int w) {
  paintgeom::Arc arc;
  if (!arc.Set(l, t, r, b, x3, y3, x4, y4)) return 0;
  // The thin arc is plotted by stepping the angle from a1 to a2. Steps that round to the same
  // pixel do no harm, since the value is stored and not blended.
  if (w < 2) {
    double x, y;
    for (double a = arc.a1; a <= arc.a2; a += arc.s) {
      paintgeom::EllipsePoint(arc.cx, arc.cy, arc.rx, arc.ry, a, x, y);
      SetClipPixel(paintgeom::Round(x), paintgeom::Round(y), v);
    }
    return 1;
  }
  CPoly2D ring = paintgeom::RingPolygon(arc, w);
  ScanFill(ring, v);
  return 1;
}

// Linear blend with weight w out of 255, truncated: v = 200 with w = 127 over 0 gives 25400 / 255
// = 99.
void CPaint8::IntensifyPixel(int x, int y, double d, int v) {
  if (x < 0 || x > maxX || y < 0 || y > maxY) return;
  int w = paintgeom::DistanceWeight(d);
  unsigned char* p = Adr(x, y);
  *p = uint8_t((v * w + (255 - w) * *p) / 255);
}

void CPaint8::SmoothSetPixel(double x, double y, int v) {
  // The weight a is a fraction of 65536 and 32768 rounds to nearest: v = 255 with a = 16384 over 0
  // gives 4210688 >> 16 = 64.
  paintgeom::Splat(x, y, maxX, maxY, [&](int px, int py, int a) {
    unsigned char* p = Adr(px, py);
    *p = uint8_t((int64_t(*p) * (65536 - a) + 32768 + int64_t(v) * a) >> 16);
  });
}

void CPaint8::SmoothLine(int x1, int y1, int x2, int y2, int v, int w) {
  paintgeom::SmoothLine(
      *this, x1, y1, x2, y2, v, w, [&](CPoly2D& p) { ScanFill(p, v); }, [&] { Line(x1, y1, x2, y2, v, 1); });
}

void CPaint8::SmoothLinePoly(CPoly2D& p, int v, int w) {
  paintgeom::ForEachEdge(p, true, [&](plat::Point a, plat::Point b) { SmoothLine(a.x, a.y, b.x, b.y, v, w); });
}

void CPaint8::SmoothFillPoly(CPoly2D& p, int v, int w) {
  // The fill comes first; done afterwards it would overwrite the blended edge pixels that lie
  // inside the polygon.
  ScanFill(p, v);
  SmoothLinePoly(p, v, w);
}

int CPaint8::SmoothArc(int l, int t, int r, int b, int x3, int y3, int x4, int y4, int v, int w) {
  return paintgeom::SmoothArc(*this, l, t, r, b, x3, y3, x4, y4, v, w, [&](CPoly2D& p) { ScanFill(p, v); });
}

int CPaint8::SmoothChord(int l, int t, int r, int b, int x3, int y3, int x4, int y4, int v, int w) {
  return paintgeom::SmoothChord(*this, l, t, r, b, x3, y3, x4, y4, v, w, [&](CPoly2D& p) { ScanFill(p, v); });
}

// The pair (2, 5), (6, 5) fills columns 2 to 5 of row 5; the pair (3, 1), (3, 4) fills rows 1 to 3
// of column 3.
void CPaint8::FillRgn(CPoly2D& runs, int v) {
  for (int i = 0; i + 1 < runs.GetSize(); i += 2) {
    plat::Point a = runs[i], b = runs[i + 1];
    if (a.y == b.y) {
      if (a.y < 0 || a.y > maxY) continue;
      int x1 = std::max(std::min(a.x, b.x), 0), x2 = std::min(std::max(a.x, b.x), width);
      if (x2 > x1) std::memset(Adr(x1, a.y), uint8_t(v), size_t(x2 - x1));
    } else {
      VLine(std::min(a.y, b.y), std::max(a.y, b.y), a.x, v);
    }
  }
}

void CPaint8::SmoothFillRgn(CPoly2D& runs, int v) {
  if (runs.GetSize() == 0) return;
  // The marker value for the fringe differs from v by one, so the two can be told apart: 100 gives
  // 101, 255 gives 254.
  int m = v + 1 > 255 ? v - 1 : v + 1;
  static const int kOff[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  CPoly2D moved(runs);
  int ox = 0, oy = 0;
  for (const auto& o : kOff) {
    // Offset moves the copy from where it is now, so the previous offset is taken off: from (-1,
    // -1) to (0, -1) is a step of (1, 0).
    moved.Offset(o[0] - ox, o[1] - oy);
    ox = o[0];
    oy = o[1];
    FillRgn(moved, m);
  }
  // Filling the runs last covers the markers inside the shape, and only the one-pixel fringe
  // around it keeps m.
  FillRgn(runs, v);
  plat::Rect r;
  runs.GetRect(r);
  r.left -= 1;
  r.top -= 1;
  r.right += 1;
  r.bottom += 1;
  ClipRect(&r);
  InitMatrix(kOnes);
  // The means are written in place, so later pixels read earlier results. Markers still waiting
  // count almost like v.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(x, y) == m) SetPixel(x, y, GetMatrixClipPixel(x, y));
}

// The region is filled in the image itself, while its outline goes into a separate mask of the
// same size. The mask then tells which pixels have neighbours to smooth.
void CPaint8::SmoothFillRgn(const plat::Region& rgn, int v) {
  if (!dib) return;
  CDib frame;
  CPaint8 fp;
  if (!frame.CreateGray(width, height) || !fp.Init(frame)) return;
  plat::ColorRef grey = plat::Rgb(uint8_t(v), uint8_t(v), uint8_t(v));
  if (!plat::FillRegion(static_cast<plat::HSection>(*dib), rgn, grey)) return;
  if (!plat::FrameRegion(static_cast<plat::HSection>(frame), rgn, grey, 1, 1)) return;
  plat::Rect r;
  if (!fp.GetRect(&r)) return;
  InitMatrix(kOnes);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (!fp.GetPixel(x, y)) continue;
      // The four direct neighbours of an outline pixel are averaged in place. One that touches
      // several outline pixels is averaged again for each, so the visiting order affects the
      // result.
      const int nb[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (const auto& p : nb)
        if (p[0] >= 0 && p[0] <= maxX && p[1] >= 0 && p[1] <= maxY) SetPixel(p[0], p[1], GetMatrixClipPixel(p[0], p[1]));
    }
  }
}
