/*
 * Runs a modal rectangle selection on the view. Both entry points begin the interaction, fix
 * bounds and mode in Setup, copy the view's picture in TakeSnapshot, and wait in Exec while
 * OnViewEvent hands mouse and key events to OnPress, OnMove and OnKey. These change m_rect and the
 * chord points or quad, then call DrawTrackerRect, which repaints the canvas from two stored
 * pictures, a plain one and a shaded one. CInteraction::Finish supplies the result, and Conclude
 * gives canvas and caption back. m_rect stays in client coordinates and is converted for the
 * caption, the dialog and LastSelectionRect.
 */
#include "editor/view/ui/SelTracker.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "editor/view/ui/ViewFrame.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/GetRect.h"

using namespace trackgeom;

namespace {

QPen DottedPen(QColor colour) {
  QPen pen(colour, 0, Qt::DotLine);
  // Cosmetic keeps the line one pixel wide whatever transform the painter has.
  pen.setCosmetic(true);
  return pen;
}

// A dotted line whose gaps show the background colour.
void SetDotted(QPainter& p, QColor fore, QColor back) {
  p.setPen(DottedPen(fore));
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(back);
  p.setBrush(Qt::NoBrush);
}

// The outline of (l, t, r, b) on the pixels l..r-1, t..b-1.
void Outline(QPainter& p, const plat::Rect& r) {
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  // QPainter's drawRect covers one pixel more than the width it is given, hence the - 1: left 10
  // and right 20 paint the columns 10 to 19.
  p.drawRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
}

// A black square with a white frame, visible on dark and light pictures alike. r and b are
// exclusive, as in Outline.
void Handle(QPainter& p, int l, int t, int r, int b) {
  p.fillRect(l, t, r - l, b - t, Qt::black);
  p.setPen(QPen(Qt::white, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(l, t, r - l - 1, b - t - 1);
}

// The range -4..3 matches the 8 x 8 pixels that DrawTrackerRect paints for a chord handle, so the
// whole visible handle can be grabbed.
bool Near(plat::Point a, plat::Point b) { return a.x - b.x >= -4 && a.x - b.x < 4 && a.y - b.y >= -4 && a.y - b.y < 4; }

// Angle of a point about a centre, counter-clockwise from three o'clock,
// in sixteenths of a degree.
int ArcAngle(double cx, double cy, plat::Point p) {
  // Screen y grows downwards, so it is negated to make angles counter-clockwise. A point straight
  // above the centre gives 90 degrees, returned as 1440, the unit QPainter::drawChord takes.
  const double a = std::atan2(-(p.y - cy), p.x - cx) * 57.29577951308232;
  return int(std::lround(a * 16));
}

}  // namespace

CSelTracker::CSelTracker(IViewSurface& surface) : CInteraction(surface) {}

CSelTracker::~CSelTracker() = default;

const ViewGeometry& CSelTracker::Geom() const { return surface_.Document().m_Geom; }

void CSelTracker::Setup(const plat::Rect* bounds, unsigned mode) {
  m_nMode = mode;
  m_rcBounds = bounds ? Normalized(*bounds) : plat::Rect{0, 0, view_->width(), view_->height()};
  // Both kinds of drag are reset, so a drag cut short in an earlier run can't go on in this one.
  m_nDragHit = -1;
  m_nDragPoint = m_nDragVertex = 0;
}

plat::Point CSelTracker::ClampToBounds(QPoint p) const {
  // Right and bottom are exclusive: bounds of 0..800 allow x from 0 to 799. The inner max keeps
  // the upper limit from falling below the lower one for empty bounds, which std::clamp doesn't
  // allow.
  return {std::clamp(p.x(), m_rcBounds.left, std::max(m_rcBounds.left, m_rcBounds.right - 1)),
          std::clamp(p.y(), m_rcBounds.top, std::max(m_rcBounds.top, m_rcBounds.bottom - 1))};
}

int CSelTracker::TrackRubberBand(const plat::Rect* bounds, unsigned mode, std::optional<QPoint> start) {
  if (!Begin()) return 0;
  Setup(bounds, mode);
  const int h = m_rcBounds.bottom - m_rcBounds.top, cx = (m_rcBounds.left + m_rcBounds.right) / 2;
  // Default chord points on the vertical centre line: with bounds 240 high they lie 20 and 30
  // pixels below the top.
  m_ptChord1 = {cx, m_rcBounds.top + h / 12};
  m_ptChord2 = {cx, m_rcBounds.top + h / 8};
  const QPoint from = start ? *start : view_->mapFromGlobal(QCursor::pos());
  m_ptBandStart = ClampToBounds(from);
  // A start outside the bounds pulls the pointer along, so that the band's corner and the cursor
  // agree from the beginning.
  if (ToQPoint(m_ptBandStart) != from) MoveCursor(ToQPoint(m_ptBandStart));
  // Kept before the first drawing, since DrawTrackerRect replaces the caption with the selection's
  // numbers and puts this text in front of them.
  m_strCaption = Caption();
  // Not dimmed: while a band is drawn the surroundings stay as bright as the picture. Begin has
  // succeeded by now, so a failure must be paired with End.
  if (!TakeSnapshot(false)) {
    End();
    return 0;
  }
  // An empty rectangle at the start point. The button's release compares m_rect with it to tell a
  // drag from a mere click.
  m_rect = {m_ptBandStart.x, m_ptBandStart.y, m_ptBandStart.x, m_ptBandStart.y};
  // Set just around Exec: it switches the press, move, release and key handlers to their band
  // behaviour.
  m_bRubber = true;
  const int result = Exec();
  m_bRubber = false;
  Conclude();
  return result;
}

int CSelTracker::Track(const plat::Rect* bounds, unsigned mode) {
  const plat::Rect n = Normalized(m_rect);
  // The caller must have set m_rect. One below m_sizeMin is refused before Begin, so nothing has
  // to be undone; with the default 8 x 8 this also keeps the height used for the ratio above zero.
  if (n.right - n.left < m_sizeMin.cx || n.bottom - n.top < m_sizeMin.cy) return 0;
  if (!Begin()) return 0;
  ShowRightClickHint();
  Setup(bounds, mode);
  // Chord points set earlier are kept; the defaults are placed in the rectangle here, not in the
  // bounds.
  if (!ChordsSet()) {
    const int h = n.bottom - n.top, cx = (n.left + n.right) / 2;
    m_ptChord1 = {cx, n.top + h / 12};
    m_ptChord2 = {cx, n.top + h / 8};
  }
  // Dragging and centring the quad expect four corners, so any other count is replaced by the
  // rectangle's own corners.
  if ((m_nMode & ModeQuad) && m_polyQuad.GetSize() != 4) {
    m_polyQuad.RemoveAll();
    m_polyQuad.Create(&n);
  }
  m_ptCursor = ToPoint(view_->mapFromGlobal(QCursor::pos()));
  // Zero means not set: the rectangle's present shape becomes the ratio, 1.5 for 300 x 200. A
  // ratio given by the caller stays.
  if (m_dRatio == 0) m_dRatio = double(n.right - n.left) / (n.bottom - n.top);
  m_strCaption = Caption();
  if (!TakeSnapshot(!(m_nMode & (ModeOwnerDraw | ModePlain)))) {
    End();
    return 0;
  }
  // The first picture of the selection has to be drawn here, as later ones come only in answer to
  // events.
  DrawTrackerRect(m_rect);
  const int result = Exec();
  Conclude();
  return result;
}

// Common end of both entry points, run after a confirm and after a cancel alike.
void CSelTracker::Conclude() {
  RestoreSnapshot();
  // A band dragged up or to the left has its edges swapped, so it is put in order before the
  // conversion and before the caller reads it.
  m_rect = Normalized(m_rect);
  plat::Rect image = m_rect;
  Geom().ScreenToImage(image);
  // Noted in image pixels, so it doesn't depend on the zoom or scroll position at the time of the
  // selection.
  LastSelectionRect = image;
  SetCaption(m_strCaption);
  End();
}

bool CSelTracker::TakeSnapshot(bool dim) {
  // Nothing is drawn yet, so the first DrawTrackerRect has no earlier selection to erase.
  m_rcDrawn = {0, 0, 0, 0};
  const QImage picture = surface_.RenderedPicture();
  const QRect b = ToQRect(m_rcBounds);
  // The bounds must lie wholly inside the rendered picture; otherwise the copy would contain areas
  // with no picture.
  if (picture.isNull() || b.isEmpty() || !picture.rect().contains(b)) {
    m_snapshot = m_shade = QImage();
    return false;
  }
  // RGB32 gives four bytes per pixel whatever the source format was, which the dimming loop below
  // relies on.
  m_snapshot = picture.copy(b).convertToFormat(QImage::Format_RGB32);
  m_shade = m_snapshot.copy();
  if (m_shade.isNull()) {
    m_snapshot = QImage();
    return false;
  }
  // Darkens the three colour bytes of each pixel and leaves the fourth, unused one alone. Without
  // dim the shade equals the snapshot.
  if (dim) {
    for (int y = 0; y < m_shade.height(); ++y) {
      uchar* row = m_shade.scanLine(y);
      for (int x = 0; x < m_shade.width(); ++x) {
        row[4 * x] = Dim(row[4 * x]);
        row[4 * x + 1] = Dim(row[4 * x + 1]);
        row[4 * x + 2] = Dim(row[4 * x + 2]);
      }
    }
  }
  // The view shows the canvas from now on. m_shade itself must stay free of lines and handles,
  // because DrawTrackerRect copies from it to erase old ones.
  SetCanvas(m_shade, b.topLeft());
  return true;
}

void CSelTracker::RestoreSnapshot() {
  DropCanvas();
  m_shade = m_snapshot = QImage();
}

void CSelTracker::AdjustRect(int hit, plat::Rect& rect) {
  // hit names the dragged part: 0 to 3 are the corners clockwise from the top left, 4 to 7 the
  // top, right, bottom and left sides, 8 the whole rectangle.
  if (m_nMode & ModeRatio) KeepRatio(hit, rect, m_dRatio, m_rcBounds);
}

void CSelTracker::OnChangedRect(const plat::Rect& old) {
  // Expects the chord points to belong to old. OnMove therefore puts back those of the drag's
  // start before each call, so rounding doesn't add up over many moves.
  if (m_nMode & ModeChord) CarryChordPoints(old, m_rect, m_ptChord1, m_ptChord2);
}

void CSelTracker::Redraw() { DrawTrackerRect(m_rect); }

// Works in two stages: first the old selection is erased and the new bright area restored from the
// stored pictures, then guides, margin, outline, handles, chord and quad are painted on top. rect
// sets the bright area while outline and handles follow m_rect; the two differ when a quad is
// edited and its bounding rectangle is passed.
void CSelTracker::DrawTrackerRect(const plat::Rect& rect) {
  if (canvas_.isNull()) return;
  view_->setCursor(Qt::CrossCursor);
  const QPoint origin(m_rcBounds.left, m_rcBounds.top);
  plat::Rect R = Normalized(rect);
  if (m_nMode & ModeGrid) R = SnapToGridOnScreen(R, Geom());
  plat::Rect A;
  plat::IntersectRects(A, R, m_rcBounds);
  // Grown by a handle's size so that what stood out around the last selection is erased too.
  const plat::Rect P = Inflated(m_rcDrawn, kHandleSize);
  // One pixel more than the rectangle, since the right and bottom handles reach over its exclusive
  // edge.
  const QRect pArea(P.left, P.top, P.right - P.left + 1, P.bottom - P.top + 1);
  const QRect rArea(R.left, R.top, R.right - R.left + 1, R.bottom - R.top + 1);

  QPainter p(&canvas_);
  // The canvas covers just the bounds; the shift lets all drawing below use client coordinates.
  p.translate(-origin);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  plat::Rect dummy;
  if ((m_nMode & ModeOwnerDraw) && plat::IntersectRects(dummy, A, m_rcDrawn)) {
    // The owner draws on the plain picture: what it drew before goes, also
    // where the rectangles overlap (a transparent drawing would smear).
    p.setClipRegion(QRegion(pArea).united(QRegion(rArea)));
    p.drawImage(origin, m_snapshot);
  } else {
    // Shade goes where the old selection was and the new one isn't, then the plain picture over
    // the whole new one. Touching these two areas alone avoids copying the full picture at each
    // mouse move.
    p.setClipRegion(QRegion(pArea).subtracted(QRegion(ToQRect(R))));
    p.drawImage(origin, m_shade);
    p.setClipRect(rArea);
    p.drawImage(origin, m_snapshot);
  }
  p.setClipRect(ToQRect(m_rcBounds));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QRect dirty = pArea.united(rArea);
  // Remembered for the next call's erasing. It must come after the uses of the old value above.
  m_rcDrawn = A;

  const plat::Rect m = Normalized(m_rect);
  plat::IntersectRects(A, m, m_rcBounds);
  dirty = dirty.united(ToQRect(Inflated(A, 1)));
  // The callback runs in every mode and gets rect, not m_rect. The parts below set their own pens,
  // so they don't depend on the one it leaves.
  if (m_pfnDraw) m_pfnDraw(p, &rect, m_pDrawData);

  if (m_nMode & ModeGuides) {
    SetDotted(p, QColor(220, 255, 0), QColor(255, 220, 0));
    const int w = m.right - m.left, h = m.bottom - m.top;
    // Golden section lines: a selection 300 wide gets them 115 and 185 pixels from its left edge.
    for (double f : {0.382, 0.618}) {
      const int x = m.left + int(std::lround(f * w)), y = m.top + int(std::lround(f * h));
      p.drawLine(x, m.top, x, m.bottom);
      p.drawLine(m.left, y, m.right, y);
    }
  }
  if (m_nMarginDpi != 0) {
    plat::Rect v = A;
    if (m_nMode & ModeGrid) {
      v = SnapToGridOnScreen(v, Geom());
    } else {
      // A negative inflation moves the edges inwards by the margin.
      v = Inflated(v, -MarginInset(m_nMarginDpi));
    }
    SetDotted(p, QColor(255, 255, 0), QColor(255, 0, 0));
    Outline(p, v);
  }
  SetDotted(p, Qt::black, Qt::white);
  Outline(p, A);

  const int l = A.left, t = A.top, r = A.right, b = A.bottom, s = kHandleSize;
  Handle(p, l, t, l + s, t + s);
  // Right and bottom handles end at r + 1 and b + 1: with size 8 and r = 100 they cover 93 to 100.
  Handle(p, r - s + 1, t, r + 1, t + s);
  Handle(p, l, b - s + 1, l + s, b + 1);
  Handle(p, r - s + 1, b - s + 1, r + 1, b + 1);
  // Dragging one side alone would change the ratio, so the side handles aren't shown when it is
  // fixed.
  if (!(m_nMode & ModeRatio)) {
    const int cx = l + (r - l) / 2, cy = t + (b - t) / 2;
    Handle(p, cx - s / 2, t, cx + s / 2, t + s);
    Handle(p, cx - s / 2, b - s + 1, cx + s / 2, b + 1);
    Handle(p, l, cy - s / 2, l + s, cy + s / 2);
    Handle(p, r - s + 1, cy - s / 2, r + 1, cy + s / 2);
  }
  if (m_nMode & ModeChord) {
    const QPoint centre((l + r) / 2, (t + b) / 2);
    SetDotted(p, Qt::black, Qt::white);
    p.setBackgroundMode(Qt::TransparentMode);
    for (plat::Point c : {m_ptChord1, m_ptChord2}) p.drawLine(ToQPoint(c), centre);
    for (plat::Point c : {m_ptChord1, m_ptChord2}) Handle(p, c.x - 4, c.y - 4, c.x + 4, c.y + 4);
    // Centre of the ellipse drawn below, which ends at r - 1 and b - 1; the angles have to be
    // measured about the same point.
    const double ex = (l + r - 1) / 2.0, ey = (t + b - 1) / 2.0;
    const int a1 = ArcAngle(ex, ey, m_ptChord1), a2 = ArcAngle(ex, ey, m_ptChord2);
    // The chord runs counter-clockwise from the first point to the second, so the span must be
    // positive: 1440 to 0 gives -1440, which becomes 4320, or 270 degrees.
    int span = a2 - a1;
    while (span <= 0) span += 360 * 16;
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawChord(QRectF(l, t, r - 1 - l, b - 1 - t), a1, span);
  }
  if ((m_nMode & ModeQuad) && m_polyQuad.GetSize() > 1) {
    SetDotted(p, QColor(128, 0, 0), QColor(255, 255, 0));
    QPolygon poly;
    for (const plat::Point& q : m_polyQuad) poly << ToQPoint(q);
    p.drawPolygon(poly);
    plat::Rect qb;
    m_polyQuad.GetRect(qb);
    // The quad's corners may lie outside the rectangle, so its own bounds join the area to
    // refresh.
    dirty = dirty.united(ToQRect(Inflated(qb, 1)));
  }
  // The painter must let go of the canvas before Changed lets the view use it.
  p.end();
  Changed(dirty.intersected(ToQRect(m_rcBounds)));

  // The caption describes m_rect even when another rect is shown bright. QString::asprintf reads
  // %s as UTF-8, hence the conversion of the title.
  plat::Rect image = m;
  Geom().ScreenToImage(image);
  SetCaption(QString::asprintf("%s   %d,%d   %d x %d", m_strCaption.toUtf8().constData(), image.left, image.top,
                               image.right - image.left, image.bottom - image.top));
}

void CSelTracker::ChooseCursor(plat::Point p, Qt::KeyboardModifiers mods) {
  Qt::CursorShape shape = Qt::CrossCursor;
  // With Ctrl held in quad mode a press edits the quad instead of the rectangle, so the cross
  // stays.
  if (!((m_nMode & ModeQuad) && (mods & Qt::ControlModifier))) {
    switch (HitTest(m_rect, p)) {
      case 0:
      case 2: shape = Qt::SizeFDiagCursor; break;
      case 1:
      case 3: shape = Qt::SizeBDiagCursor; break;
      case 4:
      case 6: shape = Qt::SizeVerCursor; break;
      case 5:
      case 7: shape = Qt::SizeHorCursor; break;
      case 8:
        shape = (m_nMode & ModeChord) && (Near(p, m_ptChord1) || Near(p, m_ptChord2)) ? Qt::ArrowCursor
                                                                                     : Qt::SizeAllCursor;
        break;
      default: break;
    }
  }
  view_->setCursor(shape);
}

void CSelTracker::OnViewEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      OnPress(me->position().toPoint(), me->button(), me->modifiers());
      break;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      OnMove(me->position().toPoint(), me->modifiers());
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() != Qt::LeftButton) break;
      if (m_bRubber) {
        const plat::Rect start{m_ptBandStart.x, m_ptBandStart.y, m_ptBandStart.x, m_ptBandStart.y};
        // A click without a drag, or one brought back to its start, counts as cancelled.
        CInteraction::Finish(m_rect == start ? 0 : 1);
        break;
      }
      // Letting go ends the drag, not the tracking. The state is cleared before the hook runs, so
      // an override finds no drag in progress.
      m_nDragHit = -1;
      m_nDragPoint = m_nDragVertex = 0;
      OnTrackerButtonUp();
      break;
    }
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(e);
      OnKey(ke->key(), ke->modifiers());
      break;
    }
    default: break;
  }
}

void CSelTracker::OnPress(QPoint qp, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  const plat::Point p = ToPoint(qp);
  // The right button has three meanings: it drops a band, takes back a running drag as Esc does,
  // and otherwise confirms the selection.
  if (button == Qt::RightButton) {
    EatRightRelease();
    if (m_bRubber) {
      m_rect = {m_ptBandStart.x, m_ptBandStart.y, m_ptBandStart.x, m_ptBandStart.y};
      CInteraction::Finish(0);
    } else if (m_nDragHit >= 0) {
      OnKey(Qt::Key_Escape, {});
    } else {
      // Tells the caller that Ctrl was held at the confirming click. Nothing here sets it back to
      // zero.
      if (mods & Qt::ControlModifier) m_bCtrlConfirm = 1;
      CInteraction::Finish(1);
    }
    return;
  }
  if (button != Qt::LeftButton || m_bRubber) return;
  m_ptLastMouse = p;
  if ((m_nMode & ModeQuad) && (mods & Qt::ControlModifier)) {
    int index = -1;
    const double d = m_polyQuad.GetNearestEdge(p, index);
    plat::Rect qb;
    if (d < 5 && index >= 0) {
      // Stored one higher because 0 means no drag: with four corners, 1 to 4 stand for a corner
      // and 5 for the whole quad.
      m_nDragVertex = index + 1;
      if (IsVertexMoveValid(m_polyQuad, index, p.x, p.y)) m_polyQuad[index] = p;
      m_polyQuad.GetRect(qb);
      DrawTrackerRect(qb);
    } else if (m_polyQuad.IsInPoly(p)) {
      m_nDragVertex = m_polyQuad.GetSize() + 1;
    }
    return;
  }
  const int hit = HitTest(m_rect, p);
  if (hit < 0) return;
  if (m_nMode & ModeChord) {
    // The second point is tested first, so it wins where both handles overlap.
    if (Near(p, m_ptChord2)) {
      m_nDragPoint = 2;
      return;
    }
    if (Near(p, m_ptChord1)) {
      m_nDragPoint = 1;
      return;
    }
  }
  m_nDragHit = hit;
  // OnMove adds to fixed edges by the handle's number, so left and top must be the smaller ones
  // when the drag starts.
  m_rect = Normalized(m_rect);
  m_rcDragStart = m_rect;
  m_ptDragStart = p;
  m_ptCursor = p;
  m_dragChord1 = m_ptChord1;
  m_dragChord2 = m_ptChord2;
}

void CSelTracker::OnMove(QPoint qp, Qt::KeyboardModifiers mods) {
  plat::Point p = ClampToBounds(qp);
  ReportPosition(ToQPoint(p));
  if (m_bRubber) {
    // In chord mode the band can grow only to the right and down from its start.
    if (m_nMode & ModeChord) p = {std::max(p.x, m_ptBandStart.x), std::max(p.y, m_ptBandStart.y)};
    if (ToQPoint(p) != qp) MoveCursor(ToQPoint(p));
    plat::Rect r{m_ptBandStart.x, m_ptBandStart.y, p.x, p.y};
    // The band's free end behaves like the bottom right handle.
    AdjustRect(2, r);
    if (r == m_rect) return;
    m_rect = r;
    DrawTrackerRect(m_rect);
    return;
  }
  ChooseCursor(p, mods);
  if (m_nDragHit >= 0) {
    // Measured from the press, not the last move, so clamped or refused steps leave no drift.
    int dx = p.x - m_ptDragStart.x, dy = p.y - m_ptDragStart.y;
    plat::Rect n = m_rcDragStart;
    if (m_nDragHit == 8) {
      // Moving keeps the visible part inside the bounds: for bounds 0..800 and a rectangle
      // 100..300, dx is limited to -100..500. Parts already outside don't count.
      plat::Rect in;
      plat::IntersectRects(in, n, m_rcBounds);
      dx = std::clamp(dx, m_rcBounds.left - in.left, std::max(m_rcBounds.left - in.left, m_rcBounds.right - in.right));
      dy = std::clamp(dy, m_rcBounds.top - in.top, std::max(m_rcBounds.top - in.top, m_rcBounds.bottom - in.bottom));
      n = Offset(n, dx, dy);
      // The pointer is held at the spot where it grabbed the rectangle, even when the move was cut
      // short.
      p = {m_ptDragStart.x + dx, m_ptDragStart.y + dy};
    } else {
      const int h = m_nDragHit;
      if (h == 0 || h == 3 || h == 7) n.left += dx;
      if (h == 1 || h == 2 || h == 5) n.right += dx;
      if (h == 0 || h == 1 || h == 4) n.top += dy;
      if (h == 2 || h == 3 || h == 6) n.bottom += dy;
      AdjustRect(h, n);
      // A step below the minimum size is dropped and the last good rectangle stays. This also
      // stops an edge from being pulled past the opposite one, as the size would turn negative.
      if (n.right - n.left < m_sizeMin.cx || n.bottom - n.top < m_sizeMin.cy) return;
    }
    if (ToQPoint(p) != qp) MoveCursor(ToQPoint(p));
    m_ptCursor = p;
    if (n == m_rect) return;
    m_ptChord1 = m_dragChord1;
    m_ptChord2 = m_dragChord2;
    m_rect = n;
    OnChangedRect(m_rcDragStart);
    DrawTrackerRect(m_rect);
    return;
  }
  if (ToQPoint(p) != qp) MoveCursor(ToQPoint(p));
  if (m_nDragPoint) {
    plat::Point& c = m_nDragPoint == 1 ? m_ptChord1 : m_ptChord2;
    const plat::Point q = ClampChordPoint(p, Normalized(m_rect));
    if (!(q == c)) {
      c = q;
      DrawTrackerRect(m_rect);
    }
  } else if (m_nDragVertex) {
    const int n = m_polyQuad.GetSize();
    if (m_nDragVertex == n + 1) {
      // The whole quad moves by the step since the last event, unlike the rectangle, so
      // m_ptLastMouse must be brought up to date at the end of each move.
      m_polyQuad.Offset(p.x - m_ptLastMouse.x, p.y - m_ptLastMouse.y);
    } else if (IsVertexMoveValid(m_polyQuad, m_nDragVertex - 1, p.x, p.y)) {
      m_polyQuad[m_nDragVertex - 1] = p;
    }
    plat::Rect qb;
    m_polyQuad.GetRect(qb);
    DrawTrackerRect(qb);
  }
  m_ptLastMouse = p;
}

void CSelTracker::Nudge(int dx, int dy, int dw, int dh) {
  plat::Rect r = Normalized(m_rect);
  // A ratio of 0 leaves width and height free.
  const double ratio = (m_nMode & ModeRatio) ? m_dRatio : 0;
  // The qualified name is needed, since the member function hides the one of the namespace. On
  // false the selection stays as it was.
  if (!trackgeom::Nudge(r, dx, dy, dw, dh, Geom().m_dZoom, m_rcBounds, ratio)) return;
  m_rect = r;
  Redraw();
}

void CSelTracker::OnKey(int key, Qt::KeyboardModifiers mods) {
  const bool shift = mods & Qt::ShiftModifier;
  if (m_bRubber) {
    if (key == Qt::Key_Escape) {
      m_rect = {m_ptBandStart.x, m_ptBandStart.y, m_ptBandStart.x, m_ptBandStart.y};
      CInteraction::Finish(0);
    }
    return;
  }
  switch (key) {
    case Qt::Key_Escape:
      if (m_nDragHit >= 0) {
        // Ends the drag with the rectangle it started from.
        m_rect = m_rcDragStart;
        m_ptChord1 = m_dragChord1;
        m_ptChord2 = m_dragChord2;
        // Ending the drag here makes later moves with the button still down harmless to the
        // rectangle. Another Esc then cancels the tracking.
        m_nDragHit = -1;
        Redraw();
      } else {
        CInteraction::Finish(0);
      }
      break;
    case Qt::Key_Tab: OnRectDialog(); break;
    // The arrows move the rectangle; with Shift they change its width or height instead.
    case Qt::Key_Left: shift ? Nudge(0, 0, -1, 0) : Nudge(-1, 0, 0, 0); break;
    case Qt::Key_Up: shift ? Nudge(0, 0, 0, -1) : Nudge(0, -1, 0, 0); break;
    case Qt::Key_Right: shift ? Nudge(0, 0, 1, 0) : Nudge(1, 0, 0, 0); break;
    case Qt::Key_Down: shift ? Nudge(0, 0, 0, 1) : Nudge(0, 1, 0, 0); break;
    case Qt::Key_C:
      if (m_nMode & ModeQuad) {
        if (m_polyQuad.GetSize() != 4) break;
        m_rect = QuadCentreRect(m_polyQuad);
        // Passing the bounds makes the whole picture bright while the outline goes to the centred
        // m_rect.
        DrawTrackerRect(m_rcBounds);
      } else {
        const plat::Rect old = Normalized(m_rect);
        m_rect = CentreRect(old, m_rcBounds, surface_.Document().CentringOffset());
        // The chord points move by the same distance, so they keep their place within the
        // rectangle.
        const int dx = m_rect.left - old.left, dy = m_rect.top - old.top;
        m_ptChord1 = {m_ptChord1.x + dx, m_ptChord1.y + dy};
        m_ptChord2 = {m_ptChord2.x + dx, m_ptChord2.y + dy};
        Redraw();
      }
      break;
    case Qt::Key_X:
      if (!(m_nMode & ModeRatio)) break;
      m_rect = TurnRect(m_rect, m_dRatio, Geom(), m_rcBounds);
      Redraw();
      break;
    case Qt::Key_G:
      m_nMode ^= ModeGuides;
      Redraw();
      break;
    default: break;
  }
}

void CSelTracker::OnRectDialog() {
  plat::Rect r = Normalized(m_rect);
  Geom().ScreenToImage(r);
  CViewFrame* frame = GetViewFrame();
  CGetRect dlg(view_->window(), frame ? &frame->Services() : nullptr);
  dlg.X = r.left;
  dlg.Y = r.top;
  dlg.W = r.right - r.left;
  dlg.H = r.bottom - r.top;
  int answer;
  {
    // The scope covers just the dialog's run and ends before the answer is used.
    DialogScope scope(*this);
    answer = dlg.exec();
  }
  if (answer != QDialog::Accepted) return;
  r = {dlg.X, dlg.Y, dlg.X + dlg.W, dlg.Y + dlg.H};
  // Typed numbers may reach outside the image, so they are limited in image pixels before going
  // back to client coordinates.
  Geom().ClampToImage(r);
  Geom().ImageToScreen(r);
  // Typed width and height may break a fixed ratio; it is restored as if the bottom right corner
  // had been dragged.
  if (m_nMode & ModeRatio) KeepRatio(2, r, m_dRatio, m_rcBounds);
  m_rect = r;
  Redraw();
}
