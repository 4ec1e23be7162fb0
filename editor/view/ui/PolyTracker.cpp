/*
 * Collects the points of a polygon or an open line from clicks and drags on the view. Track()
 * blocks while OnViewEvent() adds to m_poly, and returns 1 once confirmed or 0 after Esc. On a
 * move, Show() gets a copy with the mouse position as an extra last point, so the preview runs
 * ahead of what has been entered.
 */
#include "editor/view/ui/PolyTracker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

CPolyTracker::CPolyTracker(IViewSurface& surface) : CInteraction(surface) {}

int CPolyTracker::Track(const plat::Point* start, const plat::Rect* bounds) {
  if (!Begin()) return 0;
  if (!TakeClientCopy(m_dibSave)) {
    End();
    return 0;
  }
  ShowRightClickHint();
  // With the button already down, its press came before this tracker, so the point has to be
  // handed in. Points already in m_poly are kept.
  if (m_bButtonDown && start) m_poly.Add(*start);
  m_drawn = m_poly;
  m_rcBounds = bounds ? *bounds : plat::Rect{0, 0, view_->width(), view_->height()};
  view_->setCursor(Qt::CrossCursor);
  const int result = Exec();
  m_dibSave = QImage();
  End();
  return result;
}

bool CPolyTracker::InBounds(QPoint p) const {
  // Right and bottom are exclusive: a width of 100 allows x from 0 to 99.
  return p.x() >= m_rcBounds.left && p.x() < m_rcBounds.right && p.y() >= m_rcBounds.top && p.y() < m_rcBounds.bottom;
}

QRect CPolyTracker::Area(const CPoly2D& poly) const {
  if (poly.IsEmpty()) return {};
  plat::Rect r;
  poly.GetRect(r);
  return ToQRect(r).adjusted(-1, -1, 1, 1);
}

// Restores under the outline drawn last and draws poly.
void CPolyTracker::Show(const CPoly2D& poly) {
  RestoreFrom(m_dibSave, Area(m_drawn).united(Area(poly)));
  // Remembered even when too few points follow to draw, so the next call restores the right area.
  m_drawn = poly;
  if (poly.GetSize() < 2) return;
  QPainter p(&canvas_);
  QPen pen(Qt::black, 0, Qt::DotLine);
  pen.setCosmetic(true);
  p.setPen(pen);
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Qt::white);
  QPolygon outline;
  for (const plat::Point& q : poly) outline << ToQPoint(q);
  // No point limit means a closed polygon, a limit an open line.
  if (m_nMaxPoints == 0)
    p.drawPolygon(outline);
  else
    p.drawPolyline(outline);
  p.end();
  Changed(Area(poly));
}

void CPolyTracker::OnViewEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove: {
      const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
      ReportPosition(p);
      view_->setCursor(Qt::CrossCursor);
      if (!InBounds(p)) break;
      // Freehand drawing: every move with the button held adds a point. With a limit, moves add
      // none.
      if (m_bButtonDown && m_nMaxPoints == 0) m_poly.Add(ToPoint(p));
      CPoly2D w(m_poly);
      w.Add(ToPoint(p));
      Show(w);
      if (m_pfnMove) m_pfnMove(&w, m_pMoveData);
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = me->position().toPoint();
      if (me->button() != Qt::LeftButton || m_bButtonDown || !InBounds(p)) break;
      // Pressing on the last point again adds no duplicate.
      if (!m_poly.IsEmpty() && m_poly[m_poly.GetUpperBound()] == ToPoint(p)) break;
      m_bButtonDown = 1;
      m_poly.Add(ToPoint(p));
      if (m_pfnMove) m_pfnMove(&m_poly, m_pMoveData);
      // With a limit of 3, the third press ends the input.
      if (m_nMaxPoints > 0 && m_poly.GetSize() >= m_nMaxPoints) Finish(1);
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = me->position().toPoint();
      if (me->button() == Qt::LeftButton) {
        m_bButtonDown = 0;
      } else if (me->button() == Qt::RightButton && !m_bButtonDown && InBounds(p)) {
        // The place of the right click becomes the last point before the input ends.
        m_poly.Add(ToPoint(p));
        if (m_pfnMove) m_pfnMove(&m_poly, m_pMoveData);
        Finish(1);
      }
      break;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Escape) {
        Finish(0);
      } else if (key == Qt::Key_Delete && !m_poly.IsEmpty()) {
        m_poly.RemoveAt(m_poly.GetUpperBound());
        // A copy without the mouse point: the preview shows just the entered points until the next
        // move, and the callback can't alter m_poly through it.
        CPoly2D w(m_poly);
        Show(w);
        if (m_pfnMove) m_pfnMove(&w, m_pMoveData);
      }
      break;
    }
    default: break;
  }
}
