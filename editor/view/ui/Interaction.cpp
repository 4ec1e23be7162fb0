/*
 * Runs a blocking input mode on the image view inside Qt's event handling. Begin() claims a
 * program-wide slot and installs an application event filter, Exec() spins a local loop while the
 * filter passes input to OnViewEvent(), and Finish() stores the result and leaves that loop. End()
 * must follow to give back the slot, overlay, cursor and status line. With NestedScope several
 * loops can be stacked in g_waiting, while g_running names the one that holds the slot.
 */
#include "editor/view/ui/Interaction.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/MenuChoice.h"
#include "editor/view/ui/ViewFrame.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/view/ChildView.h"

namespace {

// Holder of the slot. It is also null inside a NestedScope until the nested interaction begins.
CInteraction* g_running = nullptr;
// The interactions in their loops, innermost last, and the command chosen
// from a menu meanwhile: it runs once the outermost has returned.
std::vector<CInteraction*> g_waiting;
// A guarded pointer: it turns null if the action is deleted before the loops have unwound.
QPointer<QAction> g_chosen;

bool IsInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// Swallows one right release (and the context menu) on a widget.
class RightReleaseEater : public QObject {
 public:
  // The view is the parent, so the filter goes with it if the release never comes.
  explicit RightReleaseEater(QWidget* view) : QObject(view), view_(view) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != view_) return false;
    if (e->type() == QEvent::ContextMenu) return true;
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
      // Deleted later because its own eventFilter() is still running. The filter is taken out at
      // once, so a second right release gets through.
      deleteLater();
      qApp->removeEventFilter(this);
      return true;
    }
    return false;
  }

 private:
  QWidget* view_;
};

}  // namespace

CInteraction::CInteraction(IViewSurface& surface) : surface_(surface), view_(surface.Viewport()) {}

// Covers a derived class destroyed without End(); g_running and the surface's overlay would
// otherwise point to a dead object.
CInteraction::~CInteraction() {
  if (active_) End();
}

bool CInteraction::AnyRunning() { return g_running != nullptr; }

// Cancels nested loops together with the outer ones. Finish() only asks a loop to exit, and
// entries are erased later in Exec(), so the list doesn't change during this walk.
void CInteraction::CancelRunning() {
  for (CInteraction* i : g_waiting) i->Finish(0);
}

bool CInteraction::Begin() {
  if (g_running || !view_) return false;
  g_running = this;
  active_ = true;
  // Reset so that the same object can be run again.
  result_ = 0;
  finished_ = false;
  qApp->installEventFilter(this);
  view_->setFocus(Qt::OtherFocusReason);
  return true;
}

int CInteraction::Exec() {
  QEventLoop loop;
  loop_ = &loop;
  g_waiting.push_back(this);
  // Finish() may have been called between Begin() and Exec(), when there was no loop to exit;
  // starting one now would wait for an end that has already happened.
  if (!finished_) loop.exec();
  g_waiting.erase(std::find(g_waiting.begin(), g_waiting.end(), this));
  loop_ = nullptr;
  // With two loops stacked, the inner one leaves one entry behind, so the command waits until the
  // outer one returns too.
  if (g_waiting.empty() && g_chosen) {
    TriggerLater(g_chosen);
    g_chosen = nullptr;
  }
  return result_;
}

void CInteraction::Finish(int result) {
  result_ = result;
  finished_ = true;
  if (loop_) loop_->exit(result);
}

// Harmless to call twice. The slot is cleared only if this object holds it, as a nested
// interaction may have it.
void CInteraction::End() {
  if (!active_) return;
  qApp->removeEventFilter(this);
  DropCanvas();
  if (overlaid_) surface_.SetOverlay(nullptr);
  overlaid_ = false;
  view_->unsetCursor();
  if (hinted_) surface_.Document().SetStatusLine(previousLine_);
  hinted_ = false;
  active_ = false;
  if (g_running == this) g_running = nullptr;
}

void CInteraction::ShowRightClickHint() {
  CChildView& doc = surface_.Document();
  // Saved on the first call only; a second call would otherwise save the hint itself as the
  // previous line.
  if (!hinted_) previousLine_ = doc.m_strStatusLine;
  hinted_ = true;
  doc.SetStatusLine(KalveroStrings().Get(IDS_RIGHT_CLICK_HINT));
}

bool CInteraction::eventFilter(QObject* watched, QEvent* event) {
  // Window objects that aren't widgets pass: Qt turns their input into widget events, which come
  // through here again.
  if (!active_ || !IsInput(event->type()) || !watched->isWidgetType()) return false;
  // Input for the interaction's dialogs passes.
  if (dialog_) return false;
  QAction* chosen = nullptr;
  switch (TakeMenuInput(watched, event, chosen)) {
    case MenuInput::Pass: return false;
    case MenuInput::Chosen:
      // Stored before cancelling, as Exec() looks for it when the loops return.
      g_chosen = chosen;
      CancelRunning();
      return true;
    case MenuInput::None: break;
  }
  // Keys go to the interaction wherever the focus is; the mouse only from
  // the view.
  // A key the interaction takes is no shortcut of the frame's.
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting makes Qt deliver the key as an ordinary KeyPress, which then reaches
    // OnViewEvent().
    event->accept();
    return true;
  }
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  // What comes after the end (a cursor move's echo) is dropped.
  if ((watched == view_ || key) && !finished_) OnViewEvent(event);
  // Mouse input for other widgets ends here unseen, which is what makes the mode modal.
  return true;
}

void CInteraction::SetCanvas(QImage canvas, QPoint at) {
  const QRect old(canvasAt_, canvas_.size());
  canvas_ = std::move(canvas);
  canvasAt_ = at;
  if (!overlaid_ && !canvas_.isNull()) {
    overlaid_ = true;
    surface_.SetOverlay(this);
  }
  // Repaints the old and new places together, so nothing of a moved or smaller canvas stays
  // behind. A null canvas has an empty rectangle and adds nothing.
  Changed(old.united(QRect(canvasAt_, canvas_.size())));
}

void CInteraction::DropCanvas() {
  if (canvas_.isNull()) return;
  // Taken before the image is cleared, since the size is gone afterwards.
  const QRect old(canvasAt_, canvas_.size());
  canvas_ = QImage();
  Changed(old);
}

void CInteraction::Changed(const QRect& r) {
  if (view_ && !r.isEmpty()) view_->update(r);
}

void CInteraction::PaintOverlay(QPainter& painter, const QRect& exposed) {
  if (canvas_.isNull()) return;
  const QRect area = exposed.intersected(QRect(canvasAt_, canvas_.size()));
  if (area.isEmpty()) return;
  painter.save();
  // Replaces the pixels instead of blending. The source is in canvas coordinates: with canvasAt_
  // at (10, 20), view point (30, 50) reads canvas pixel (20, 30).
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(area.topLeft(), canvas_, area.translated(-canvasAt_));
  painter.restore();
}

void CInteraction::RestoreFrom(const QImage& source, const QRect& r) {
  if (canvas_.isNull() || source.isNull()) return;
  const QRect area = r.intersected(QRect(canvasAt_, canvas_.size()));
  if (area.isEmpty()) return;
  QPainter p(&canvas_);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(area.topLeft() - canvasAt_, source, area.translated(-canvasAt_));
  p.end();
  Changed(area);
}

bool CInteraction::TakeClientCopy(QImage& copy) {
  const QImage picture = surface_.RenderedPicture();
  if (picture.isNull()) return false;
  copy = picture.convertToFormat(QImage::Format_RGB32);
  if (copy.isNull()) return false;
  // The canvas gets pixels of its own, so drawing on it leaves copy clean for RestoreFrom().
  SetCanvas(copy.copy(), QPoint(0, 0));
  return !canvas_.isNull();
}

CInteraction::NestedScope::NestedScope(CInteraction& i) : i_(i) {
  qApp->removeEventFilter(&i_);
  if (g_running == &i_) g_running = nullptr;
}

// Takes the slot back unconditionally, so the nested interaction must have ended by now. Its End()
// may have cleared the surface's overlay, hence the second SetOverlay().
CInteraction::NestedScope::~NestedScope() {
  g_running = &i_;
  qApp->installEventFilter(&i_);
  if (i_.overlaid_) i_.surface_.SetOverlay(&i_);
  i_.view_->setFocus(Qt::OtherFocusReason);
}

QString CInteraction::Caption() const {
  if (QWidget* frame = GetViewFrame()) return frame->windowTitle();
  return view_->window()->windowTitle();
}

void CInteraction::SetCaption(const QString& text) {
  if (QWidget* frame = GetViewFrame())
    frame->setWindowTitle(text);
  else
    view_->window()->setWindowTitle(text);
}

void CInteraction::ReportPosition(QPoint p) {
  ShowCursorPosition(p);
}

void CInteraction::MoveCursor(QPoint p) { QCursor::setPos(view_->mapToGlobal(p)); }

void CInteraction::EatRightRelease() { new RightReleaseEater(view_); }
