/*
 * Lets the user pull one line across the view and leaves its ends in m_ptStart and m_ptEnd.
 * Track() keeps a clean copy of the picture in m_dibSave and blocks while OnViewEvent() follows
 * the mouse. Each move repairs the canvas from that copy and draws the line anew, so the copy
 * itself must never be drawn on.
 */
#include "editor/view/ui/LineTracker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "imagelib/ops/Vect.h"

namespace {

// The dotted black pen on the default white background.
void UseDottedPen(QPainter& p) {
  QPen pen(Qt::black, 0, Qt::DotLine);
  pen.setCosmetic(true);
  p.setPen(pen);
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Qt::white);
}

}  // namespace

CLineTracker::CLineTracker(IViewSurface& surface) : CInteraction(surface) {}

int CLineTracker::Track(const plat::Point* start) {
  if (!Begin()) return 0;
  if (!TakeClientCopy(m_dibSave)) {
    End();
    return 0;
  }
  // Only a starting value: the first left press overwrites both points.
  m_ptStart = m_ptEnd = start ? *start : plat::Point{0, 0};
  m_bStarted = false;
  view_->setCursor(Qt::CrossCursor);
  const int result = Exec();
  m_dibSave = QImage();
  End();
  return result;
}

QRect CLineTracker::LineArea() const {
  const QRect r = QRect(ToQPoint(m_ptStart), ToQPoint(m_ptEnd)).normalized();
  // The margin matches the end bars, which reach 10 pixels out from the line.
  return r.adjusted(-10, -10, 10, 10);
}

void CLineTracker::DrawLine() {
  QPainter p(&canvas_);
  UseDottedPen(p);
  p.drawLine(ToQPoint(m_ptStart), ToQPoint(m_ptEnd));
  CVect u(m_ptEnd.x - m_ptStart.x, m_ptEnd.y - m_ptStart.y);
  u.Unit();
  // A line of no length has no direction; with a zero vector the bars shrink to the point itself.
  if (m_ptEnd == m_ptStart) u = CVect(0, 0);
  for (plat::Point e : {m_ptStart, m_ptEnd}) {
    for (double turn : {90.0, 270.0}) {
      CVect v(u);
      v.Rotate(CVect::Rad(turn));
      // For a line from (0, 0) to (100, 0) the unit vector is (1, 0), so the bars at the start run
      // to (0, 10) and (0, -10).
      const QPoint to(int(std::lround(e.x + 10 * v.x)), int(std::lround(e.y + 10 * v.y)));
      p.drawLine(ToQPoint(e), to);
    }
  }
}

void CLineTracker::OnViewEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove: {
      const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
      view_->setCursor(Qt::CrossCursor);
      ReportPosition(p);
      if (!m_bStarted) break;
      const QRect old = LineArea();
      m_ptEnd = ToPoint(p);
      // Must come before DrawLine(), as it would wipe out the new line otherwise.
      RestoreFrom(m_dibSave, old.united(LineArea()));
      DrawLine();
      Changed(LineArea());
      if (m_pfnMove) m_pfnMove(&m_ptStart, &m_ptEnd, m_pMoveData);
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() != Qt::LeftButton) break;
      const plat::Point p = ToPoint(me->position().toPoint());
      if (!m_bStarted) {
        m_ptStart = m_ptEnd = p;
        m_bStarted = true;
      } else {
        m_ptEnd = p;
        Finish(m_ptEnd == m_ptStart ? 0 : 1);
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      // A drag ends the line where the button comes up; a click (the
      // button up where it went down) waits for the second click.
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() != Qt::LeftButton || !m_bStarted) break;
      const QPoint p = me->position().toPoint();
      // With a drag distance of 10, a press at (100, 100) let go at (104, 103) measures 7 and
      // counts as a click.
      if ((p - ToQPoint(m_ptStart)).manhattanLength() < QApplication::startDragDistance()) break;
      m_ptEnd = ToPoint(p);
      Finish(1);
      break;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) Finish(0);
      break;
    default: break;
  }
}
