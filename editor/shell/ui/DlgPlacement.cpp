#include "editor/shell/ui/DlgPlacement.h"

#include <QEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <map>

#include "editor/shell/WindowRects.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {

// The frame the window manager gave a shown dialog; none while hidden or
// not framed yet. Asked of the window itself: the widget keeps the frame it
// saw at its last move, which can be from before the window was framed.
QMargins ShownFrame(const QWidget* w) {
  const QWindow* window = w->windowHandle();
  return w->isVisible() && window ? window->frameMargins() : QMargins();
}

// The frame a window gets before it is framed: the owner's, with at least
// a usual title bar and border.
QMargins ExpectedFrame(const QWidget* owner) {
  QMargins frame(4, 24, 4, 4);
  if (owner) {
    const QRect in = owner->geometry(), out = owner->frameGeometry();
    frame = QMargins(std::max(frame.left(), in.left() - out.left()), std::max(frame.top(), in.top() - out.top()),
                     std::max(frame.right(), out.right() - in.right()),
                     std::max(frame.bottom(), out.bottom() - in.bottom()));
  }
  return frame;
}

// The main window a window opens over: its parent's, else the active one,
// else the one shown.
const QMainWindow* OwnerMain(const QWidget* w) {
  const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : QApplication::activeWindow();
  if (!owner || owner == w)
    for (const QWidget* top : QApplication::topLevelWidgets())
      if (top != w && top->isVisible() && qobject_cast<const QMainWindow*>(top)) return qobject_cast<const QMainWindow*>(top);
  return owner == w ? nullptr : qobject_cast<const QMainWindow*>(owner);
}

QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

plat::Rect OuterRect(const QWidget* w) {
  const QRect r = FramePlace(w);
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The frame last measured on a shown dialog of each key: a dialog is placed
// before it is shown, when its own frame is not known yet.
std::map<std::string, QMargins>& KnownFrames() {
  static std::map<std::string, QMargins> frames;
  return frames;
}

void PlaceOuter(QWidget* dialog, const plat::Rect& r, const QMargins& frame) {
  dialog->setGeometry(r.left + frame.left(), r.top + frame.top(), r.right - r.left - frame.left() - frame.right(),
                      r.bottom - r.top - frame.top() - frame.bottom());
}

// Places the dialog once more when the frame it gets on the screen differs
// from the one it was placed with, or the window manager put it elsewhere;
// ends then, or when the dialog is hidden. A fitted dialog keeps the top-left
// corner only, at its size when shown, clear of its owner's bars.
class CFrameFollower : public QObject {
 public:
  CFrameFollower(QWidget* dialog, std::string key, plat::Rect outer, QMargins used, bool fit = false)
      : QObject(dialog), dialog_(dialog), key_(std::move(key)), outer_(outer), used_(used), fit_(fit) {
    // The last placement asked for holds: one asked before is dropped.
    for (QObject* o : dialog->findChildren<QObject*>(kName, Qt::FindDirectChildrenOnly))
      static_cast<CFrameFollower*>(o)->Finish();
    setObjectName(kName);
    dialog->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != dialog_) return false;
    switch (event->type()) {
      case QEvent::Hide:
        Finish();
        break;
      case QEvent::Show:
        if (fit_) Fit(used_);
        [[fallthrough]];
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowActivate:
      case QEvent::Paint: {
        const QMargins frame = ShownFrame(dialog_);
        if (frame.isNull()) break;
        KnownFrames()[key_] = frame;
        Finish();
        // Placed again when framed otherwise, or put elsewhere by the
        // window manager.
        if ((frame != used_ || dialog_->frameGeometry().topLeft() != QPoint(outer_.left, outer_.top)) &&
            !(dialog_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
          fit_ ? Fit(frame) : PlaceOuter(dialog_, outer_, frame);
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  static constexpr const char* kName = "kalveroFrameFollower";

  void Finish() {
    if (dialog_) dialog_->removeEventFilter(this);
    setObjectName(QString());
    deleteLater();
  }

  void Fit(const QMargins& frame) {
    const QRect r =
        KeepClearOfOwnerBars(dialog_, QRect(QPoint(outer_.left, outer_.top), dialog_->size().grownBy(frame)));
    outer_ = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    if (ShownFrame(dialog_).isNull())
      dialog_->move(r.topLeft());
    else
      PlaceOuter(dialog_, outer_, frame);
  }

  QPointer<QWidget> dialog_;
  std::string key_;
  plat::Rect outer_;
  QMargins used_;
  bool fit_;
};

// Moves the window's outer rectangle to r; a window not framed yet is
// placed again once it is.
void MoveOuter(QWidget* w, const QRect& r, const QMargins& frame) {
  w->move(r.topLeft());
  if (ShownFrame(w).isNull())
    new CFrameFollower(w, w->metaObject()->className(), {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()},
                       frame, true);
}

}  // namespace

void RestoreDlgPlacement(QWidget* dialog, const std::string& key, const plat::SettingsStore& store) {
  if (!dialog) return;
  if (!HasStoredPlacement(store, key)) {
    PlaceOverView(dialog);
    return;
  }
  const plat::Rect r = ReadDlgPlacement(store, key, OuterRect(dialog));
  PlaceFrame(dialog, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), key);
}

QRect FramePlace(const QWidget* window) {
  // Hidden (closing), the widget's own note of its frame is all there is.
  const QMargins frame = ShownFrame(window);
  return frame.isNull() ? window->frameGeometry() : window->geometry().marginsAdded(frame);
}

void PlaceFrame(QWidget* window, QRect rect, const std::string& key) {
  if (!window) return;
  plat::Rect r{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    r = KeepRectInside(r, {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
  }
  // The client area lies inside the window's own frame. Before the window
  // is framed, the frame last seen on a window of key stands for it, and
  // the window is placed again once it has its own.
  QMargins frame = ShownFrame(window);
  if (frame.isNull()) {
    const auto known = KnownFrames().find(key);
    if (known != KnownFrames().end()) frame = known->second;
    new CFrameFollower(window, key, r, frame);
  }
  PlaceOuter(window, r, frame);
}

namespace {

std::map<std::string, QRect>& RunPlaces() {
  static std::map<std::string, QRect> places;
  return places;
}

// Notes the window's place under its key whenever it is shown framed and
// moves or changes its size.
class CPlaceNoter : public QObject {
 public:
  CPlaceNoter(QWidget* window, std::string key) : QObject(window), window_(window), key_(std::move(key)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (watched == window_ && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show) &&
        !ShownFrame(window_).isNull() && !(window_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
      RunPlaces()[key_] = FramePlace(window_);
    return false;
  }

 private:
  QWidget* window_;
  std::string key_;
};

}  // namespace

void KeepPlaceForTheRun(QWidget* window, const std::string& key) {
  if (!window) return;
  const auto known = RunPlaces().find(key);
  if (known != RunPlaces().end())
    PlaceFrame(window, known->second, key);
  else
    PlaceOverView(window);
  new CPlaceNoter(window, key);
}

void SaveDlgPlacement(const QWidget* dialog, const std::string& key, plat::SettingsStore& store) {
  if (!dialog) return;
  if (const QMargins frame = ShownFrame(dialog); !frame.isNull()) KnownFrames()[key] = frame;
  WriteDlgPlacement(store, key, OuterRect(dialog));
}

void MoveClearOfOwnerBars(QWidget* window, QRect r) {
  const QMainWindow* main = OwnerMain(window);
  if (!main || !main->isVisible()) {
    window->move(r.topLeft());
    return;
  }
  QMargins frame = ShownFrame(window);
  const bool framed = !frame.isNull();
  if (!framed) frame = ExpectedFrame(main);
  MoveOuter(window, KeepClearOfOwnerBars(window, QRect(r.topLeft(), framed ? r.size() : r.size().grownBy(frame))),
            frame);
}

QRect KeepClearOfOwnerBars(const QWidget* window, QRect r) {
  const QMainWindow* main = OwnerMain(window);
  const QScreen* screen = main ? main->screen() : window->screen();
  if (!screen) return r;
  const QRect area = screen->availableGeometry();
  if (!main || !main->isVisible()) return r;
  const plat::Rect inside = KeepRectInside({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()},
                                           {area.left(), area.top(), area.left() + area.width(),
                                            area.top() + area.height()});
  r.moveTo(inside.left, inside.top);
  // The bars along the owner's top: what of it lies above its view.
  QRect bars;
  if (const QWidget* menu = main->menuWidget(); menu && menu->isVisible()) bars |= Global(menu);
  for (const QToolBar* bar : main->findChildren<QToolBar*>())
    if (bar->isVisible() && !bar->isFloating() && main->toolBarArea(bar) == Qt::TopToolBarArea) bars |= Global(bar);
  if (bars.isEmpty() || !r.intersects(bars)) return r;
  if (area.bottom() - bars.bottom() >= r.height()) r.moveTop(bars.bottom() + 1);
  return r;
}

bool PlaceOverView(QWidget* window) {
  if (!window) return false;
  const QMainWindow* main = OwnerMain(window);
  if (!main || !main->centralWidget()) return false;
  QMargins frame = ShownFrame(window);
  if (frame.isNull()) frame = ExpectedFrame(main);
  const QSize outer = window->size().grownBy(frame);
  const QRect r = KeepClearOfOwnerBars(window, QRect(Global(main->centralWidget()).topLeft(), outer));
  MoveOuter(window, r, frame);
  return true;
}

void PlaceToolWindow(QWidget* window, const plat::SettingsStore& store, const std::string& key, QPoint stored) {
  if (!window) return;
  if (!HasStoredPlacement(store, key) && PlaceOverView(window)) return;
  const QScreen* screen = QGuiApplication::screenAt(stored);
  if (!screen) screen = window->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QMargins frame = ShownFrame(window);
  if (frame.isNull()) frame = ExpectedFrame(OwnerMain(window));
  const QSize outer = window->size().grownBy(frame);
  const plat::Rect r = KeepRectInside({stored.x(), stored.y(), stored.x() + outer.width(), stored.y() + outer.height()},
                                      {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
  MoveOuter(window, QRect(r.left, r.top, outer.width(), outer.height()), frame);
}
