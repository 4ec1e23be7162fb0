#pragma once
// The base of the modal inputs on the image view (trackers, the rotation
// gauge): an application event filter that hands the view's mouse and keys
// to the interaction and holds other windows' input back, a local event
// loop for the blocking call, and a canvas image painted as the view's
// overlay. Paint and timer events of every window go on. One interaction
// runs at a time; a second start is refused. The menus stay usable: a
// command chosen from one cancels the interaction and runs once it has
// returned.
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <string>

#include "editor/view/ui/ViewSurface.h"
#include "platform/GeomTypes.h"

class QEventLoop;
class QWidget;

class CInteraction : public QObject, public IViewOverlay {
 public:
  ~CInteraction() override;
  CInteraction(const CInteraction&) = delete;
  CInteraction& operator=(const CInteraction&) = delete;

  static bool AnyRunning();
  // Ends the running interaction as cancelled (Escape); nothing without one.
  static void CancelRunning();

 protected:
  explicit CInteraction(IViewSurface& surface);

  // Takes the program-wide slot and the events; false when another
  // interaction runs.
  bool Begin();
  // Runs the local loop until Finish; returns its result.
  int Exec();
  void Finish(int result);
  // Gives the events and the slot back and removes the overlay.
  void End();
  bool Active() const { return active_; }

  // The view's input events while active (mouse, keys, wheel, context
  // menu); every one is consumed whatever this returns.
  virtual void OnViewEvent(QEvent* e) = 0;

  // The canvas covers the viewport rectangle at canvasAt_; it is painted
  // over the picture while set.
  void SetCanvas(QImage canvas, QPoint at);
  void DropCanvas();
  // Repaints a part of the view (client coordinates).
  void Changed(const QRect& r);
  // Copies a part of source (laid out like the canvas) back into the canvas.
  void RestoreFrom(const QImage& source, const QRect& r);
  // Takes the view's picture as canvas and source copy; false without one.
  bool TakeClientCopy(QImage& copy);
  void PaintOverlay(QPainter& painter, const QRect& exposed) override;

  // The main window's caption (the view's top-level window).
  QString Caption() const;
  void SetCaption(const QString& text);
  // The coordinate tool window, when open.
  void ReportPosition(QPoint p);
  // Moves the cursor to a client point (no effect on some platforms).
  void MoveCursor(QPoint p);
  // The right release after a confirming right press goes nowhere.
  void EatRightRelease();
  // The status bar says how to confirm and cancel ("Right click: apply,
  // Esc: cancel") until End gives the previous line back.
  void ShowRightClickHint();

  // While a dialog of the interaction runs, every window gets its input.
  class DialogScope {
   public:
    explicit DialogScope(CInteraction& i) : i_(i) { i_.dialog_ = true; }
    ~DialogScope() { i_.dialog_ = false; }
   private:
    CInteraction& i_;
  };

  // Lets a nested interaction run (the events and the slot given up for the
  // scope, the overlay set again afterwards).
  class NestedScope {
   public:
    explicit NestedScope(CInteraction& i);
    ~NestedScope();
   private:
    CInteraction& i_;
  };

  bool eventFilter(QObject* watched, QEvent* event) override;

  IViewSurface& surface_;
  QWidget* view_;
  QImage canvas_;
  QPoint canvasAt_;

 private:
  QEventLoop* loop_ = nullptr;
  int result_ = 0;
  bool active_ = false;
  bool dialog_ = false;
  bool finished_ = false;
  bool overlaid_ = false;
  bool hinted_ = false;
  std::string previousLine_;
};

inline QRect ToQRect(const plat::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline plat::Point ToPoint(QPoint p) { return {p.x(), p.y()}; }
inline QPoint ToQPoint(plat::Point p) { return {p.x, p.y}; }
