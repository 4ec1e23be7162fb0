#include "imagelib/ui/FastViewAbort.h"

#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "platform/WindowHandle.h"

namespace {

thread_local bool t_Pumping = false;

bool IsInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      return true;
    default:
      return false;
  }
}

bool IsAbortEvent(const QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    switch (static_cast<const QKeyEvent*>(e)->key()) {
      case Qt::Key_Escape:
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Delete:
      case Qt::Key_Home:
      case Qt::Key_End:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        return true;
      default:
        return false;
    }
  }
  if (e->type() == QEvent::MouseButtonPress) {
    const Qt::MouseButton b = static_cast<const QMouseEvent*>(e)->button();
    return b == Qt::LeftButton || b == Qt::RightButton;
  }
  return false;
}

class Filter : public QObject {
 public:
  explicit Filter(QWidget* view) : m_View(view) {}

  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (!m_Active || !IsInput(e->type())) return false;
    // Window-level input reaches the widgets through a second dispatch,
    // which is where it is judged.
    if (!receiver->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(receiver);
    if (m_Aborted) {
      m_Later.push_back({w, std::unique_ptr<QEvent>(e->clone())});
      return true;
    }
    if (m_View && (w == m_View || m_View->isAncestorOf(w)) && IsAbortEvent(e)) {
      m_Aborted = true;
      m_Later.push_back({w, std::unique_ptr<QEvent>(e->clone())});
    }
    return true;
  }

  struct Held {
    QPointer<QWidget> to;
    std::unique_ptr<QEvent> event;
  };
  QPointer<QWidget> m_View;
  bool m_Active = false;
  bool m_Aborted = false;
  std::vector<Held> m_Later;
};

}  // namespace

struct CFastViewAbort::Impl {
  std::unique_ptr<Filter> filter;
};

CFastViewAbort::CFastViewAbort(plat::HWnd wnd) : d(std::make_unique<Impl>()) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  d->filter = std::make_unique<Filter>(plat::ToWidget(wnd));
  app->installEventFilter(d->filter.get());
}

CFastViewAbort::~CFastViewAbort() {
  if (d->filter && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(d->filter.get());
}

bool CFastViewAbort::Pump() {
  Filter* f = d->filter.get();
  if (!f || t_Pumping) return f && f->m_Aborted;
  t_Pumping = true;
  f->m_Active = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  f->m_Active = false;
  t_Pumping = false;
  return f->m_Aborted;
}

void CFastViewAbort::Deliver() {
  Filter* f = d->filter.get();
  if (!f) return;
  for (auto& held : f->m_Later)
    if (held.to) QCoreApplication::postEvent(held.to, held.event.release());
  f->m_Later.clear();
}

bool CFastViewAbort::Pumping() { return t_Pumping; }
