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

plat::Rect ToPlat(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect ToQt(const plat::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

plat::Rect OuterRect(const QWidget* w) { return ToPlat(FramePlace(w)); }

// The main window whose bars a window keeps clear of: the one its owners
// lead to, else the one shown.
const QMainWindow* BarsMain(const QWidget* w) {
  for (const QWidget* owner = w->parentWidget(); owner; owner = owner->window()->parentWidget())
    if (auto* main = qobject_cast<const QMainWindow*>(owner->window())) return main;
  if (const QMainWindow* main = OwnerMain(w)) return main;
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (top != w && top->isVisible())
      if (auto* main = qobject_cast<const QMainWindow*>(top)) return main;
  return nullptr;
}

// True when other belongs to window (window is among its owners).
bool OwnedBy(const QWidget* other, const QWidget* window) {
  for (const QWidget* owner = other->parentWidget(); owner; owner = owner->window()->parentWidget())
    if (owner->window() == window) return true;
  return false;
}

// The program's other windows in sight (outer rectangles): main windows
// and windows that fill the screen are the work a window opens over.
std::vector<plat::Rect> OtherWindows(const QWidget* window, const QWidget* over) {
  std::vector<plat::Rect> out;
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = top->windowType();
    if (top == window || top == over || !top->isVisible() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) ||
        top->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen) ||
        qobject_cast<const QMainWindow*>(top) || top->testAttribute(Qt::WA_DontShowOnScreen) || OwnedBy(top, window))
      continue;
    out.push_back(ToPlat(FramePlace(top)));
  }
  return out;
}

constexpr char kClicksIntoPicture[] = "kalveroClicksIntoPicture";
// Set on a window once the rule placed it.
constexpr char kPlaced[] = "kalveroPlaced";

std::function<QRect()>& PictureSource() {
  static std::function<QRect()> source;
  return source;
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
// ends then, or when the dialog is hidden. A fitted dialog is placed from
// the place it wanted (outer) by OpenPlace again, at its size when shown.
class CFrameFollower : public QObject {
 public:
  CFrameFollower(QWidget* dialog, std::string key, plat::Rect outer, QMargins used, bool fit = false)
      : QObject(dialog), dialog_(dialog), key_(std::move(key)), wanted_(outer), outer_(outer), used_(used), fit_(fit) {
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
    const QRect r = OpenPlace(dialog_, QRect(QPoint(wanted_.left, wanted_.top), dialog_->size().grownBy(frame)));
    outer_ = ToPlat(r);
    if (ShownFrame(dialog_).isNull())
      dialog_->move(r.topLeft());
    else
      PlaceOuter(dialog_, outer_, frame);
  }

  QPointer<QWidget> dialog_;
  std::string key_;
  plat::Rect wanted_, outer_;
  QMargins used_;
  bool fit_;
};

// Moves the window's outer rectangle to OpenPlace of wanted; a window not
// framed yet is placed again once it is.
void MoveOuter(QWidget* w, QRect wanted, const QMargins& frame) {
  const QRect r = OpenPlace(w, wanted);
  w->setProperty(kPlaced, true);
  w->move(r.topLeft());
  if (ShownFrame(w).isNull()) new CFrameFollower(w, w->metaObject()->className(), ToPlat(wanted), frame, true);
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
  const plat::Rect r = ToPlat(OpenPlace(window, rect));
  window->setProperty(kPlaced, true);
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
  if (!window) return;
  QMargins frame = ShownFrame(window);
  const bool framed = !frame.isNull();
  // Without a main window shown, no frame is taken for granted.
  const QMainWindow* main = BarsMain(window);
  if (!framed && main && main->isVisible()) frame = ExpectedFrame(main);
  MoveOuter(window, QRect(r.topLeft(), framed ? r.size() : r.size().grownBy(frame)), frame);
}

QRect OpenPlace(const QWidget* window, QRect r, const QWidget* over) {
  if (!window) return r;
  const QMainWindow* main = BarsMain(window);
  const bool mainShown = main && main->isVisible();
  const QScreen* screen = QGuiApplication::screenAt(r.center());
  if (!screen) screen = mainShown ? main->screen() : window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return r;
  OpenScene scene;
  scene.area = ToPlat(screen->availableGeometry());
  if (mainShown) {
    // The bars along the owner's top: what of it lies above its view.
    QRect bars;
    if (const QWidget* menu = main->menuWidget(); menu && menu->isVisible()) bars |= Global(menu);
    for (const QToolBar* bar : main->findChildren<QToolBar*>())
      if (bar->isVisible() && !bar->isFloating() && main->toolBarArea(bar) == Qt::TopToolBarArea) bars |= Global(bar);
    scene.bars = ToPlat(bars);
  }
  scene.windows = OtherWindows(window, over ? over->window() : nullptr);
  if (window->property(kClicksIntoPicture).toBool() && PictureSource()) scene.picture = ToPlat(PictureSource()());
  const QMargins frame = ShownFrame(window);
  scene.cascade = frame.isNull() ? ExpectedFrame(main).top() : frame.top();
  return ToQt(ChooseOpenPlace(ToPlat(r), scene));
}

void PlaceAt(QWidget* window, QRect outer, const QWidget* over) {
  if (!window) return;
  window->setProperty(kPlaced, true);
  window->move(OpenPlace(window, outer, over).topLeft());
}

bool PlaceOverView(QWidget* window) {
  if (!window) return false;
  const QMainWindow* main = OwnerMain(window);
  QMargins frame = ShownFrame(window);
  if (frame.isNull()) frame = ExpectedFrame(main ? main : BarsMain(window));
  QRect r(QPoint(), window->size().grownBy(frame));
  if (main && main->centralWidget()) {
    r.moveTopLeft(Global(main->centralWidget()).topLeft());
  } else {
    // Owned by another window: centred on it.
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    if (!owner || owner == window) return false;
    r.moveCenter(FramePlace(owner).center());
  }
  MoveOuter(window, r, frame);
  return true;
}

QMargins WindowFrame(const QWidget* window) {
  if (!window) return QMargins();
  const QMargins frame = ShownFrame(window);
  return frame.isNull() ? ExpectedFrame(BarsMain(window)) : frame;
}

QRect FreeOfOtherWindows(const QWidget* window, QRect r, const QWidget* over) {
  return window ? ToQt(FreePart(ToPlat(r), OtherWindows(window, over ? over->window() : nullptr))) : r;
}

void MarkClicksIntoPicture(QWidget* window) {
  if (window) window->setProperty(kClicksIntoPicture, true);
}

void SetPictureAreaSource(std::function<QRect()> source) { PictureSource() = std::move(source); }

void PlaceToolWindow(QWidget* window, const plat::SettingsStore& store, const std::string& key, QPoint stored) {
  if (!window) return;
  // Over the main window's view the first time; a tool of a window that is
  // no main window (the slide show's control) starts where its keys say.
  if (!HasStoredPlacement(store, key) && OwnerMain(window) && PlaceOverView(window)) return;
  // Where the user put it, over the picture too.
  window->setProperty(kClicksIntoPicture, false);
  QMargins frame = ShownFrame(window);
  if (frame.isNull()) frame = ExpectedFrame(OwnerMain(window));
  MoveOuter(window, QRect(stored, window->size().grownBy(frame)), frame);
}

bool COpenPlaces::eventFilter(QObject* watched, QEvent* event) {
  // Show comes before the window is mapped.
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  const Qt::WindowType type = w->windowType();
  if (!w->isWindow() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) ||
      w->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) || qobject_cast<QMainWindow*>(w) ||
      w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen) ||
      w->testAttribute(Qt::WA_DontShowOnScreen) || w->property(kPlaced).toBool())
    return false;
  QRect r = w->frameGeometry();
  if (!w->testAttribute(Qt::WA_Moved)) {
    // Never moved: centred on its owner's window (as Qt would centre a
    // dialog), else on the main window or the screen.
    const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : QApplication::activeWindow();
    if (!owner || owner == w) owner = BarsMain(w);
    if (owner && owner != w && owner->isVisible())
      r.moveCenter(FramePlace(owner).center());
    else if (const QScreen* screen = w->screen())
      r.moveCenter(screen->availableGeometry().center());
  }
  MoveClearOfOwnerBars(w, r);
  return false;
}
