/*
 * Routes a widget's events to the CSubClass registered for it: the filter looks the widget up in a
 * shared map and calls WndProc, whose result tells Qt whether to stop there. SubClass sets up map
 * entry and filter together, and Release takes both away.
 */
#include "imagelib/ui/SubClass.h"

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QWidget>

#include "platform/WindowHandle.h"

class CSubClassFilter : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* e) override;
};

namespace {
QHash<QWidget*, CSubClass*>& Map() {
  static QHash<QWidget*, CSubClass*> map;
  return map;
}
}  // namespace

bool CSubClassFilter::eventFilter(QObject* obj, QEvent* e) {
  if (!obj->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(obj);
  CSubClass* s = Map().value(w);
  return s ? s->WndProc(w, e) : false;
}

CSubClass::CSubClass(plat::HWnd wnd) {
  if (wnd) SubClass(wnd);
}

CSubClass::~CSubClass() { Release(); }

int CSubClass::SubClass(plat::HWnd wnd) {
  if (m_pWnd || !wnd) return 0;
  QWidget* w = plat::ToWidget(wnd);
  if (!w || Map().contains(w)) return 0;
  Map().insert(w, this);
  m_pWnd = w;
  m_pFilter = new CSubClassFilter;
  w->installEventFilter(m_pFilter);
  // With the filter as context, deleting it in Release also drops this connection and its captured
  // pointer.
  QObject::connect(w, &QObject::destroyed, m_pFilter, [this] {
    Map().remove(m_pWnd);
    m_pWnd = nullptr;
  });
  return 1;
}

bool CSubClass::WndProc(QWidget* wnd, QEvent* e) {
  // A direct call to event() bypasses event filters, so WndProc isn't entered again.
  static_cast<QObject*>(wnd)->event(e);
  return e->isAccepted();
}

void CSubClass::Release() {
  if (m_pWnd) {
    Map().remove(m_pWnd);
    m_pWnd->removeEventFilter(m_pFilter);
    m_pWnd = nullptr;
  }
  delete m_pFilter;
  m_pFilter = nullptr;
}
