#include "editor/automation/ui/ScriptUi.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <cstdlib>

#include "editor/automation/ui/DynScript.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ui/PicView.h"

struct CScriptUi::Picture {
  CDib image;  // the window shows this copy, so it must outlive the window
  std::unique_ptr<CPicView> view;
};

CScriptUi::CScriptUi(QWidget* parent) : parent_(parent) {}

CScriptUi::~CScriptUi() {
  EndRun();
  ClosePictures();
}

void CScriptUi::AllowWindow(QWidget* window) { allowed_.emplace_back(window); }

bool CScriptUi::ChooseColor(uint32_t& colour) {
  const QColor chosen = QColorDialog::getColor(Qt::black, parent_);
  if (!chosen.isValid()) return false;
  // COLORREF order: red in the low byte.
  colour = static_cast<uint32_t>(chosen.red()) | (static_cast<uint32_t>(chosen.green()) << 8) |
           (static_cast<uint32_t>(chosen.blue()) << 16);
  return true;
}

namespace {

// The picture window's client area the image's size without bars where the
// screen's free area holds it (bars only beyond that), centred there. Owned
// by the run's owner window and kept above it, it takes input beside a modal
// caller.
void FitPicture(QWidget& window, QWidget* owner, QSize image) {
  if (owner) window.setParent(owner, kOwnedWindow);
  auto* area = qobject_cast<QAbstractScrollArea*>(&window);
  const int frame = area ? 2 * area->frameWidth() : 0;
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  // The window's frame (title bar, borders) stays on the screen too.
  window.show();
  const QMargins margins = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
  const QRect free = screen ? screen->availableGeometry().marginsRemoved(margins) : QRect(QPoint(), image);
  const QSize whole = image + QSize(frame, frame);
  const QSize size = whole.boundedTo(free.size());
  if (area) {
    const auto bars = [](bool needed) { return needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    area->setHorizontalScrollBarPolicy(bars(whole.width() > size.width() || whole.height() > size.height()));
    area->setVerticalScrollBarPolicy(bars(whole.width() > size.width() || whole.height() > size.height()));
  }
  window.resize(size);
  QRect r = window.frameGeometry();
  r.moveCenter(free.center());
  MoveClearOfOwnerBars(&window, r);
  window.show();
}

}  // namespace

void CScriptUi::ShowPicture(const CDib& image, void* owner) {
  auto picture = std::make_unique<Picture>();
  if (!picture->image.Copy(image)) return;
  picture->view = std::make_unique<CPicView>();
  if (!picture->view->Init(picture->image, nullptr, "Kalvero")) return;
  FitPicture(*picture->view->Window(), static_cast<QWidget*>(owner),
             QSize(picture->image.Width(), std::abs(picture->image.Height())));
  pictures_.push_back(std::move(picture));
}

void CScriptUi::ClosePictures() { pictures_.clear(); }

std::vector<QWidget*> CScriptUi::PictureWindows() const {
  std::vector<QWidget*> out;
  for (const auto& p : pictures_)
    if (QWidget* w = p->view->Window()) out.push_back(w);
  return out;
}

void CScriptUi::BeginRun(std::function<void()> stop) {
  stop_ = std::move(stop);
  keysWanted_.store(false);
  {
    std::lock_guard<std::mutex> hold(keyLock_);
    keys_.clear();
    queued_.store(0);
  }
  if (!running_) {
    // The window that started the run (the script dialogs are modal) is
    // not the script's: only its allowed parts (Stop) keep their input.
    caller_ = QApplication::activeModalWidget();
    qApp->installEventFilter(this);
  }
  running_ = true;
}

void CScriptUi::EndRun() {
  if (running_) qApp->removeEventFilter(this);
  running_ = false;
  stop_ = nullptr;
  caller_ = nullptr;
}

int CScriptUi::TakeKey() {
  keysWanted_.store(true);
  // A script polling in a tight loop must not starve the filter of the lock.
  if (queued_.load() == 0) return 0;
  std::lock_guard<std::mutex> hold(keyLock_);
  if (keys_.empty()) return 0;
  queued_.fetch_sub(1);
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

int CScriptUi::VirtualKey(int k) {
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;  // same codes
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    default: return 0;
  }
}

bool CScriptUi::Allowed(QObject* target) const {
  QWidget* w = qobject_cast<QWidget*>(target);
  if (!w) return false;
  QWidget* top = w->window();
  for (const auto& p : pictures_)
    if (p->view->Window() == top) return true;
  for (const auto& a : allowed_)
    if (a && (a == w || a->window() == top || a->isAncestorOf(w))) return true;
  return false;
}

// A modal window opened during the run (a chooser or message box of a
// member) and the script's own dialogs take their input untouched, Escape
// included (the dialogs ignore it).
bool CScriptUi::InModalWindow(QObject* watched) const {
  QWidget* w = qobject_cast<QWidget*>(watched);
  // A dialog's drop-downs (combo list, colour table) are its own too.
  for (QWidget* top = w ? w->window() : nullptr; top; top = top->parentWidget() ? top->parentWidget()->window() : nullptr)
    if (qobject_cast<CDynScript*>(top)) return true;
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal != caller_ && w && (w->window() == modal || modal->isAncestorOf(w));
}

bool CScriptUi::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::Close:
      if (InModalWindow(watched)) return false;
      break;
    default: return false;
  }
  switch (event->type()) {
    case QEvent::KeyPress: {
      // One press reaches the filter once per receiver up the chain; the
      // spontaneous or first delivery is the one counted.
      if (!watched->isWidgetType()) return false;
      const auto* key = static_cast<QKeyEvent*>(event);
      QWidget* widget = static_cast<QWidget*>(watched);
      if (event == lastKey_ && lastKeyReceiver_ && lastKeyReceiver_ != widget && widget->isAncestorOf(lastKeyReceiver_)) {
        lastKeyReceiver_ = widget;
        return !Allowed(watched);
      }
      lastKey_ = event;
      lastKeyReceiver_ = widget;
      const int vk = VirtualKey(key->key());
      if (vk == 27 && !keysWanted_.load()) {
        if (stop_) stop_();
        return true;
      }
      if (vk) {
        std::lock_guard<std::mutex> hold(keyLock_);
        keys_.push_back(vk);
        queued_.fetch_add(1);
      }
      return !Allowed(watched);
    }
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::Close:
      return watched->isWidgetType() && !Allowed(watched);
    default: return false;
  }
}
