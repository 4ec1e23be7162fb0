/*
 * Converts between image pixels and client coordinates and keeps zoom, scroll position and
 * centring consistent. The setters just store sizes, so Layout has to run after them; the zoom
 * functions and PanMove call it themselves. Layout gives each axis either a centring offset or a
 * scroll position, with the other at 0, and the conversions combine both with the zoom.
 */
#include "editor/view/ViewGeometry.h"

#include <algorithm>

namespace {
// Rounds to the nearest integer for values from 0 up: 2.5 gives 3.
int Rnd(double v) { return int(v + 0.5); }
int Trunc(double v) { return int(v); }
}  // namespace

plat::Rect ViewGeometry::GetClientRectNoScroll() const {
  plat::Rect r{0, 0, m_Client.cx, m_Client.cy};
  // A bar counts as shown when the window exceeds the client by more than the bar: window 820,
  // client 800, bar 16 gives 816. Layout thus starts from the same space whether or not bars are
  // visible.
  if (m_Window.cx > m_Client.cx + m_nVBarWidth) r.right += m_nVBarWidth;
  if (m_Window.cy > m_Client.cy + m_nHBarHeight) r.bottom += m_nHBarHeight;
  return r;
}

void ViewGeometry::Layout() {
  m_bFits = 1;
  const plat::Rect c = GetClientRectNoScroll();
  const double z = m_dZoom;
  // One direction: the scaled size, the page and whether it scrolls; the
  // other direction's bar is taken from the available length when it does.
  auto axis = [&](int image, int avail, int bar, int& scroll, int& offset, int& range, int& page) {
    range = Rnd(image * z);
    // The page is a whole number of image pixels, scaled back. Image 1000, space 800, bar 16: at
    // zoom 0.5 the range 500 fits and the offset is 150; at zoom 1 the page becomes 784 and the
    // scroll stops at 216.
    page = Rnd(Rnd(avail / z) * z);
    if (page >= range) {
      scroll = 0;
      offset = Trunc((avail - range) * 0.5);
      return false;
    }
    page = Rnd(Rnd((avail - bar) / z) * z);
    offset = 0;
    m_bFits = 0;
    scroll = std::max(0, std::min(scroll, range - page));
    return true;
  };
  m_bHScroll = axis(m_nImageW, c.right, m_nVBarWidth, m_nScrollX, m_nOffsetX, m_nRangeX, m_nPageX);
  m_bVScroll = axis(m_nImageH, c.bottom, m_nHBarHeight, m_nScrollY, m_nOffsetY, m_nRangeY, m_nPageY);
}

double ViewGeometry::FitFactor() const {
  if (!HasImage()) return 0.0;
  const plat::Rect c = GetClientRectNoScroll();
  // The + 1 keeps the scaled size just below the space: 1600 pixels in 800 give 800/1601, about
  // 799.5, which Layout still accepts as fitting.
  const double fx = double(c.right) / (m_nImageW + 1), fy = double(c.bottom) / (m_nImageH + 1);
  return std::min(1.0, fy > fx ? fx : fy);
}

void ViewGeometry::FitZoom() {
  if (!HasImage()) return;
  m_dZoom = FitFactor();
  Layout();
}

void ViewGeometry::FillZoom() {
  if (!HasImage()) return;
  const plat::Rect c = GetClientRectNoScroll();
  // The larger factor covers both directions, so the other one may scroll; the cap at 1 leaves
  // margins around a small picture.
  m_dZoom = std::min(1.0, std::max(double(c.right) / (m_nImageW + 1), double(c.bottom) / (m_nImageH + 1)));
  Layout();
}

bool ViewGeometry::SetZoom(double zoom, plat::Point cursor, bool cursorInside) {
  if (!HasImage()) return false;
  double z = zoom;
  const double fit = FitFactor();
  if (!(z >= fit)) z = fit;  // also a NaN request
  if (z > kMaxZoom) z = kMaxZoom;
  if (z == m_dZoom) return false;
  if (cursorInside) {
    // The cursor must be converted while m_dZoom still holds the old zoom. From zoom 1 to 2 with
    // no scroll or offset, cursor 100 is image pixel 100, and the new scroll 100 * 2 - 100 = 100
    // keeps it there.
    plat::Point p = cursor;
    ScreenToImage(p);
    m_nScrollX = Trunc(p.x * z - cursor.x);
    m_nScrollY = Trunc(p.y * z - cursor.y);
    const int mx = Rnd(m_Client.cx / z), my = Rnd(m_Client.cy / z);
    m_nScrollX = std::max(0, std::min(m_nScrollX, Trunc(z * (m_nImageW - mx))));
    m_nScrollY = std::max(0, std::min(m_nScrollY, Trunc(z * (m_nImageH - my))));
  }
  m_dZoom = z;
  Layout();
  return true;
}

bool ViewGeometry::Wheel(int delta, plat::Point cursor, bool cursorInside) {
  const double z = m_dZoom;
  // Integer division counts whole notches, and a positive delta zooms out: at zoom 1, 120 asks for
  // 0.9 and -240 for 1.2.
  return SetZoom(z - (delta / 120) * z * 0.1, cursor, cursorInside);
}

// Not limited to the image: a point in the margin gives a value below 0 or beyond the size.
int ViewGeometry::ScreenToImageX(int v) const { return Trunc((m_nScrollX + v - m_nOffsetX) / m_dZoom + 0.5); }
int ViewGeometry::ScreenToImageY(int v) const { return Trunc((m_nScrollY + v - m_nOffsetY) / m_dZoom + 0.5); }

void ViewGeometry::ScreenToImage(plat::Point& p) const { p = {ScreenToImageX(p.x), ScreenToImageY(p.y)}; }

void ViewGeometry::ScreenToImage(plat::Rect& r) const {
  r = {ScreenToImageX(r.left), ScreenToImageY(r.top), ScreenToImageX(r.right), ScreenToImageY(r.bottom)};
}

void ViewGeometry::ScreenToImage(CPoly2D& poly) const {
  for (plat::Point& p : poly) ScreenToImage(p);
}

void ViewGeometry::ImageToScreen(plat::Point& p) const {
  p = {Trunc(p.x * m_dZoom + 0.5) + m_nOffsetX - m_nScrollX, Trunc(p.y * m_dZoom + 0.5) + m_nOffsetY - m_nScrollY};
}

void ViewGeometry::ImageToScreen(plat::Rect& r) const {
  plat::Point a{r.left, r.top}, b{r.right, r.bottom};
  ImageToScreen(a);
  ImageToScreen(b);
  r = {a.x, a.y, b.x, b.y};
}

void ViewGeometry::ImageToScreen(CPoly2D& poly) const {
  for (plat::Point& p : poly) ImageToScreen(p);
}

void ViewGeometry::ClampToImage(plat::Rect& r) const {
  // Each edge is held on one side, so a rectangle wholly outside comes back with its edges
  // crossed: 120..150 on a width of 100 becomes 120..100.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, m_nImageW);
  r.bottom = std::min(r.bottom, m_nImageH);
}

plat::Rect ViewGeometry::GetImageRectOnScreen() const {
  plat::Rect r{0, 0, m_nImageW, m_nImageH};
  ImageToScreen(r);
  r = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, m_Client.cx), std::min(r.bottom, m_Client.cy)};
  if (r.right < r.left || r.bottom < r.top) r = {0, 0, 0, 0};
  return r;
}

void ViewGeometry::PanStart(plat::Point p) {
  m_bPanning = true;
  m_ptPanLast = p;
}

bool ViewGeometry::PanMove(plat::Point p) {
  bool moved = false;
  if (m_bPanning && !m_bFits) {
    int x = std::max(0, m_nScrollX + m_ptPanLast.x - p.x);
    int y = std::max(0, m_nScrollY + m_ptPanLast.y - p.y);
    // The limit is negative for a direction that fits; Layout then puts that scroll back to 0.
    x = std::min(x, Trunc(m_nImageW * m_dZoom) - m_Client.cx);
    y = std::min(y, Trunc(m_nImageH * m_dZoom) - m_Client.cy);
    if (x != m_nScrollX || y != m_nScrollY) {
      m_nScrollX = x;
      m_nScrollY = y;
      Layout();
      moved = true;
    }
  }
  // Updated even when nothing scrolled, so dragging past the edge builds up no distance and
  // turning back moves the image at once.
  m_ptPanLast = p;
  return moved;
}
