#pragma once
// The window manager's view of the program's windows on X: its stacking of
// the clients (_NET_CLIENT_LIST_STACKING, bottom first) and each window's
// WM_TRANSIENT_FOR. For tests that run under a window manager.
#include <QApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace wmstack {

inline xcb_connection_t* X() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

inline xcb_window_t Id(const QWidget& w) { return xcb_window_t(w.winId()); }
inline xcb_window_t Id() { return 0; }

inline xcb_atom_t Atom(const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(X(), xcb_intern_atom(X(), 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : 0;
  std::free(r);
  return atom;
}

inline std::vector<xcb_window_t> WindowsOf(xcb_window_t on, xcb_atom_t property) {
  std::vector<xcb_window_t> out;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(X(), xcb_get_property(X(), 0, on, property, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (r && r->format == 32) {
    const auto* w = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    out.assign(w, w + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return out;
}

inline xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(X())).data->root; }

// The window manager's stacking of its clients, bottom first.
inline std::vector<xcb_window_t> Stacking() { return WindowsOf(Root(), Atom("_NET_CLIENT_LIST_STACKING")); }

inline xcb_window_t TransientFor(const QWidget& w) {
  const std::vector<xcb_window_t> to = WindowsOf(Id(w), XCB_ATOM_WM_TRANSIENT_FOR);
  return to.empty() ? 0 : to.front();
}

inline int Place(xcb_window_t w) {
  const std::vector<xcb_window_t> s = Stacking();
  const auto it = std::find(s.begin(), s.end(), w);
  return it == s.end() ? -1 : int(it - s.begin());
}

// upper is stacked above lower.
inline bool Above(const QWidget& upper, const QWidget& lower) {
  const int u = Place(Id(upper)), l = Place(Id(lower));
  return u >= 0 && l >= 0 && u > l;
}

inline bool Topmost(const QWidget& w) {
  const std::vector<xcb_window_t> s = Stacking();
  return !s.empty() && s.back() == Id(w);
}

}  // namespace wmstack
