/*
 * Turns Qt events into ViewEvents, hands them to the router and carries out what the router calls
 * back for. Handle is the way in: its result tells the caller whether the event still needs other
 * handling. The callbacks act through widget_ and its document: they pan, zoom, start a drag or
 * open the full screen, and panning also brings the scroll bars and viewport up to date. The
 * middle button's calls go on to glass_.
 */
#include "editor/view/ui/ViewInput.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/shell/ui/DibDataSource.h"
#include "editor/view/ui/ViewFrame.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/view/ui/ChildViewWidget.h"

namespace {

ViewEvent FromMouse(const QMouseEvent* m, ViewEventKind kind) {
  ViewEvent e;
  e.kind = kind;
  const QPoint p = m->position().toPoint(), g = m->globalPosition().toPoint();
  e.pos = {p.x(), p.y()};
  e.screen = {g.x(), g.y()};
  e.ctrl = m->modifiers() & Qt::ControlModifier;
  e.shift = m->modifiers() & Qt::ShiftModifier;
  return e;
}

// False leaves the event untaken. The side buttons act on the press, so their release returns
// false although kind is set. A middle double click counts as a press, since Qt sends it in place
// of the second press.
bool ButtonKind(Qt::MouseButton b, QEvent::Type t, ViewEventKind* kind) {
  const bool press = t == QEvent::MouseButtonPress, dbl = t == QEvent::MouseButtonDblClick;
  switch (b) {
    case Qt::LeftButton:
      *kind = dbl ? ViewEventKind::LButtonDblClk : press ? ViewEventKind::LButtonDown : ViewEventKind::LButtonUp;
      return true;
    case Qt::RightButton:
      *kind = dbl ? ViewEventKind::RButtonDblClk : press ? ViewEventKind::RButtonDown : ViewEventKind::RButtonUp;
      return true;
    case Qt::MiddleButton:
      *kind = press || dbl ? ViewEventKind::MButtonDown : ViewEventKind::MButtonUp;
      return true;
    case Qt::BackButton:
      *kind = ViewEventKind::XButton1;
      return press || dbl;
    case Qt::ForwardButton:
      *kind = ViewEventKind::XButton2;
      return press || dbl;
    default: return false;
  }
}

}  // namespace

// router_ receives *this before glass_ is built, so its constructor must not call back into the
// middle button methods.
CViewInput::CViewInput(CChildViewWidget& widget)
    : widget_(widget), router_(widget.Document(), *this), glass_(widget) {}

bool CViewInput::Handle(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(event);
      ViewEventKind kind;
      if (!ButtonKind(m->button(), event->type(), &kind)) return false;
      // Key events go to the focused widget, so a left press fetches the focus.
      if (kind == ViewEventKind::LButtonDown) widget_.setFocus();
      const ViewRoute route = router_.Route(FromMouse(m, kind));
      return route != ViewRoute::Default;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(event);
      // The document learns the position first, so it is current while the router runs.
      widget_.Document().SetMousePos({int(m->position().x()), int(m->position().y())});
      router_.Route(FromMouse(m, ViewEventKind::MouseMove));
      return true;
    }
    case QEvent::Wheel: {
      auto* w = static_cast<QWheelEvent*>(event);
      ViewEvent e;
      e.kind = ViewEventKind::Wheel;
      const QPoint p = w->position().toPoint();
      e.pos = {p.x(), p.y()};
      e.delta = w->angleDelta().y();
      e.ctrl = w->modifiers() & Qt::ControlModifier;
      widget_.Document().SetMousePos(e.pos);
      router_.Route(e);
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(event);
      ViewEvent e;
      e.kind = event->type() == QEvent::KeyPress ? ViewEventKind::KeyDown : ViewEventKind::KeyUp;
      e.key = k->key();
      e.ctrl = k->modifiers() & Qt::ControlModifier;
      e.shift = k->modifiers() & Qt::ShiftModifier;
      return router_.Route(e) != ViewRoute::Default;
    }
    case QEvent::FocusOut: {
      ViewEvent e;
      e.kind = ViewEventKind::FocusLost;
      router_.Route(e);
      // Not taken, so that the usual focus handling can still follow.
      return false;
    }
    default: return false;
  }
}

IViewSurface* CViewInput::Surface() { return &widget_; }

void CViewInput::StartPanning(plat::Point pos) { widget_.Document().m_Geom.PanStart(pos); }

void CViewInput::PanImage(plat::Point pos) {
  CChildView& doc = widget_.Document();
  if (doc.m_Geom.PanMove(pos)) {
    doc.m_Geom.Layout();
    widget_.SyncScrollBars();
    widget_.viewport()->update();
  }
}

void CViewInput::EndPanning() { widget_.Document().m_Geom.PanEnd(); }

void CViewInput::StartDragOut() {
  CChildView& doc = widget_.Document();
  std::unique_ptr<QMimeData> data = CreateDibDataSource(doc.m_Image);
  if (!data) return;
  auto* drag = new QDrag(&widget_);
  drag->setMimeData(data.release());
  // exec() returns only when the drag has ended, and events can arrive meanwhile; the flag marks
  // that time. The drag owns the released data.
  widget_.m_bDragging = true;
  drag->exec(Qt::CopyAction);
  widget_.m_bDragging = false;
}

void CViewInput::WheelZoom(int delta) {
  CChildView& doc = widget_.Document();
  if (!doc.HasImage()) return;
  // A wheel step gives up fit to screen, and the setting is not restored here.
  doc.Settings().FitScreen = 0;
  doc.SetZoom(WheelZoomTarget(doc.m_Zoom, delta));
}

void CViewInput::OpenFullScreen(bool ctrl) {
  CChildView& doc = widget_.Document();
  if (!widget_.fullScreen || !doc.HasImage()) return;
  if (!ctrl) {
    widget_.fullScreen->Show(doc.m_Image);
    return;
  }
  // With Ctrl a colourless copy.
  CDib grey(doc.m_Image);
  if (!grey.Adr()) return;
  // Row padding counted in BPL() is not touched; only the pixels' own bytes are walked.
  const int rowBytes = grey.Width() * 3;
  for (int y = 0; y < grey.Lines(); ++y) {
    uint8_t* p = grey.Adr() + size_t(y) * grey.BPL();
    for (int x = 0; x < rowBytes; x += 3) {
      // The weights for blue, green and red add up to 65536, so the shift divides by their sum and
      // white stays 255. Blue 10, green 200, red 100 give 9771390 >> 16 = 149.
      const uint8_t v = uint8_t((p[x] * 7209 + p[x + 1] * 38666 + p[x + 2] * 19661) >> 16);
      p[x] = p[x + 1] = p[x + 2] = v;
    }
  }
  widget_.fullScreen->Show(grey);
}

void CViewInput::UpdateCursorPane(plat::Point) { UpdateStatusBar(STATUS_PIXEL, 0); }

void CViewInput::UpdateAllStatusPanes() { UpdateStatusBar(STATUS_ALL, 0); }

void CViewInput::PostKeyToFileList(int key) {
  CComputerList* list = GetComputerList();
  if (!list || !list->List()) return;
  // postEvent takes ownership and delivers later, so the event must be on the heap; no key release
  // is sent after it.
  QApplication::postEvent(list->List(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

void CViewInput::ReleaseCapture() {
  // Another widget's grab is left alone.
  if (QWidget::mouseGrabber() == widget_.viewport()) widget_.viewport()->releaseMouse();
}

void CViewInput::UpdateCursor() { widget_.UpdateCursor(); }

void CViewInput::ShowContextMenu(const ViewEvent& e) {
  if (contextMenu) contextMenu(e);
}

void CViewInput::Undo() { widget_.Document().Undo(); }
void CViewInput::Redo() { widget_.Document().Redo(); }
