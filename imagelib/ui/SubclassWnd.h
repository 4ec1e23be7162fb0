#pragma once
// Chained hooks on an existing widget's events: any number of objects hook
// one widget, the newest sees an event first, and each passes it on with the
// default WindowProc (the next older hook, or for the oldest the widget's own
// handling). One process-wide map leads from a widget to its newest hook.
// When the widget is destroyed every hook of it is removed. User-interface
// thread only.
#include <QEvent>

#include "platform/DrawContext.h"

class QWidget;

class CSubclassWnd {
 public:
  CSubclassWnd();
  virtual ~CSubclassWnd();  // unhooks
  CSubclassWnd(const CSubclassWnd&) = delete;
  CSubclassWnd& operator=(const CSubclassWnd&) = delete;

  // Makes this object the newest hook of the widget (leaving a widget hooked
  // before); nullptr unhooks. 0 for a handle that names no live widget.
  int HookWindow(plat::HWnd wnd);
  int IsHooked() const { return m_pWnd != nullptr; }
  // True when the event was handled (it then goes no further). The default
  // passes it to the next older hook, the oldest to the widget itself.
  virtual bool WindowProc(QEvent* e);
  // The default handling of the event being handled now.
  bool Default();

  QWidget* Widget() const { return m_pWnd; }

 private:
  friend class CSubclassHookFilter;
  QWidget* m_pWnd = nullptr;
  CSubclassWnd* m_pNext = nullptr;
};
