/*
 * Raises a window whenever its owner comes to the front, by filtering the events of three objects:
 * the window itself for a new parent, the owner for activation, and the owner's native window for
 * exposure. Follow switches the watch to another owner and WatchHandle to another native window.
 */
#include "editor/shell/ui/OwnerRaise.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Watches the owner widget (activation, its window appearing) and the
// owner's window (exposed: something that lay over it went away or below it).
class OwnerRaise : public QObject {
 public:
  // A child of the window, so Qt deletes it with the window.
  explicit OwnerRaise(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    Follow();
  }
  ~OwnerRaise() override { Unwatch(); }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == window_) {
      if (e->type() == QEvent::ParentChange) Follow();
    } else if (watched == owner_) {
      // The native window may not exist before the owner is shown and can be replaced later, so it
      // is looked up again here.
      if (e->type() == QEvent::Show || e->type() == QEvent::WinIdChange) WatchHandle();
      if (e->type() == QEvent::WindowActivate) Raise();
    } else if (watched == handle_ && e->type() == QEvent::Expose) {
      Raise();
    }
    // Only listens: each event goes on to its receiver.
    return false;
  }

 private:
  void Raise() {
    // A hidden or minimized window is left alone.
    if (window_->isVisible() && !window_->isMinimized()) window_->raise();
  }
  void Unwatch() {
    if (owner_) owner_->removeEventFilter(this);
    if (handle_) handle_->removeEventFilter(this);
    handle_ = nullptr;
  }
  void WatchHandle() {
    QWindow* handle = owner_ ? owner_->windowHandle() : nullptr;
    if (handle == handle_) return;
    if (handle_) handle_->removeEventFilter(this);
    handle_ = handle;
    if (handle_) handle_->installEventFilter(this);
  }
  void Follow() {
    QWidget* owner = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
    if (owner == owner_) return;
    // Must run while owner_ is still the old owner, or that one would keep its filter.
    Unwatch();
    owner_ = owner;
    if (!owner_) return;
    owner_->installEventFilter(this);
    WatchHandle();
  }

  // The window outlives this child, so a plain pointer will do; the owner and its native window
  // can go first, which sets the QPointers to null.
  QWidget* window_;
  QPointer<QWidget> owner_;
  QPointer<QWindow> handle_;
};

}  // namespace

void KeepAboveOwner(QWidget* window) {
  if (!window) return;
  for (QObject* child : window->children())
    if (dynamic_cast<OwnerRaise*>(child)) return;
  new OwnerRaise(window);
}

