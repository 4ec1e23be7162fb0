#pragma once
// Replaces one widget's event handling by a virtual method: WndProc sees every
// event of the widget first; the default hands it to the widget. One
// process-wide map from widget to object. Not copyable: the hook belongs to
// exactly one object. User-interface thread only.
#include "platform/DrawContext.h"

class QEvent;
class QWidget;
class CSubClassFilter;

class CSubClass {
 public:
  explicit CSubClass(plat::HWnd wnd = nullptr);
  virtual ~CSubClass();
  CSubClass(const CSubClass&) = delete;
  CSubClass& operator=(const CSubClass&) = delete;

  // 0 when this object subclasses a widget already, the handle is null or
  // names no widget, or the widget is subclassed by another object.
  int SubClass(plat::HWnd wnd);
  // True when handled; the default passes the event to the widget.
  virtual bool WndProc(QWidget* wnd, QEvent* e);

  QWidget* Widget() const { return m_pWnd; }

 private:
  friend class CSubClassFilter;
  void Release();
  QWidget* m_pWnd = nullptr;
  CSubClassFilter* m_pFilter = nullptr;
};
