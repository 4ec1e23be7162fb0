/*
 * Keeps a linked chain of hook objects for each hooked widget, headed by one event filter that a
 * map finds by widget. An event enters at the newest hook's WindowProc and follows the m_pNext
 * links down to the widget's own handling, as long as the overrides pass it on. HookWindow unlinks
 * the object from its old chain before it pushes it on the new one, and the filter goes when its
 * chain is empty.
 */
#include "imagelib/ui/SubclassWnd.h"

#include <QHash>
#include <QObject>
#include <QWidget>

#include "platform/WindowHandle.h"

// One filter per hooked widget: the shared hook procedure.
class CSubclassHookFilter : public QObject {
 public:
  explicit CSubclassHookFilter(QWidget* w) : m_Widget(w) {}
  bool eventFilter(QObject* obj, QEvent* e) override;
  // The widget's own handling; true with the event's accepted flag left as
  // the widget set it, so unhandled input still goes to the parents.
  static bool CallOwn(QWidget* w, QEvent* e) {
    static_cast<QObject*>(w)->event(e);
    return e->isAccepted();
  }
  // The widget is being destroyed: every hook leaves it.
  static void RemoveAll(QWidget* w);
  QWidget* m_Widget;
  CSubclassWnd* m_Newest = nullptr;
};

namespace {

QHash<QWidget*, CSubclassHookFilter*>& Map() {
  static QHash<QWidget*, CSubclassHookFilter*> map;
  return map;
}

// Lets Default() find the event without a parameter; null outside a dispatch.
QEvent* g_Current = nullptr;

}  // namespace

void CSubclassHookFilter::RemoveAll(QWidget* w) {
  // Finds nothing when the last hook left earlier, because the destroyed connection outlasts the
  // filter.
  CSubclassHookFilter* f = Map().take(w);
  if (!f) return;
  for (CSubclassWnd* h = f->m_Newest; h;) {
    CSubclassWnd* next = h->m_pNext;
    h->m_pWnd = nullptr;
    h->m_pNext = nullptr;
    h = next;
  }
  delete f;
}

bool CSubclassHookFilter::eventFilter(QObject* obj, QEvent* e) {
  if (obj != m_Widget || !m_Newest) return false;
  // Handling one event can dispatch another inside it, so the outer one is put back afterwards.
  QEvent* saved = g_Current;
  g_Current = e;
  const bool handled = m_Newest->WindowProc(e);
  g_Current = saved;
  return handled;
}

CSubclassWnd::CSubclassWnd() = default;

CSubclassWnd::~CSubclassWnd() { HookWindow(nullptr); }

int CSubclassWnd::HookWindow(plat::HWnd wnd) {
  if (m_pWnd) {
    CSubclassHookFilter* f = Map().value(m_pWnd);
    if (f) {
      if (f->m_Newest == this) {
        f->m_Newest = m_pNext;
      } else {
        for (CSubclassWnd* h = f->m_Newest; h; h = h->m_pNext)
          if (h->m_pNext == this) {
            // In a chain C, B, A, removing B makes C point to A.
            h->m_pNext = m_pNext;
            break;
          }
      }
      if (!f->m_Newest) {
        m_pWnd->removeEventFilter(f);
        Map().remove(m_pWnd);
        delete f;
      }
    }
    m_pWnd = nullptr;
    m_pNext = nullptr;
  }
  if (!wnd) return 1;
  QWidget* w = plat::ToWidget(wnd);
  if (!w) return 0;
  CSubclassHookFilter*& f = Map()[w];
  if (!f) {
    f = new CSubclassHookFilter(w);
    w->installEventFilter(f);
    QObject::connect(w, &QObject::destroyed, [w] { CSubclassHookFilter::RemoveAll(w); });
  }
  m_pNext = f->m_Newest;
  f->m_Newest = this;
  m_pWnd = w;
  return 1;
}

bool CSubclassWnd::WindowProc(QEvent* e) {
  if (m_pNext) return m_pNext->WindowProc(e);
  return m_pWnd ? CSubclassHookFilter::CallOwn(m_pWnd, e) : false;
}

// The qualified call skips overrides; a virtual one would re-enter the override that called
// Default().
bool CSubclassWnd::Default() { return g_Current ? CSubclassWnd::WindowProc(g_Current) : false; }
