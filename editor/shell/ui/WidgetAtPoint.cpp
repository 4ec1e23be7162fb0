/*
 * Finds the program's highest window, either at a screen point or overall. Both public functions
 * collect candidates from the top-level widgets and leave the choice to Highest(), which asks the
 * X server for the stacking or falls back on activation and creation order. Each X query waits for
 * a reply, so the root's list of children is fetched once per search and shared between the
 * candidates.
 */
#include "editor/shell/ui/WidgetAtPoint.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

bool ShownAt(const QWidget* w, const QPoint& global, const QWidget* skip) {
  if (skip && (w == skip || skip->isAncestorOf(w))) return false;
  // isVisible() stays true for a minimised window, hence the separate test.
  if (!w->isVisible() || w->isMinimized() || !w->windowHandle() || !w->windowHandle()->isVisible()) return false;
  if ((w->windowFlags() & Qt::WindowTransparentForInput) || w->testAttribute(Qt::WA_TransparentForMouseEvents))
    return false;
  // geometry() leaves out the window manager's frame, so a point on the title bar does not count.
  return w->geometry().contains(global);
}

xcb_connection_t* XConnection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

struct XTree {
  bool ok = false;
  xcb_window_t root = 0, parent = 0;
  std::vector<xcb_window_t> children;  // bottom first
};

XTree QueryTree(xcb_connection_t* c, xcb_window_t w) {
  XTree t;
  xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
  if (!r) return t;
  t.ok = true;
  t.root = r->root;
  t.parent = r->parent;
  const xcb_window_t* children = xcb_query_tree_children(r);
  // The child list lies inside the reply, so it is copied before the reply is freed.
  t.children.assign(children, children + xcb_query_tree_children_length(r));
  std::free(r);
  return t;
}

bool Viewable(xcb_connection_t* c, xcb_window_t w) {
  xcb_get_window_attributes_reply_t* r =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  // A failed request gives a null reply, which counts as not viewable.
  const bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(r);
  return viewable;
}

// The place of the window's frame (its ancestor below the root) among the
// root's children, higher above; -1 when the window is not viewable (a
// minimised window is unmapped) or not found.
int XStackPlace(xcb_connection_t* c, xcb_window_t w, XTree& rootTree) {
  if (!Viewable(c, w)) return -1;
  XTree t = QueryTree(c, w);
  xcb_window_t top = w;
  // Window managers usually put a window inside a frame of their own, and only the frame is among
  // the root's children. With w in frame F below the root, the first pass sets top to F, whose
  // parent is the root, and the loop stops. A window without a frame stops at once with top = w.
  while (t.ok && t.parent && t.parent != t.root) {
    top = t.parent;
    t = QueryTree(c, top);
  }
  if (!t.ok) return -1;
  // Filled by the first viewable candidate and reused for the rest, so their places come from the
  // same list.
  if (!rootTree.ok) rootTree = QueryTree(c, t.root);
  const auto it = std::find(rootTree.children.begin(), rootTree.children.end(), top);
  return it == rootTree.children.end() ? -1 : int(it - rootTree.children.begin());
}

}  // namespace

namespace {

// The highest of the shown windows, by the X server's stacking where there
// is one.
QWidget* Highest(const std::vector<QWidget*>& shown) {
  if (shown.empty()) return nullptr;
  QWidget* top = nullptr;
  if (xcb_connection_t* c = XConnection()) {
    XTree rootTree;
    int best = -1;
    for (QWidget* w : shown) {
      const int place = XStackPlace(c, xcb_window_t(w->windowHandle()->winId()), rootTree);
      // Starting from -1 with a strict comparison, a window without a place never wins; if none
      // has one, the result is null.
      if (place > best) best = place, top = w;
    }
    return top;
  }
  // No stacking to ask: the active window, else the one made last.
  const QWindowList made = QGuiApplication::topLevelWindows();
  auto order = [&](QWidget* w) {
    // Indexes run from -1 (not listed) to size - 1, so size puts the active window above the rest:
    // with three windows, 3 beats 0 to 2.
    if (w == QApplication::activeWindow()) return int(made.size());
    return int(made.indexOf(w->windowHandle()));
  };
  return *std::max_element(shown.begin(), shown.end(), [&](QWidget* a, QWidget* b) { return order(a) < order(b); });
}

}  // namespace

QWidget* WidgetAtScreenPoint(const QPoint& global, const QWidget* skip) {
  std::vector<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (ShownAt(w, global, skip)) shown.push_back(w);
  QWidget* top = Highest(shown);
  if (!top) return nullptr;
  QWidget* child = top->childAt(top->mapFromGlobal(global));
  return child ? child : top;
}

QWidget* TopmostShownWindow() {
  std::vector<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) continue;
    if (!w->isVisible() || w->isMinimized() || !w->windowHandle() || !w->windowHandle()->isVisible()) continue;
    shown.push_back(w);
  }
  return Highest(shown);
}
