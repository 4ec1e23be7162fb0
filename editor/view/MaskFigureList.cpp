/*
 * Draws the figure list in two ways: into the gray mask, and as an overlay on the displayed
 * picture. Init comes first; it ties the list to an image, sizes the mask, builds the vertex
 * handle and fills the paint hook. DrawFigure serves both targets and picks m_paintMask or
 * m_paintImage by toMask, so the overlay methods attach m_paintImage before calling it. For a part
 * of the picture or a zoomed one, the figures are first mapped to the part's coordinates and then
 * drawn by the same code.
 */
#include "editor/view/MaskFigureList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "editor/shell/ITextRaster.h"
#include "editor/shell/ImageHelpers.h"
#include "imagelib/ops/PixelRows.h"

namespace {

// Alpha of the 5 x 5 vertex handle, [x][y].
constexpr uint8_t kHandleAlpha[5][5] = {
    {15, 59, 85, 59, 15},   {65, 133, 169, 133, 65}, {87, 170, 249, 170, 87},
    {65, 133, 169, 133, 65}, {15, 59, 85, 59, 15},
};

constexpr plat::ColorRef kWhite = plat::Rgb(255, 255, 255);
constexpr plat::ColorRef kBlack = plat::Rgb(0, 0, 0);

// Pixels of the line from (x1, y1) to, not including, (x2, y2).
template <typename Plot>
void StepLine(int x1, int y1, int x2, int y2, Plot plot) {
  // One step per pixel along the longer direction: (0, 0) to (4, 2) plots (0, 0), (1, 1), (2, 1)
  // and (3, 2). Leaving out the end keeps joined lines from plotting their shared point twice, and
  // equal ends plot nothing. The differences are widened first so that far-apart ends can't
  // overflow int.
  const long long dx = (long long)x2 - x1, dy = (long long)y2 - y1;
  const long long n = std::max(std::llabs(dx), std::llabs(dy));
  for (long long i = 0; i < n; ++i)
    plot(int(x1 + std::llround(double(i * dx) / double(n))), int(y1 + std::llround(double(i * dy) / double(n))), i);
}

}  // namespace

// The hook holds plain functions, so data carries the list; Init stores this there.
void MaskOverlayCallback(CDib* display, void* data) {
  if (display && data) static_cast<CMaskFigureList*>(data)->DrawOverlay(*display);
}

void MaskOverlayPartCallback(CDib* part, plat::Point origin, void* data) {
  if (part && data) static_cast<CMaskFigureList*>(data)->DrawOverlay(*part, origin);
}

void MaskOverlayScreenCallback(CDib* part, double zoom, plat::Point shift, void* data) {
  if (part && data) static_cast<CMaskFigureList*>(data)->DrawOverlayScaled(*part, zoom, shift);
}

CMaskFigureList::~CMaskFigureList() {
  // The slot is cleared only while it still points to this list, as another list may have taken it
  // over since. It has to outlive the list, because it is read here.
  if (m_hook && m_hook->data == this) *m_hook = PaintHookSlot{};
}

int CMaskFigureList::Init(CDib& image, PaintHookSlot* hook) {
  m_image = &image;
  if (!SizeMask()) return 0;
  if (!m_handleImage.Create(5, 5, 32)) return 0;
  m_handleImage.Clear(plat::Rgb(255, 0, 0));
  if (!m_paintHandle.Init(m_handleImage)) return 0;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) m_paintHandle.SetAlphaPixel(x, y, kHandleAlpha[x][y]);
  // Filled in last, so an Init that fails leaves the slot as it was.
  if (hook) {
    m_hook = hook;
    hook->fn = MaskOverlayCallback;
    hook->partFn = MaskOverlayPartCallback;
    hook->screenFn = MaskOverlayScreenCallback;
    hook->data = this;
  }
  return 1;
}

// Makes the mask match the image's present size and keeps it, with its contents, when it already
// does. Render calls this each time, which is how the mask follows an image that changed its size.
int CMaskFigureList::SizeMask() {
  const int w = m_image && m_image->Adr() ? m_image->Width() : 0;
  const int h = m_image && m_image->Adr() ? m_image->Lines() : 0;
  if (m_mask.Adr() && m_mask.Width() == w && m_mask.Lines() == h && m_paintMask.bits) return 1;
  // The image changed its size (or there is none): a new mask, and the
  // bitmap mask no longer fits.
  m_bMaskValid = 0;
  if (m_bitmapMask.Adr() && (m_bitmapMask.Width() != w || m_bitmapMask.Lines() != h)) m_bitmapMask.Exit();
  if (w <= 0 || h <= 0) {
    m_mask.Exit();
    m_paintMask.Init(m_mask);
    // Having no image, or one without pixels, is a valid state with an empty mask and counts as
    // success. Render tests for the missing mask itself.
    return m_image == nullptr || !m_image->Adr();
  }
  if (!m_mask.CreateGray(w, h)) return 0;
  // m_paintMask works on the pixels of m_mask, so it is attached again whenever those are created
  // anew or replaced.
  return m_paintMask.Init(m_mask);
}

// Takes the ends in either order and fills from the smaller up to, not including, the larger, cut
// to the mask. On a mask 10 wide, a run from 12 to -3 is swapped, clipped to 0 and 10, and fills x
// 0 to 9.
void CMaskFigureList::MaskRun(int x1, int x2, int y, int v) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y > m_paintMask.maxY) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m_paintMask.width);
  if (x1 < x2) m_paintMask.HLine(x1, x2, y, v);
}

int CMaskFigureList::FigureValue(const CMaskFigure& figure) const {
  // A normal figure gives 255 on a mask that starts at 0, and 0 when m_bInvert makes it start at
  // 255. The figure's own inverted flag swaps the two, so an inverted figure cuts back to the
  // background value.
  return (figure.Inverted() != !m_bInvert) ? 255 : 0;
}

// The order matters: background, figures in list order so that later ones paint over earlier ones,
// then the bitmap mask, and the blur last so that it softens the combined outcome. m_bMaskValid is
// left for the caller to set.
int CMaskFigureList::Render() {
  if (!SizeMask() || !m_mask.Adr() || !m_paintMask.bits) return 0;
  m_paintMask.Clear(m_bInvert ? 255 : 0);
  for (int i = 0; i < m_figures.GetSize(); ++i)
    if (!DrawFigure(m_figures[i], 1)) return 0;
  if (m_bitmapMask.Adr() && !MultiplyMask8(m_mask, m_bitmapMask)) return 0;
  if (m_nBlur > 0) {
    plat::Rect r;
    if (m_paintMask.GetRect(&r)) {
      // The blur reaches beyond the shapes, so the rectangle grows by m_nBlur on each side and is
      // cut to the mask: left 3 with a blur of 5 becomes 0.
      r.left = std::max(0, r.left - m_nBlur);
      r.top = std::max(0, r.top - m_nBlur);
      r.right = std::min(m_paintMask.width, r.right + m_nBlur);
      r.bottom = std::min(m_paintMask.height, r.bottom + m_nBlur);
      std::unique_ptr<CDib> blurred = m_work8.Blur(m_mask, m_nBlur, &r);
      if (blurred) {
        if (!m_mask.Replace(blurred.get())) return 0;
        // Let go only after Replace succeeded; on the failure path above, blurred still frees its
        // image.
        blurred.release();
        if (!m_paintMask.Init(m_mask)) return 0;
      }
    }
  }
  return 1;
}

// Returns 0 only for real failures. A figure with too few points for its kind is skipped and
// returns 1, so one incomplete figure doesn't stop the rest from being drawn.
int CMaskFigureList::DrawFigure(const CMaskFigure& figure, int toMask) {
  CPoly2D p;
  if (!figure.points || !figure.points->ToPoly2D(p)) return 0;
  if (toMask ? !m_paintMask.bits : !m_paintImage.bits) return 0;
  const int v = FigureValue(figure);
  const plat::ColorRef d = v == 255 ? kWhite : kBlack;
  const int n = p.GetSize();
  switch (figure.Kind()) {
    case kFigurePolygon:
      if (n < 1) break;
      if (toMask) {
        m_paintMask.SmoothFillPoly(p, v, 1);
      } else {
        if (m_bSolid)
          m_paintImage.SmoothFillPoly(p, d, 1);
        else
          m_paintImage.SmoothLinePoly(p, d, 1);
        DrawHandles(p);
      }
      break;
    case kFigureRectangle:
      if (n >= 2) DrawRectangle(figure, v, toMask);
      break;
    case kFigureEllipse:
      if (n < 4) break;
      if (toMask)
        m_paintMask.SmoothChord(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, v, 1);
      else if (m_bSolid)
        m_paintImage.SmoothChord(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, d, 1);
      else
        m_paintImage.SmoothArc(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, d, 1);
      break;
    case kFigureGradient:
      if (toMask) {
        if (n < 3) break;
        // The third point is no position: its x is the intensity at the first point and its y the
        // one at the second. The gradient is multiplied into the mask, so it acts on what the
        // earlier figures left, and later figures paint over it.
        std::unique_ptr<CDib> g = CreateGradientMask(m_mask, p[0].x, p[0].y, p[2].x, p[1].x, p[1].y, p[2].y);
        if (g && !MultiplyMask8(m_mask, *g)) return 0;
      } else if (n >= 2) {
        DrawGradientOverlay(figure);
      }
      break;
    case kFigureArea:
      // Each pair of points is one run, and its row comes from the first of them. An odd point at
      // the end is ignored.
      for (int i = 0; i + 1 < n; i += 2) {
        if (toMask) {
          const int x0 = std::min(p[i].x, p[i + 1].x);
          MaskRun(x0, x0 + std::abs(p[i + 1].x - p[i].x), p[i].y, v);
        } else {
          m_paintImage.HLine(p[i].x, p[i + 1].x, p[i].y, d);
        }
      }
      break;
    default:
      break;
  }
  return 1;
}

void CMaskFigureList::DrawRectangle(const CMaskFigure& figure, int v, int toMask) {
  const CFloatPoly2D& pts = *figure.points;
  plat::Rect r{RoundCoord(pts[0].x), RoundCoord(pts[0].y), RoundCoord(pts[1].x), RoundCoord(pts[1].y)};
  // Draws nothing unless the second corner lies to the right of and below the first.
  if (r.right <= r.left || r.bottom <= r.top) return;
  const plat::ColorRef d = v == 255 ? kWhite : kBlack;
  if (toMask || m_bSolid) {
    const int maxY = toMask ? m_paintMask.maxY : m_paintImage.maxY;
    // Rows are cut to the target before the loop, so a rectangle reaching far outside costs no
    // extra passes.
    for (int y = std::max(0, r.top); y < r.bottom && y <= maxY; ++y) {
      if (toMask)
        MaskRun(r.left, r.right, y, v);
      else
        m_paintImage.HLine(r.left, r.right, y, d);
    }
    return;
  }
  m_paintImage.HLine(r.left, r.right, r.top, d);
  // Right and bottom are excluded, as in the filled form, so the last row and column of the
  // outline lie one pixel inside them.
  m_paintImage.HLine(r.left, r.right, r.bottom - 1, d);
  m_paintImage.VLine(r.top, r.bottom, r.left, d);
  m_paintImage.VLine(r.top, r.bottom, r.right - 1, d);
}

void CMaskFigureList::DrawHandles(const CPoly2D& p) {
  if (!m_paintHandle.bits) return;
  // Moving by 2 centres the 5 x 5 handle on the vertex: one at (10, 10) covers 8 to 12 both ways.
  for (int i = 0; i < p.GetSize(); ++i) m_paintHandle.AlphaBlt(m_paintImage, p[i].x - 2, p[i].y - 2, 5, 5, 0, 0);
}

void CMaskFigureList::DottedLine(int x1, int y1, int x2, int y2) {
  StepLine(x1, y1, x2, y2, [&](int x, int y, long long i) { m_paintImage.SetClipPixel(x, y, (i & 1) ? kWhite : kBlack); });
}

void CMaskFigureList::InvertLine(int x1, int y1, int x2, int y2) {
  StepLine(x1, y1, x2, y2, [&](int x, int y, long long) {
    // The bytes are changed directly through Adr, so positions off the image have to be dropped
    // here first.
    if (x < 0 || y < 0 || x > m_paintImage.maxX || y > m_paintImage.maxY) return;
    unsigned char* a = m_paintImage.Adr(x, y);
    a[0] = uint8_t(~a[0]);
    a[1] = uint8_t(~a[1]);
    a[2] = uint8_t(~a[2]);
  });
}

void CMaskFigureList::DrawGradientOverlay(const CMaskFigure& figure) {
  const CFloatPoly2D& pts = *figure.points;
  const int x0 = RoundCoord(pts[0].x), y0 = RoundCoord(pts[0].y);
  const int x1 = RoundCoord(pts[1].x), y1 = RoundCoord(pts[1].y);
  DottedLine(x0, y0, x1, y1);
  if (pts.GetSize() < 3) return;
  DrawLabel(x0, y0, int(ClampCoord(pts[2].x)), kWhite, kBlack);
  DrawLabel(x1, y1, int(ClampCoord(pts[2].y)), kBlack, kWhite);
}

void CMaskFigureList::DrawLabel(int x, int y, int value, plat::ColorRef text, plat::ColorRef back) {
  // The text raster is optional; without it the overlay is drawn with no intensity labels.
  if (!m_textRaster || !m_paintImage.dib) return;
  TextFont font;
  font.face = "Liberation Sans";
  font.pixelHeight = 11;
  const std::string label = std::to_string(value);
  const plat::Size size = m_textRaster->Measure(label, font);
  const int w = size.cx + 1, h = size.cy;
  const int left = x - w / 2, top = y - h / 2;
  // The background goes down first because the text is drawn on top of it. It is one pixel wider
  // than the measured text, and the box is centred on (x, y).
  for (int row = top; row < top + h; ++row) m_paintImage.HLine(left, left + w, row, back);
  m_textRaster->Draw(*m_paintImage.dib, left, top, false, label, font, text, false, back);
}

int CMaskFigureList::DrawOverlay(CDib& display) {
  if (!m_bShowFigures) return 1;
  if (!m_paintImage.Init(display)) return 0;
  for (int i = 0; i < m_figures.GetSize(); ++i)
    if (!DrawFigure(m_figures[i], 0)) return 0;
  // The figure being built comes last, so it lies on top of the finished ones.
  DrawFigureInProgress(m_current);
  return 1;
}

namespace {
// A whole pixel position n as a coordinate that rounds back to n (rounding
// adds 0.5 and truncates toward zero, which lifts negative whole numbers).
float Exact(int n) { return float(n >= 0 ? n : n - 1); }

// Image coordinates on a part of the zoomed picture, as the view maps them.
struct ZoomMap {
  // zoom scales image positions, and shift is where the part begins in the zoomed picture. At zoom
  // 2 with shift.y 10, row 7 maps to 14 - 10 = 4.
  double zoom;
  plat::Point shift;
  // At 1:1 a whole number stays itself, also below 0.
  int X(int n) const { return (zoom == 1.0 ? n : int(n * zoom + 0.5)) - shift.x; }
  int Y(int n) const { return (zoom == 1.0 ? n : int(n * zoom + 0.5)) - shift.y; }
};

// The figure on the zoomed part. An area's run of image row y fills the
// part's rows from Y(y) up to Y(y + 1): none where a smaller zoom puts the
// next row on the same line, several where a larger one spreads it.
bool Zoomed(const CMaskFigure& f, const ZoomMap& m, int rows, CMaskFigure& out) {
  out.type = f.type;
  CFloatPoly2D& pts = *out.points;
  // Callers pass the same figure in again for the next one, so the points of the last are dropped
  // first.
  pts.RemoveAll();
  const bool area = f.Kind() == kFigureArea;
  const int count = f.Count();
  for (int i = 0; i < count; ++i) {
    const FloatPoint q = (*f.points)[i];
    const int y = RoundCoord(q.y);
    if (!area) {
      // Exact keeps DrawFigure's rounding from moving positions left of or above the part: -3 is
      // stored as -4.0, and adding 0.5 and truncating gives -3 again.
      if (!pts.AddPoint(Exact(m.X(RoundCoord(q.x))), Exact(m.Y(y)))) return false;
      continue;
    }
    if (i + 1 >= count) break;
    // Most runs lie off the part: their x is never needed.
    const int top = std::max(0, m.Y(y)), bottom = std::min(rows, m.Y(y + 1));
    // Steps over the run's second point before the skip below, so the pairs stay in step for the
    // next run.
    ++i;
    if (top >= bottom) continue;
    const int x = m.X(RoundCoord(q.x)), x2 = m.X(RoundCoord((*f.points)[i].x));
    for (int row = top; row < bottom; ++row)
      if (!pts.AddPoint(Exact(x), Exact(row)) || !pts.AddPoint(Exact(x2), Exact(row))) return false;
  }
  // The intensity labels stay whole numbers: the third point is no place.
  if (f.Kind() == kFigureGradient && pts.GetSize() >= 3) pts[2] = (*f.points)[2];
  return true;
}

// The figure moved by -origin after rounding in image pixels, so every
// position lands where drawing on the whole image puts it. An area keeps
// only its runs on the part's rows 0 up to rows.
bool Shifted(const CMaskFigure& f, plat::Point origin, int rows, CMaskFigure& out) {
  return Zoomed(f, ZoomMap{1.0, origin}, rows, out);
}

// Copies the w x h pixels at (fx, fy) of from to (tx, ty) of to (24 bits).
bool CopyBlock(CDib& from, int fx, int fy, CDib& to, int tx, int ty, int w, int h) {
  // The rows are addressed without clipping, so the block must lie inside both images.
  rastel::PixelRows a, b;
  if (!rastel::GetRows(from, 24, a) || !rastel::GetRows(to, 24, b)) return false;
  for (int y = 0; y < h; ++y) std::copy_n(a.Row(fy + y) + 3 * fx, 3 * w, b.Row(ty + y) + 3 * tx);
  return true;
}
}  // namespace

// Needs m_paintImage attached to part. The ellipse path attaches it to a scratch image for a while
// and puts it back, because the next figure relies on it.
int CMaskFigureList::DrawShifted(const CMaskFigure& figure, CDib& part, plat::Point origin) {
  CMaskFigure moved;
  // The ellipse's arithmetic differs for negative corners: drawn on a
  // scratch copy reaching back to its corner, then the part taken out.
  if (figure.Kind() == kFigureEllipse && figure.Count() >= 4) {
    const CFloatPoly2D& p = *figure.points;
    // Reaches back to the ellipse's corner but not below 0, and never past origin. With origin.x
    // 100 and a left edge at 60, to.x is 60 and the scratch is 40 pixels wider than the part; an
    // ellipse starting at 130 keeps to.x at 100.
    const plat::Point to{std::min(origin.x, std::max(0, std::min(RoundCoord(p[0].x), RoundCoord(p[1].x)))),
                         std::min(origin.y, std::max(0, std::min(RoundCoord(p[0].y), RoundCoord(p[1].y))))};
    if (!(to == origin)) {
      const int dx = origin.x - to.x, dy = origin.y - to.y, w = part.Width(), h = part.Lines();
      std::unique_ptr<CDib> scratch = rastel::NewImage(w + dx, -(h + dy), 24);
      // The part's present pixels go into the scratch first, so whatever the ellipse doesn't touch
      // comes back unchanged with the copy below.
      if (!scratch || !CopyBlock(part, 0, 0, *scratch, dx, dy, w, h) || !Shifted(figure, to, h + dy, moved) ||
          !m_paintImage.Init(*scratch))
        return 0;
      const int ok = DrawFigure(moved, 0);
      return m_paintImage.Init(part) && CopyBlock(*scratch, dx, dy, part, 0, 0, w, h) && ok;
    }
  }
  if (!Shifted(figure, origin, part.Lines(), moved)) return 0;
  return DrawFigure(moved, 0);
}

int CMaskFigureList::DrawOverlay(CDib& part, plat::Point origin) {
  if (origin == plat::Point{0, 0}) return DrawOverlay(part);
  if (!m_bShowFigures) return 1;
  if (!m_paintImage.Init(part)) return 0;
  for (int i = 0; i < m_figures.GetSize(); ++i)
    if (!DrawShifted(m_figures[i], part, origin)) return 0;
  // The figure in progress is held in image coordinates as well, so it needs the same move as the
  // finished ones.
  CMaskFigure moved;
  if (!Shifted(m_current, origin, part.Lines(), moved)) return 0;
  DrawFigureInProgress(moved);
  return 1;
}


int CMaskFigureList::DrawOverlayScaled(CDib& part, double zoom, plat::Point shift) {
  // At 1:1 the part is a part of the image.
  if (zoom == 1.0) return DrawOverlay(part, shift);
  if (!m_bShowFigures) return 1;
  // Written as a negated comparison so that a NaN zoom is turned away along with zero and negative
  // ones.
  if (!(zoom > 0) || !m_paintImage.Init(part)) return 0;
  const ZoomMap map{zoom, shift};
  CMaskFigure moved;
  for (int i = 0; i < m_figures.GetSize(); ++i)
    if (!Zoomed(m_figures[i], map, part.Lines(), moved) || !DrawFigure(moved, 0)) return 0;
  if (!Zoomed(m_current, map, part.Lines(), moved)) return 0;
  DrawFigureInProgress(moved);
  return 1;
}

// Draws only polygons, gradients and areas; other kinds show nothing until they are finished.
// Having nothing to draw counts as success.
int CMaskFigureList::DrawFigureInProgress(const CMaskFigure& figure) {
  const int n = figure.Count();
  if (n < 1 || !m_paintImage.bits) return 1;
  const CFloatPoly2D& pts = *figure.points;
  switch (figure.Kind()) {
    case kFigurePolygon:
    case kFigureGradient:
      if (n < 2) break;
      for (int i = 0; i + 1 < n; ++i)
        DottedLine(RoundCoord(pts[i].x), RoundCoord(pts[i].y), RoundCoord(pts[i + 1].x), RoundCoord(pts[i + 1].y));
      // Previews the edge that would close the figure, from the last point back to the first.
      // Inverting the pixels sets it apart from the dotted edges already placed.
      if (m_bShowConnection)
        InvertLine(RoundCoord(pts[n - 1].x), RoundCoord(pts[n - 1].y), RoundCoord(pts[0].x), RoundCoord(pts[0].y));
      break;
    case kFigureArea:
      for (int i = 0; i + 1 < n; i += 2)
        m_paintImage.HLine(RoundCoord(pts[i].x), RoundCoord(pts[i + 1].x), RoundCoord(pts[i].y), m_bInvert ? kBlack : kWhite);
      break;
    default:
      break;
  }
  return 1;
}
