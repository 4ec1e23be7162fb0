/*
 * Runs a modal gauge on a copy of the view's client area and hands back an angle. Run takes the
 * copy, draws the gauge and waits in Exec, while OnViewEvent turns mouse and key input into
 * changes of m_dAngle and m_ptOffset. Drawing is XOR, so a second identical pass erases the first,
 * and m_bShown records which state the canvas is in. The gauge must therefore be erased before the
 * angle or offset changes.
 */
#include "editor/tools_tone/ui/FreeRotate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <charconv>
#include <cstdlib>

#include "editor/shell/ui/GetTextInput.h"
#include "editor/tools_tone/RotationGauge.h"
#include "editor/view/ui/PolyTracker.h"

namespace {

// The leading number of a text, 0 when there is none.
double LeadingNumber(const std::string& text) {
  const char* b = text.c_str();
  while (*b == ' ' || *b == '\t') ++b;
  // from_chars takes neither leading blanks nor a plus sign, so both are skipped by hand; "+12.5
  // deg" gives 12.5.
  if (*b == '+') ++b;
  double v = 0;
  const auto res = std::from_chars(b, text.c_str() + text.size(), v);
  return res.ec == std::errc() ? v : 0.0;
}

// Inverts the colour of every pixel of the line from a to b, the end point
// left out (so joined segments invert their joints once), clipped to the
// image. The alpha byte stays, so the picture stays opaque.
void XorLine(QImage& image, plat::Point a, plat::Point b) {
  const int w = image.width(), h = image.height();
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  // Bresenham with one error term for all directions: from (0,0) to (3,1) err starts at 3 - 1 = 2
  // and the pixels (0,0), (1,0) and (2,1) are inverted, while (3,1) is left out.
  int err = dx + dy, x = a.x, y = a.y;
  while (!(x == b.x && y == b.y)) {
    if (x >= 0 && y >= 0 && x < w && y < h) reinterpret_cast<QRgb*>(image.scanLine(y))[x] ^= 0x00FFFFFFu;
    // Both tests use the error from before this step, so x and y can advance together on a
    // diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

}  // namespace

CFreeRotate::CFreeRotate(IViewSurface& surface) : CInteraction(surface) {}

CFreeRotate::~CFreeRotate() = default;

void CFreeRotate::DrawGauge() {
  if (canvas_.isNull()) return;
  for (const gauge::Segment& s : gauge::Segments(m_rcClient, m_dAngle, m_ptOffset)) XorLine(canvas_, s.a, s.b);
  m_bShown = !m_bShown;
  Changed(canvas_.rect());
}

template <typename F>
void CFreeRotate::Change(F change) {
  if (m_bShown) DrawGauge();
  change();
  DrawGauge();
}

void CFreeRotate::ShowTitle() {
  SetCaption(QString::asprintf("%s   %.1f", m_strTitle.toUtf8().constData(), m_dAngle) + QChar(0xB0));
}

int CFreeRotate::Run() {
  if (!Begin()) return 0;
  QImage copy;
  if (!TakeClientCopy(copy)) {
    End();
    return 0;
  }
  ShowRightClickHint();
  m_rcClient = {0, 0, view_->width(), view_->height()};
  // Taken once, before ShowTitle appends an angle, so angles do not pile up in the caption and Run
  // can restore it.
  m_strTitle = Caption();
  m_bShown = false;
  m_bDragging = false;
  DrawGauge();
  const int result = Exec();
  // The typed and drawn paths have already erased the gauge; drawing it unconditionally would
  // bring it back.
  if (m_bShown) DrawGauge();
  SetCaption(m_strTitle);
  End();
  return result;
}

void CFreeRotate::ConfirmPosted() {
  const QPointF at(m_ptMouse);
  // The event is queued, so it is delivered after control has returned to an event loop; the queue
  // owns and deletes it.
  QCoreApplication::postEvent(view_, new QMouseEvent(QEvent::MouseButtonRelease, at, view_->mapToGlobal(at),
                                                     Qt::RightButton, Qt::NoButton, Qt::NoModifier));
  Finish(1);
}

void CFreeRotate::OnTypedAngle() {
  CGetTextInput dlg(475, view_->window());
  dlg.text = QString::asprintf("%.2f", m_dAngle).toStdString();
  int answer;
  {
    DialogScope scope(*this);
    answer = dlg.exec();
  }
  if (answer != QDialog::Accepted) return;
  const double typed = LeadingNumber(dlg.text);
  // Zero, which also stands for unreadable text, confirms nothing: the gauge goes back to 0 and
  // the run continues.
  if (typed != 0) {
    if (m_bShown) DrawGauge();
    m_dAngle = typed;
    ConfirmPosted();
    return;
  }
  Change([this] { m_dAngle = 0; });
}

void CFreeRotate::OnLine() {
  // Erased before the tracker runs; the angle is changed below while the gauge is still gone, so
  // Change is not needed.
  if (m_bShown) DrawGauge();
  CPolyTracker line(surface_);
  line.m_nMaxPoints = 2;
  const plat::Point start = ToPoint(m_ptMouse);
  int ok;
  {
    NestedScope nested(*this);
    ok = line.Track(&start, nullptr);
  }
  if (ok && line.m_poly.GetSize() >= 2) {
    m_dAngle = gauge::AngleFromLine(line.m_poly[0], line.m_poly[1]);
    ConfirmPosted();
    return;
  }
  // Fewer than two points: as if L had not been pressed.
  DrawGauge();
}

void CFreeRotate::OnViewEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: {
      switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Escape: Finish(0); break;
        case Qt::Key_Tab: OnTypedAngle(); break;
        case Qt::Key_L: OnLine(); break;
        case Qt::Key_PageUp: Change([this] { m_dAngle = gauge::Wrap(m_dAngle + 1); }), ShowTitle(); break;
        case Qt::Key_PageDown: Change([this] { m_dAngle = gauge::Wrap(m_dAngle - 1); }), ShowTitle(); break;
        case Qt::Key_Up: Change([this] { m_dAngle = gauge::Wrap(m_dAngle + 0.1); }), ShowTitle(); break;
        case Qt::Key_Down: Change([this] { m_dAngle = gauge::Wrap(m_dAngle - 0.1); }), ShowTitle(); break;
        default: break;
      }
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) {
        m_ptMouse = me->position().toPoint();
        m_bDragging = true;
      } else if (me->button() == Qt::RightButton) {
        Finish(1);
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) m_bDragging = false;
      break;
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      ReportPosition(me->position().toPoint());
      // Both points are kept up to date without a drag too, since OnLine and ConfirmPosted use the
      // last mouse position.
      m_ptPrevious = m_ptMouse;
      m_ptMouse = me->position().toPoint();
      if (!m_bDragging) break;
      const plat::Point prev = ToPoint(m_ptPrevious), now = ToPoint(m_ptMouse);
      if (me->modifiers() & Qt::ControlModifier) {
        Change([&] { m_ptOffset = gauge::MoveOffset(m_ptOffset, prev, now); });
      } else {
        Change([&] { m_dAngle = gauge::DragAngle(m_dAngle, prev, now, m_rcClient); });
        ShowTitle();
      }
      break;
    }
    default: break;
  }
}
