#include "editor/shell/ui/DlgPlacement.h"

#include <QEvent>
#include <QGuiApplication>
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

plat::Rect OuterRect(const QWidget* w) {
  const QRect r = w->geometry().marginsAdded(ShownFrame(w));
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
// from the one it was placed with; ends then, or when the dialog is hidden.
class CFrameFollower : public QObject {
 public:
  CFrameFollower(QWidget* dialog, std::string key, plat::Rect outer, QMargins used)
      : QObject(dialog), dialog_(dialog), key_(std::move(key)), outer_(outer), used_(used) {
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
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowActivate:
      case QEvent::Paint: {
        const QMargins frame = ShownFrame(dialog_);
        if (frame.isNull()) break;
        KnownFrames()[key_] = frame;
        Finish();
        if (frame != used_ && !(dialog_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
          PlaceOuter(dialog_, outer_, frame);
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  void Finish() {
    dialog_->removeEventFilter(this);
    deleteLater();
  }

  QPointer<QWidget> dialog_;
  std::string key_;
  plat::Rect outer_;
  QMargins used_;
};

}  // namespace

void RestoreDlgPlacement(QWidget* dialog, const std::string& key, const plat::SettingsStore& store) {
  if (!dialog || !HasStoredPlacement(store, key)) return;
  plat::Rect r = ReadDlgPlacement(store, key, OuterRect(dialog));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->geometry().size();
    r = KeepRectInside(r, {0, 0, size.width(), size.height()});
  }
  // The stored rectangle is the outer one: the client area lies inside the
  // dialog's own frame. Before the dialog is framed, the frame it had when
  // last shown stands for it, and the dialog is placed again once it has
  // its own.
  QMargins frame = ShownFrame(dialog);
  if (frame.isNull()) {
    const auto known = KnownFrames().find(key);
    if (known != KnownFrames().end()) frame = known->second;
    new CFrameFollower(dialog, key, r, frame);
  }
  PlaceOuter(dialog, r, frame);
}

void SaveDlgPlacement(const QWidget* dialog, const std::string& key, plat::SettingsStore& store) {
  if (!dialog) return;
  if (const QMargins frame = ShownFrame(dialog); !frame.isNull()) KnownFrames()[key] = frame;
  WriteDlgPlacement(store, key, OuterRect(dialog));
}
