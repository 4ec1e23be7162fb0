/*
 * Shows a bitmap in a hooked widget at any zoom and lets the user pan it, zoom it and edit a
 * selection rectangle on it. Events enter through WindowProc; whatever changes zoom, scroll or
 * window size ends in Size(), which settles the layout numbers and scroll bars and then has
 * PrepareZoom rebuild the stretched buffer, at once or by timer. OnPaint only draws that buffer,
 * the selection and the surround. The selection is kept in image coordinates, so it survives
 * zooming and scrolling, and is converted through the current layout whenever it is drawn or
 * hit-tested. Init must succeed before the view shows anything.
 */
#include "imagelib/ui/ZoomWin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <qdrawutil.h>

#include "imagelib/ui/SectionImage.h"
#include "platform/WindowHandle.h"

namespace {

// Side of a gripper in client pixels; it does not grow with the zoom.
constexpr int kGrip = 8;

// Adding a half before the cut rounds values from zero upwards to the nearest integer: 2.4 gives 2
// and 2.5 gives 3.
int Round(float v) { return int(v + 0.5f); }

// Pads to four characters, so 7 becomes three blanks and a 7, and the cursor text keeps its width
// up to 9999. The buffer has room for every 32-bit int with its sign.
std::string Num(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d", v);
  return buf;
}

}  // namespace

CZoomWin::CZoomWin() = default;

CZoomWin::~CZoomWin() {
  if (m_Timer) m_Timer->stop();
  HookWindow(nullptr);
}

// The picture is converted before the widget is hooked, so an image that can't be converted leaves
// the widget untouched.
int CZoomWin::Init(CDib* image, plat::HWnd wnd, float zoom) {
  QWidget* w = plat::ToWidget(wnd);
  if (!w || !image || !image->Adr()) return 0;
  m_pImage = image;
  m_Source = SectionToImage(*image);
  if (m_Source.isNull() || !HookWindow(wnd)) return 0;
  m_Gripper = QImage(kGrip, kGrip, QImage::Format_RGB32);
  if (m_Gripper.isNull()) return 0;
  m_Gripper.fill(Qt::black);
  {
    // The inner scope ends the painter before the gripper image is used elsewhere. A one-pixel pen
    // draws a rectangle one pixel larger than its size, so kGrip - 1 puts the white border exactly
    // on the outermost pixels.
    QPainter p(&m_Gripper);
    p.setPen(Qt::white);
    p.drawRect(0, 0, kGrip - 1, kGrip - 1);
  }
  m_Tile = QImage(128, 128, QImage::Format_RGB32);
  m_Tile.fill(w->palette().color(QPalette::Button));
  m_Builder = std::make_unique<CCoordCursor>();
  m_Timer = std::make_unique<QTimer>();
  // Restarting a single-shot timer drops the earlier wait, so a burst of delayed changes leads to
  // one rebuild after the last of them.
  m_Timer->setSingleShot(true);
  QObject::connect(m_Timer.get(), &QTimer::timeout, [this] { BuildBuffer(); });
  // The bars are children of the widget, which deletes them; the QPointer members then turn null,
  // and this test keeps a second call from adding another pair.
  if (!m_HBar) {
    m_HBar = new QScrollBar(Qt::Horizontal, w);
    m_VBar = new QScrollBar(Qt::Vertical, w);
    QObject::connect(m_HBar, &QScrollBar::actionTriggered, [this](int a) { OnScrollBar(0, CScrollInfo::CodeOfAction(a)); });
    QObject::connect(m_VBar, &QScrollBar::actionTriggered, [this](int a) { OnScrollBar(1, CScrollInfo::CodeOfAction(a)); });
    m_HBar->show();
    m_VBar->show();
  }
  // Without tracking, moves arrive only while a button is down, and the coordinate cursor could
  // not follow a hovering pointer.
  w->setMouseTracking(true);
  w->setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the widget before a paint, so OnPaint has to fill the surround of the
  // image itself.
  w->setAttribute(Qt::WA_OpaquePaintEvent);
  m_Zoom = zoom > 0 ? zoom : 1.0f;
  Size();
  return 1;
}

// The strips for both scroll bars are taken off at every zoom, so the usable area depends on the
// widget size alone. A 400 x 300 widget with bars 16 wide leaves 384 x 284; a widget smaller than
// the bars gives 0, not a negative size.
QRect CZoomWin::ClientRect() const {
  QWidget* w = Widget();
  if (!w) return {};
  const int extent = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return QRect(0, 0, std::max(0, w->width() - extent), std::max(0, w->height() - extent));
}

// The tighter direction decides: a 99 x 49 image in a 400 x 300 client gives min(300 / 50, 400 /
// 100) = 4. An empty client gives 0, which ZoomPage ignores.
float CZoomWin::FitZoom() const {
  const QRect c = ClientRect();
  if (!m_pImage || !m_pImage->Adr()) return 1.0f;
  return std::min(float(c.height()) / (m_pImage->Lines() + 1), float(c.width()) / (m_pImage->Width() + 1));
}

// Applies no upper or lower limit besides refusing zero and negative factors; the limits belong to
// ZoomPos. The old scroll position stays and is only clamped by Size().
void CZoomWin::Zoom(float factor) {
  if (factor <= 0) return;
  m_Zoom = factor;
  Size();
}

void CZoomWin::ZoomPage() {
  const float f = FitZoom();
  if (f > 0) Zoom(f);
}

void CZoomWin::ZoomPos(float factor, QPoint screen) {
  QWidget* w = Widget();
  if (!w) return;
  // A large image can shrink until it fits, while one that already fits can't go below 1: a fit of
  // 0.25 gives a lower limit of 0.25, a fit of 4 gives 1.
  const float fit = std::min(FitZoom(), 1.0f);
  factor = std::min(std::max(factor, fit), 10.0f);
  const QPoint c = w->mapFromGlobal(screen);
  if (ClientRect().contains(c)) {
    float x = float(c.x()), y = float(c.y());
    // Has to run while m_Zoom still holds the old factor. The new scroll then solves the
    // conversion formula for the same image point: at zoom 1, scroll 100 and client x 50 the point
    // is 150; at factor 2 the scroll becomes 150 * 2 - 50 = 250, and (50 + 250) / 2 is 150 again.
    // If the zoomed image fits, Size() drops the scroll and centres it instead.
    ClientToImage(x, y);
    m_ScrollX = int(x * factor - c.x());
    m_ScrollY = int(y * factor - c.y());
  }
  m_Zoom = factor;
  Size();
}

void CZoomWin::Update() {
  if (m_pImage && m_pImage->Adr()) {
    QImage fresh = SectionToImage(*m_pImage);
    // A failed conversion keeps the picture shown so far.
    if (!fresh.isNull()) m_Source = std::move(fresh);
  }
  Size();
}

// Computes all layout values in dependency order: zoomed size, visible size, then offset and
// scroll, then the scroll bars, then the buffer. Callers may set m_ScrollX and m_ScrollY to
// out-of-range values beforehand, because they are clamped here.
void CZoomWin::Size(bool delayed) {
  QWidget* w = Widget();
  if (!w || m_Source.isNull()) return;
  const QRect c = ClientRect();
  const int extent = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (m_HBar) m_HBar->setGeometry(0, c.height(), c.width(), extent);
  if (m_VBar) m_VBar->setGeometry(c.width(), 0, extent, c.height());
  m_ZoomW = Round(m_Source.width() * m_Zoom);
  m_ZoomH = Round(m_Source.height() * m_Zoom);
  // The visible size is rounded to whole image pixels. At zoom 4 a client width of 385 gives 96
  // pixels and 384; a width of 387 gives 97 pixels and 388, one more than the client, which is why
  // painting and buffer building also cut to the client.
  m_VisW = Round(Round(c.width() / m_Zoom) * m_Zoom);
  m_VisH = Round(Round(c.height() / m_Zoom) * m_Zoom);
  // On each axis either the scroll or the offset is in use and the other is 0: an image larger
  // than the view scrolls, a smaller one is centred. A zoomed width of 101 in a client of 384
  // gives an offset of int(284 * 0.5) = 142.
  if (m_ZoomW > m_VisW) {
    m_OffX = 0;
    m_ScrollX = std::clamp(m_ScrollX, 0, m_ZoomW - m_VisW);
  } else {
    m_ScrollX = 0;
    m_OffX = int((c.width() - m_ZoomW + 1) * 0.5);
  }
  if (m_ZoomH > m_VisH) {
    m_OffY = 0;
    m_ScrollY = std::clamp(m_ScrollY, 0, m_ZoomH - m_VisH);
  } else {
    m_ScrollY = 0;
    m_OffY = int((c.height() - m_ZoomH + 1) * 0.5);
  }
  m_Fits = m_ZoomW <= m_VisW && m_ZoomH <= m_VisH;
  m_HInfo.Create(m_HBar, m_ScrollX, 0, m_ZoomW, m_VisW);
  m_VInfo.Create(m_VBar, m_ScrollY, 0, m_ZoomH, m_VisH);
  PrepareZoom(delayed);
}

// Until a delayed rebuild runs, OnPaint goes on drawing the previous buffer at its previous place.
// An immediate build stops the timer, so a pending one doesn't repeat the work.
void CZoomWin::PrepareZoom(bool delayed) {
  if (delayed && m_Delay != 0 && m_Zoom < 1.0f) {
    m_Timer->start(m_Delay);
  } else {
    if (m_Timer) m_Timer->stop();
    BuildBuffer();
  }
  if (QWidget* w = Widget()) w->update();
}

bool CZoomWin::BufferPending() const { return m_Timer && m_Timer->isActive(); }

// Stretches only the visible part of the source, so the buffer stays about as large as the client
// even at high zoom.
void CZoomWin::BuildBuffer() {
  const QRect c = ClientRect();
  // The visible client area in image pixels, cut to the image.
  float x0 = float(m_OffX), y0 = float(m_OffY);
  float x1 = float(m_OffX + std::min(m_ZoomW, std::max(m_VisW, 0)));
  float y1 = float(m_OffY + std::min(m_ZoomH, std::max(m_VisH, 0)));
  x1 = std::min(x1, float(c.width()));
  y1 = std::min(y1, float(c.height()));
  ClientToImage(x0, y0);
  ClientToImage(x1, y1);
  // Floor and ceiling take in image pixels that are only partly visible. At zoom 4, scroll 6 and a
  // visible width of 384 the edges 1.5 and 97.5 become 1 and 98, so 97 columns are stretched to
  // 388.
  const int ix0 = std::clamp(int(std::floor(x0)), 0, m_Source.width());
  const int iy0 = std::clamp(int(std::floor(y0)), 0, m_Source.height());
  const int ix1 = std::clamp(int(std::ceil(x1)), 0, m_Source.width());
  const int iy1 = std::clamp(int(std::ceil(y1)), 0, m_Source.height());
  // Nothing is visible, for instance in a client of no size; the old buffer stays and the build
  // isn't counted.
  if (ix1 <= ix0 || iy1 <= iy0) return;
  const QSize size(std::max(1, Round((ix1 - ix0) * m_Zoom)), std::max(1, Round((iy1 - iy0) * m_Zoom)));
  QImage stretched = m_Source.copy(ix0, iy0, ix1 - ix0, iy1 - iy0)
                         .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (stretched.isNull()) return;  // the old buffer stays
  m_Buffer = std::move(stretched);
  float bx = float(ix0), by = float(iy0);
  // The position comes from the floored pixel, not from the visible edge, so the buffer may begin
  // before the visible area; the clip in OnPaint cuts the excess.
  ImageToClient(bx, by);
  m_BufPos = QPoint(Round(bx), Round(by));
  ++m_Builds;
  // A build started by the timer has no caller that would ask for a repaint.
  if (QWidget* w = Widget()) w->update();
}

// Uses the current scroll, offset and zoom, so a converted value holds only until the next Size().
// The other overloads all lead back to this pair.
void CZoomWin::ClientToImage(float& x, float& y) const {
  x = (x - m_OffX + m_ScrollX) / m_Zoom;
  y = (y - m_OffY + m_ScrollY) / m_Zoom;
}

void CZoomWin::ImageToClient(float& x, float& y) const {
  x = x * m_Zoom - m_ScrollX + m_OffX;
  y = y * m_Zoom - m_ScrollY + m_OffY;
}

// Rounds to the nearest image coordinate: client 3 at zoom 2 without scroll is 1.5 and becomes 2.
void CZoomWin::ClientToImage(plat::Point& p) const {
  float x = float(p.x), y = float(p.y);
  ClientToImage(x, y);
  p = {Round(x), Round(y)};
}

void CZoomWin::ImageToClient(plat::Point& p) const {
  float x = float(p.x), y = float(p.y);
  ImageToClient(x, y);
  p = {Round(x), Round(y)};
}

// The corners are rounded separately, so the size can change by rounding: at zoom 2 the edges 1
// and 2 become 0.5 and 1, and both round to 1.
void CZoomWin::ClientToImage(plat::Rect& r) const {
  plat::Point a{r.left, r.top}, b{r.right, r.bottom};
  ClientToImage(a);
  ClientToImage(b);
  r = {a.x, a.y, b.x, b.y};
}

void CZoomWin::ImageToClient(plat::Rect& r) const {
  plat::Point a{r.left, r.top}, b{r.right, r.bottom};
  ImageToClient(a);
  ImageToClient(b);
  r = {a.x, a.y, b.x, b.y};
}

// Stays in floating point, so a selection can go to client coordinates and back without being
// snapped to whole pixels.
void CZoomWin::ClientToImage(CFRect& r) const {
  ClientToImage(r.left, r.top);
  ClientToImage(r.right, r.bottom);
}

void CZoomWin::ImageToClient(CFRect& r) const {
  ImageToClient(r.left, r.top);
  ImageToClient(r.right, r.bottom);
}

void CZoomWin::ClientToImage(CPoly2D& poly) const {
  for (int i = 0; i < poly.GetSize(); ++i) ClientToImage(poly[i]);
}

void CZoomWin::ImageToClient(CPoly2D& poly) const {
  for (int i = 0; i < poly.GetSize(); ++i) ImageToClient(poly[i]);
}

void CZoomWin::FillBackground(QPainter& p, const QImage& tile, const QRect& r, const QRect* leaveOut) {
  // A null tile has width and height 0, and the loops below would never advance.
  if (tile.isNull() || r.isEmpty()) return;
  p.save();
  if (leaveOut) {
    QRegion clip(r);
    clip -= QRegion(*leaveOut);
    p.setClipRegion(clip);
  }
  for (int y = r.top(); y <= r.bottom(); y += tile.height())
    for (int x = r.left(); x <= r.right(); x += tile.width()) {
      const QRect t(x, y, tile.width(), tile.height());
      if (leaveOut && leaveOut->contains(t)) continue;
      // The last column and row of tiles are cut at the edge of r: with 128-pixel tiles over a
      // width of 300, the third tile starts at 256 and draws 44 pixels.
      p.drawImage(QPoint(x, y), tile, QRect(0, 0, std::min(tile.width(), r.right() + 1 - x),
                                            std::min(tile.height(), r.bottom() + 1 - y)));
    }
  p.restore();
}

// The clip holds the buffer and the selection inside the visible image. The surround is then
// filled without the frame's rectangle, so the tiles don't cover what was just drawn.
void CZoomWin::OnPaint() {
  QWidget* w = Widget();
  QPainter p(w);
  const QRect c = ClientRect();
  const QRect visible(m_OffX, m_OffY, std::min(m_ZoomW, m_VisW), std::min(m_ZoomH, m_VisH));
  p.save();
  p.setClipRect(visible & c);
  p.drawImage(m_BufPos, m_Buffer);
  if (m_SelActive) DrawSelection(p);
  p.restore();
  // The two extra pixels on each side take the sunken panel border, which therefore lies outside
  // the image.
  const QRect frame = visible.adjusted(-2, -2, 2, 2);
  FillBackground(p, m_Tile, c, &frame);
  qDrawWinPanel(&p, frame, w->palette(), true);
}

// QRect counts its right and bottom pixels as inside, hence the - 1: edges 10 and 20 give pixels
// 10 to 19 and a width of 10.
QRect CZoomWin::SelClient() const {
  CFRect r = m_Sel;
  ImageToClient(r);
  return QRect(QPoint(Round(r.left), Round(r.top)), QPoint(Round(r.right) - 1, Round(r.bottom) - 1));
}

// Numbers the corners clockwise from the top left as 0 to 3, then the top, right, bottom and left
// sides as 4 to 7, with 8 in the centre. Drawing, hit testing, dragging and the cursor text all
// rely on this numbering. Corner and side grippers lie against the inside of the edge: with a
// right edge of 110, handle 5 covers x from 102 to 109.
QRect CZoomWin::Gripper(int h) const {
  const QRect s = SelClient();
  const int l = s.left(), t = s.top(), r = s.right() + 1, b = s.bottom() + 1;
  const int cx = (l + r) / 2, cy = (t + b) / 2;
  switch (h) {
    case 0: return QRect(l, t, kGrip, kGrip);
    case 1: return QRect(r - kGrip, t, kGrip, kGrip);
    case 2: return QRect(r - kGrip, b - kGrip, kGrip, kGrip);
    case 3: return QRect(l, b - kGrip, kGrip, kGrip);
    case 4: return QRect(cx - kGrip / 2, t, kGrip, kGrip);
    case 5: return QRect(r - kGrip, cy - kGrip / 2, kGrip, kGrip);
    case 6: return QRect(cx - kGrip / 2, b - kGrip, kGrip, kGrip);
    case 7: return QRect(l, cy - kGrip / 2, kGrip, kGrip);
    case 8: return QRect(cx - kGrip / 2, cy - kGrip / 2, kGrip, kGrip);
    default: return {};
  }
}

void CZoomWin::DrawSelection(QPainter& p) const {
  const QRect s = SelClient();
  QPen white(Qt::white, 1);
  QPen dots(Qt::black, 1, Qt::DotLine);
  p.setBrush(Qt::NoBrush);
  // Black dots over a solid white line keep the outline visible on both dark and light pictures.
  for (const QPen& pen : {white, dots}) {
    p.setPen(pen);
    p.drawRect(s);
    if (m_Mode & kElliptic) {
      const double a = s.width() / 2.0, b = s.height() / 2.0;
      const double cx = s.left() + a, cy = s.top() + b;
      // The longer half axis times this step is one pixel, so neighbouring points lie at most
      // about a pixel apart. A longest side of 200 gives a step of 0.01 and 629 points.
      const double step = 2.0 / std::max(1, std::max(s.width(), s.height()));
      QPolygonF poly;
      for (double t = 0; t < 2 * M_PI; t += step) poly << QPointF(cx + a * std::cos(t), cy + b * std::sin(t));
      p.drawPolygon(poly);
      p.drawLine(QPointF(s.left(), s.top()), QPointF(cx, cy));
    }
  }
  // With fixed proportions only the corners can be dragged, so the side grippers aren't drawn;
  // HitTest leaves them out too.
  const int last = (m_Mode & kKeepProportions) ? 3 : 7;
  for (int h = 0; h <= last; ++h) p.drawImage(Gripper(h).topLeft(), m_Gripper);
}

int CZoomWin::HitTest(QPoint c) const {
  if (!m_SelActive) return -1;
  // Grippers overlap on a small selection, and the first match wins: corners come before sides,
  // and both before the inside.
  for (int h : {0, 1, 3, 2})
    if (Gripper(h).contains(c)) return h;
  if (!(m_Mode & kKeepProportions))
    for (int h : {7, 5, 4, 6})
      if (Gripper(h).contains(c)) return h;
  if (SelClient().contains(c) || Gripper(8).contains(c)) return 8;
  return -1;
}

// At zoom 1 this is 24 client pixels, room for three grippers side by side; zoom 2 gives 12 image
// pixels and zoom 0.5 gives 48.
int CZoomWin::MinSelection() const { return std::max(1, int(24 / m_Zoom)); }

// Must be called after m_Sel has changed, with the rectangle from before: the update covers both
// places, so the old outline is erased as well. The growth by one zoomed image pixel and the
// margin of 1 cover the outline and rounding.
void CZoomWin::InvalidateSel(const CFRect& before) {
  QWidget* w = Widget();
  if (!w) return;
  const int grow = std::max(1, Round(m_Zoom));
  CFRect a = before, b = m_Sel;
  ImageToClient(a);
  ImageToClient(b);
  const QRect r = QRect(QPoint(int(std::min(a.left, b.left)), int(std::min(a.top, b.top))),
                        QPoint(int(std::max(a.right, b.right)) + grow, int(std::max(a.bottom, b.bottom)) + grow));
  w->update(r.adjusted(-1, -1, 1, 1));
}

// Changes m_Sel by a distance in image pixels. Handle 8 shifts the whole rectangle; the others
// move their own edges while the opposite ones stay put.
void CZoomWin::MoveSelection(int h, float dx, float dy) {
  const float minSide = float(MinSelection());
  const float W = float(m_Source.width()), H = float(m_Source.height());
  const CFRect before = m_Sel;
  CFRect& s = m_Sel;
  if (h == 8) {
    s.left += dx, s.right += dx, s.top += dy, s.bottom += dy;
    // Pushes the rectangle back by the amount it overshoots, which keeps its size: in an image 100
    // wide, edges 90 and 110 give -10 and end at 80 and 100.
    const float sx = s.left < 0 ? -s.left : (s.right > W ? W - s.right : 0.f);
    const float sy = s.top < 0 ? -s.top : (s.bottom > H ? H - s.bottom : 0.f);
    s.left += sx, s.right += sx, s.top += sy, s.bottom += sy;
    InvalidateSel(before);
    return;
  }
  const bool left = h == 0 || h == 3 || h == 7, right = h == 1 || h == 2 || h == 5;
  const bool top = h == 0 || h == 1 || h == 4, bottom = h == 2 || h == 3 || h == 6;
  if ((m_Mode & kKeepProportions) && h <= 3) {
    // The corner follows the larger move; the other side the aspect ratio.
    if (std::fabs(dx) >= std::fabs(dy)) {
      // Dragging a left edge by a negative dx widens the rectangle, hence the changed sign. With
      // aspect 2 and a 100 x 50 selection, handle 2 moved by (20, 5) gives a width of 120 and a
      // height of 60.
      float wnew = s.FWidth() + (left ? -dx : dx);
      wnew = std::max(wnew, minSide);
      if (left) s.left = std::max(0.f, s.right - wnew); else s.right = std::min(W, s.left + wnew);
      // Takes the width as it stands after the cut at the image edge, so the ratio still holds
      // there. m_Aspect is fixed when the selection starts, so repeated drags don't let it drift.
      const float hnew = s.FWidth() / m_Aspect;
      if (top) s.top = s.bottom - hnew; else s.bottom = s.top + hnew;
    } else {
      float hnew = s.FHeight() + (top ? -dy : dy);
      hnew = std::max(hnew, minSide);
      if (top) s.top = std::max(0.f, s.bottom - hnew); else s.bottom = std::min(H, s.top + hnew);
      const float wnew = s.FHeight() * m_Aspect;
      if (left) s.left = s.right - wnew; else s.right = s.left + wnew;
    }
  } else {
    if (left) s.left = std::clamp(s.left + dx, 0.f, s.right - minSide);
    // The upper limit is never less than the lower one, as std::clamp requires, even when the
    // image ends before the smallest allowed width.
    if (right) s.right = std::clamp(s.right + dx, s.left + minSide, std::max(W, s.left + minSide));
    if (top) s.top = std::clamp(s.top + dy, 0.f, s.bottom - minSide);
    if (bottom) s.bottom = std::clamp(s.bottom + dy, s.top + minSide, std::max(H, s.top + minSide));
  }
  InvalidateSel(before);
}

// Ten client pixels at zoom 4 are 2.5 image pixels; the fraction is kept, so slow drags add up
// correctly.
void CZoomWin::PropScale(int h, float dx, float dy) { MoveSelection(h, dx / m_Zoom, dy / m_Zoom); }

bool CZoomWin::AutoScroll(int h, QPoint pos) {
  const QRect vis(m_OffX, m_OffY, std::min(m_ZoomW, m_VisW), std::min(m_ZoomH, m_VisH));
  int dx = 0, dy = 0;
  // The step is a quarter of the view or what is left of the range, whichever is less: with 400
  // visible of 1000 and scroll 550 only 50 remain, so dx is 50.
  if (pos.x() < vis.left()) dx = -std::min(m_VisW / 4, m_ScrollX);
  else if (pos.x() > vis.right()) dx = std::min(m_VisW / 4, std::max(0, m_ZoomW - m_VisW - m_ScrollX));
  if (pos.y() < vis.top()) dy = -std::min(m_VisH / 4, m_ScrollY);
  else if (pos.y() > vis.bottom()) dy = std::min(m_VisH / 4, std::max(0, m_ZoomH - m_VisH - m_ScrollY));
  const bool outX = pos.x() < vis.left() || pos.x() > vis.right();
  const bool outY = pos.y() < vis.top() || pos.y() > vis.bottom();
  if (!outX && !outY) return false;
  const CFRect before = m_Sel;
  // At the end of the range the dragged side goes onto the image border.
  const bool left = h == 0 || h == 3 || h == 7, top = h == 0 || h == 1 || h == 4;
  // dx is also 0 when the full width is visible, so dragging beyond the edge of a small picture
  // lands exactly on its border.
  if (outX && dx == 0 && h != 8) {
    if (left && pos.x() < vis.left()) m_Sel.left = 0.f;
    if (!left && pos.x() > vis.right() && (h == 1 || h == 2 || h == 5)) m_Sel.right = float(m_Source.width());
  }
  if (outY && dy == 0 && h != 8) {
    if (top && pos.y() < vis.top()) m_Sel.top = 0.f;
    if (!top && pos.y() > vis.bottom() && (h == 2 || h == 3 || h == 6)) m_Sel.bottom = float(m_Source.height());
  }
  if (dx || dy) {
    m_ScrollX += dx;
    m_ScrollY += dy;
    // Moving the selection by the scrolled distance keeps it at the same place in the window, as
    // far as the image borders allow.
    if (h == 8) MoveSelection(8, dx / m_Zoom, dy / m_Zoom);
    Size(true);
    // After the scroll the same image point lies (dx, dy) further back, so the pointer and the
    // drag reference are moved there. The next move event then measures from the right spot.
    m_Track = pos - QPoint(dx, dy);
    if (QWidget* w = Widget()) QCursor::setPos(w->mapToGlobal(m_Track));
  }
  InvalidateSel(before);
  return dx || dy;
}

// The text gives the position of the handle followed by the width and height of the selection, in
// image pixels. Handles 0 and 8 both show the top-left corner.
void CZoomWin::MatchCursor(QPoint client) {
  QWidget* w = Widget();
  if (!w) return;
  const int h = HitTest(client);
  if (h < 0) {
    m_CursorType = -1;
    m_CursorLines.clear();
    w->setCursor(Qt::ArrowCursor);
    m_Cursor.reset();
    return;
  }
  const CFRect& s = m_Sel;
  float x = s.left, y = s.top;
  switch (h) {
    case 1: x = s.right; break;
    case 2: x = s.right, y = s.bottom; break;
    case 3: y = s.bottom; break;
    case 4: x = (s.left + s.right) / 2; break;
    case 5: x = s.right, y = (s.top + s.bottom) / 2; break;
    case 6: x = (s.left + s.right) / 2, y = s.bottom; break;
    case 7: y = (s.top + s.bottom) / 2; break;
    default: break;
  }
  m_CursorLines = {Num(Round(x)), Num(Round(y)), Num(s.Width()), Num(s.Height())};
  m_CursorType = h;
  // If no cursor can be built, the widget keeps the one it has, though the type and lines already
  // describe the new handle.
  std::unique_ptr<QCursor> cursor = m_Builder->BuildCursor(h, m_CursorLines);
  if (cursor) {
    w->setCursor(*cursor);
    m_Cursor = std::move(cursor);  // the one built before goes now
  }
}

void CZoomWin::OnScrollBar(int bar, int code) {
  if (code < 0) return;
  CScrollInfo& info = bar ? m_VInfo : m_HInfo;
  QScrollBar* sb = bar ? m_VBar.data() : m_HBar.data();
  // Qt emits actionTriggered after moving the slider position but before changing the value, so
  // the slider position is the one to read here.
  const int pos = info.Scroll(code, sb ? sb->sliderPosition() : 0);
  (bar ? m_ScrollY : m_ScrollX) = pos;
  Size(true);
}

int CZoomWin::GetFRect(const CFRect& rect, int mode, bool block, std::function<void(int)> done) {
  if (m_SelActive || !Widget()) return 0;
  CFRect r = rect;
  // Accepts rectangles drawn in any direction; the size test and the dragging code rely on left <=
  // right and top <= bottom.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  m_Sel = r;
  m_Mode = mode;
  if (mode & kKeepProportions) m_Aspect = r.FHeight() > 0 ? r.FWidth() / r.FHeight() : 1.0f;
  if (r.FWidth() < 8 || r.FHeight() < 8) return 0;
  m_SelActive = true;
  m_Result = -1;
  m_Done = std::move(done);
  Widget()->update();
  if (!block) return 1;
  QEventLoop loop;
  // The caller's callback is wrapped so that it runs first and the local loop ends afterwards.
  // Input still reaches WindowProc while the loop runs, and Finish ends it through m_Done.
  std::function<void(int)> outer = std::move(m_Done);
  m_Done = [&loop, outer](int result) {
    if (outer) outer(result);
    loop.exit(result);
  };
  // A widget destroyed meanwhile ends the run as cancelled.
  QMetaObject::Connection gone =
      QObject::connect(Widget(), &QObject::destroyed, &loop, [this, &loop] {
        m_SelActive = false;
        m_Result = 0;
        // Drops the wrapper, which refers to the local loop; the caller's callback isn't called in
        // this case.
        m_Done = nullptr;
        loop.exit(0);
      });
  loop.exec();
  QObject::disconnect(gone);
  // A loop ended from elsewhere, such as by the application quitting, leaves m_Result at -1 and
  // counts as cancelled.
  return m_Result == 1 ? 1 : 0;
}

void CZoomWin::Finish(int result) {
  m_SelActive = false;
  m_Handle = -1;
  m_Result = result;
  if (QWidget* w = Widget()) {
    w->update();
    w->setCursor(Qt::ArrowCursor);
  }
  m_Cursor.reset();
  m_CursorType = -1;
  // The callback is moved out after the selection state is reset, so it may start a new selection,
  // and its m_Done isn't wiped when this call returns.
  std::function<void(int)> done = std::move(m_Done);
  m_Done = nullptr;
  if (done) done(result);
}

bool CZoomWin::OnKey(QEvent* e) {
  auto* k = static_cast<QKeyEvent*>(e);
  QWidget* w = Widget();
  if (m_SelActive) {
    if (k->key() == Qt::Key_Escape) {
      Finish(0);
      return true;
    }
    int dx = 0, dy = 0;
    switch (k->key()) {
      case Qt::Key_Left: dx = -1; break;
      case Qt::Key_Right: dx = 1; break;
      case Qt::Key_Up: dy = -1; break;
      case Qt::Key_Down: dy = 1; break;
      default: break;
    }
    if (dx || dy) {
      // Arrow steps are in image pixels at every zoom. Shift works on the bottom-right corner
      // instead of the whole rectangle, so Ctrl+Shift+Right widens the selection by 10.
      const int step = (k->modifiers() & Qt::ControlModifier) ? 10 : 1;
      const int h = (k->modifiers() & Qt::ShiftModifier) ? 2 : 8;
      MoveSelection(h, float(dx * step), float(dy * step));
      const QPoint centre = Gripper(h).center();
      // The pointer goes along with the handle, so the coordinate cursor stays on it and shows the
      // new numbers.
      QCursor::setPos(w->mapToGlobal(centre));
      MatchCursor(centre);
      return true;
    }
  }
  const QPoint at = QCursor::pos();
  const int key = k->key();
  // Keys that the selection doesn't use still zoom while it is active; key 3 sets factor 3.
  if (key >= Qt::Key_1 && key <= Qt::Key_9) {
    ZoomPos(float(key - Qt::Key_0), at);
  } else if (key == Qt::Key_0) {
    // ZoomPos raises 0 to its lower limit, so the whole image is shown, at factor 1 if it is
    // smaller than the client.
    ZoomPos(0.0f, at);
  } else if (key == Qt::Key_Plus) {
    ZoomPos(m_Zoom * 1.1f, at);
  } else if (key == Qt::Key_Minus) {
    ZoomPos(m_Zoom * 0.9f, at);
  } else {
    return Default();
  }
  return true;
}

bool CZoomWin::OnMouse(QEvent* e) {
  auto* m = static_cast<QMouseEvent*>(e);
  const QPoint pos = m->position().toPoint();
  QWidget* w = Widget();
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      if (m->button() != Qt::LeftButton) return Default();
      m_Handle = HitTest(pos);
      m_Track = pos;
      if (m_Handle < 0) {
        // With the whole image visible there is nothing to pan.
        if (m_Fits) return true;
        m_Dragging = true;
        m_Last = pos;
        // The grab delivers moves and the release even outside the widget; the release or a loss
        // of focus gives it back.
        w->grabMouse();
      }
      return true;
    case QEvent::MouseMove:
      if (m_Handle >= 0 && (m->buttons() & Qt::LeftButton)) {
        const int h = m_Handle;
        PropScale(h, float(pos.x() - m_Track.x()), float(pos.y() - m_Track.y()));
        // When the view has scrolled, AutoScroll has already set m_Track and the pointer, and the
        // code below must not overwrite them.
        if (AutoScroll(h, pos)) return true;
        if (HitTest(pos) == h) {
          m_Track = pos;
        } else {
          // The handle stopped at a limit while the pointer went on, so the pointer is put back
          // onto it. Otherwise the next distance would be measured from a place the handle never
          // reached.
          m_Track = Gripper(h).center();
          QCursor::setPos(w->mapToGlobal(m_Track));
        }
        MatchCursor(m_Track);
        return true;
      }
      if (m_Dragging) {
        // Dragging to the right lowers the scroll, so the image follows the pointer; Size() clamps
        // the result.
        m_ScrollX -= pos.x() - m_Last.x();
        m_ScrollY -= pos.y() - m_Last.y();
        m_Last = pos;
        Size(true);
        return true;
      }
      MatchCursor(pos);
      return Default();
    case QEvent::MouseButtonRelease:
      if (m->button() == Qt::RightButton && m_SelActive) {
        Finish(1);
        return true;
      }
      if (m->button() == Qt::LeftButton) {
        if (m_Dragging) w->releaseMouse();
        m_Dragging = false;
        m_Handle = -1;
        return true;
      }
      return Default();
    default:
      return Default();
  }
}

// Returns true for events handled here; Default() passes on the rest.
bool CZoomWin::WindowProc(QEvent* e) {
  QWidget* w = Widget();
  switch (e->type()) {
    case QEvent::Paint:
      OnPaint();
      return true;
    case QEvent::Resize: {
      const bool r = Default();
      Size();
      return r;
    }
    case QEvent::KeyPress:
      return OnKey(e);
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      return OnMouse(e);
    case QEvent::Wheel: {
      auto* wh = static_cast<QWheelEvent*>(e);
      const int delta = wh->angleDelta().y();
      // A purely horizontal wheel movement has no vertical part and must not zoom.
      if (delta == 0) return Default();
      // A negative delta enlarges by 1.1, a positive one shrinks by 0.9. The position is converted
      // because ZoomPos expects screen coordinates.
      ZoomPos(m_Zoom * (delta < 0 ? 1.1f : 0.9f), w->mapToGlobal(wh->position().toPoint()));
      return true;
    }
    case QEvent::FocusOut:
      // The button release may go elsewhere once the focus is lost, so the pan ends here.
      if (m_Dragging) w->releaseMouse();
      m_Dragging = false;
      return Default();
    default:
      return Default();
  }
}
