/*
 * Carries out what the mask editor asks of the view: repainting, scrolling, cursors, mouse
 * capture, tracking and its dialog and menu. Calls that touch the widget first test gone and then
 * do nothing or return false or 0. Steps that run their own event loop hold the editor's window
 * through StepOfTool. Coordinates passed in are those of the viewport, and results go back through
 * reference parameters only on success.
 */
#include "editor/tools_retouch/ui/MaskEditView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <map>
#include <optional>

#include "editor/shell/ui/QtTextRaster.h"
#include "editor/view/MaskFigureList.h"
#include "editor/tools_retouch/MaskEditorModel.h"
#include "editor/tools_retouch/ui/Shader.h"
#include "editor/tools_retouch/ui/ToolDialog.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/SelTracker.h"
#include "editor/view/ui/ViewInput.h"

namespace {
// Held around a step that runs on the view: the editor's window closed
// meanwhile ends the step and goes once it has returned.
struct StepOfTool {
  // Without a tool the optional stays empty and the step runs unheld.
  explicit StepOfTool(CToolDialog* tool) {
    if (tool) busy.emplace(*tool);
  }
  std::optional<CToolDialog::Busy> busy;
};
}  // namespace

QCursor MaskToolCursor(int id) {
  // Made once per id: the cursor is set again at every mouse move.
  static std::map<int, QCursor> cursors;
  auto it = cursors.find(id);
  if (it != cursors.end()) return it->second;
  const QPixmap image(QStringLiteral(":/kalvero/%1").arg(id));
  // The hot spot is at 7, 7. A picture that cannot be loaded becomes a cross, which is cached too,
  // so the load is not tried again.
  const QCursor cursor = image.isNull() ? QCursor(Qt::CrossCursor) : QCursor(image, 7, 7);
  cursors.emplace(id, cursor);
  return cursor;
}

// Paints before returning, unlike RepaintAll, which only queues an update. The rectangle may have
// swapped edges and is cut to the viewport.
void CMaskEditView::RepaintNow(const plat::Rect& r) {
  if (gone) return;
  const QRect q = ToQRect(r).normalized() & widget_.viewport()->rect();
  if (!q.isEmpty()) widget_.viewport()->repaint(q);
}

void CMaskEditView::RepaintAll(bool relayout) {
  if (gone) return;
  if (relayout) widget_.Relayout();
  widget_.viewport()->update();
}

void CMaskEditView::ScrollTo(plat::Point pos) {
  if (gone) return;
  CChildView& doc = widget_.Document();
  // The order matters: the layout works from the new position, and the scroll bars and the repaint
  // then follow the finished layout.
  doc.SetScrollPos(pos);
  doc.m_Geom.Layout();
  widget_.SyncScrollBars();
  widget_.viewport()->repaint();
}

bool CMaskEditView::AwayFromView(plat::Point p) {
  if (gone) return false;
  constexpr int kBand = 32;  // beyond the view's edges, in screen pixels
  const QPoint at = widget_.viewport()->mapToGlobal(ToQPoint(p));
  const QRect view(widget_.mapToGlobal(QPoint(0, 0)), widget_.size());
  // A view spanning 100 to 499 on the screen counts as left from 532 on, or below 68. Inside that
  // range the pointer is still away if another visible window lies under it.
  if (!view.adjusted(-kBand, -kBand, kBand, kBand).contains(at)) return true;
  const QWidget* own = widget_.window();
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (w == own || !w->isVisible() || w->isMinimized()) continue;
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;  // menus, tips
    if (w->frameGeometry().contains(at)) return true;
  }
  return false;
}

void CMaskEditView::MoveCursorBy(int dx, int dy) {
  // Best effort: some platforms (offscreen, Wayland) ignore it.
  QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
}

void CMaskEditView::SetCapture(bool on) {
  if (gone) return;
  QWidget* port = widget_.viewport();
  // Offscreen there is no grab: the pressed button's implicit one serves.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  // Releases only a grab held by this viewport, so that another widget's grab is left alone.
  if (on && port->isVisible())
    port->grabMouse();
  else if (!on && QWidget::mouseGrabber() == port)
    port->releaseMouse();
}

void CMaskEditView::SetToolCursor(int id) {
  if (gone) return;
  if (id) {
    // Sets the cursor again for the same id only if something has replaced the picture cursor
    // meanwhile.
    if (id != cursorId_ || widget_.viewport()->cursor().shape() != Qt::BitmapCursor)
      widget_.viewport()->setCursor(MaskToolCursor(id));
  } else if (cursorId_ != 0) {
    // Hands the cursor back to the view once, when the tool's cursor ends; further calls with 0
    // leave it alone.
    widget_.UpdateCursor();
  }
  cursorId_ = id;
}

void CMaskEditView::StartPanning(plat::Point p) {
  if (!gone) widget_.Input().StartPanning(p);
}
void CMaskEditView::PanImage(plat::Point p) {
  if (!gone) widget_.Input().PanImage(p);
}
void CMaskEditView::EndPanning() {
  if (!gone) widget_.Input().EndPanning();
}

// With rubber a new rectangle is drawn from start and then adjusted; otherwise the given rect and
// chord points are adjusted. On cancel the caller's values stay as they were.
bool CMaskEditView::TrackRect(bool rubber, bool chord, plat::Point start, plat::Rect& rect, plat::Point& chord1,
                              plat::Point& chord2) {
  if (gone) return false;
  const StepOfTool step(tool);
  // The tracker starts from the picture as painted now.
  widget_.viewport()->repaint();
  const plat::Rect bounds = widget_.Document().m_Geom.GetImageRectOnScreen();
  CSelTracker tracker(widget_);
  if (rubber) {
    if (!tracker.TrackRubberBand(&bounds, chord ? CSelTracker::ModeChord : 0u, ToQPoint(start))) return false;
  } else {
    tracker.m_rect = rect;
    tracker.m_ptChord1 = chord1;
    tracker.m_ptChord2 = chord2;
  }
  const unsigned mode = CSelTracker::ModePlain | (chord ? unsigned(CSelTracker::ModeChord) : 0u);
  if (!tracker.Track(&bounds, mode)) return false;
  rect = tracker.m_rect;
  chord1 = tracker.m_ptChord1;
  chord2 = tracker.m_ptChord2;
  return true;
}

// Ends with the drawn band; unlike TrackRect, there is no adjusting afterwards.
bool CMaskEditView::TrackSample(plat::Point start, plat::Rect& rect) {
  if (gone) return false;
  const StepOfTool step(tool);
  widget_.viewport()->repaint();
  const plat::Rect bounds = widget_.Document().m_Geom.GetImageRectOnScreen();
  CSelTracker tracker(widget_);
  if (!tracker.TrackRubberBand(&bounds, 0, ToQPoint(start))) return false;
  rect = tracker.m_rect;
  return true;
}

bool CMaskEditView::AskIntensities(int& start, int& end) {
  if (gone) return false;
  const StepOfTool step(tool);
  if (!list) return false;
  // A copy, so the image pointer set for this call does not stay in dialogs_.
  AdjustDialogEnv env = dialogs_;
  env.image = &widget_.Document().m_Image;
  CShader dialog(env, *list, dialogParent);
  dialog.m_nStart = start;
  dialog.m_nEnd = end;
  if (dialog.exec() != QDialog::Accepted) return false;
  start = dialog.m_nStart;
  end = dialog.m_nEnd;
  return true;
}

// Only reports the choice as a command id and leaves acting on it to the caller; 0 means the menu
// was dismissed.
int CMaskEditView::FigureMenu(plat::Point p, bool canEdit) {
  if (gone) return 0;
  const StepOfTool step(tool);
  QMenu menu(widget_.viewport());
  menu.setObjectName(QStringLiteral("menu1119"));
  QAction* remove = menu.addAction(QObject::tr("Delete element"));
  QAction* invert = menu.addAction(QObject::tr("Invert element"));
  QAction* edit = menu.addAction(QObject::tr("Edit element"));
  remove->setData(int(CMaskEditorModel::ID_DELETE_ELEMENT));
  invert->setData(int(CMaskEditorModel::ID_INVERT_ELEMENT));
  edit->setData(int(CMaskEditorModel::ID_EDIT_ELEMENT));
  edit->setEnabled(canEdit);
  QAction* chosen = menu.exec(widget_.viewport()->mapToGlobal(ToQPoint(p)));
  return chosen ? chosen->data().toInt() : 0;
}

// Measured on fixed text, so the extent does not depend on the label shown. One pixel is added to
// the width only.
plat::Size CMaskEditView::LabelExtent() {
  CQtTextRaster raster;
  TextFont font;
  font.face = "Liberation Sans";
  font.pixelHeight = 11;
  const plat::Size s = raster.Measure("888", font);
  return {s.cx + 1, s.cy};
}

// Calls nest: only the first on sets the cursor and only the matching last off restores it. A
// surplus off is ignored, since Qt keeps override cursors on a stack and it would remove someone
// else's.
void CMaskEditView::Wait(bool on) {
  if (on) {
    if (waits_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (waits_ > 0 && --waits_ == 0) {
    QApplication::restoreOverrideCursor();
  }
}
