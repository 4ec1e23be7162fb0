#pragma once
// The view widget's input: Qt's mouse, wheel, key and focus events become
// ViewEvents for the router; what the router leaves to the view itself
// (panning, zoom, drag out, the middle button's overview and magnifier,
// undo and redo by the side buttons, the file list's keys, the status bar)
// is done here on the widget.
#include <QEvent>
#include <functional>

#include "editor/view/ViewModes.h"
#include "editor/view/ui/ViewGlass.h"

class CChildViewWidget;

class CViewInput : public IViewActions {
 public:
  explicit CViewInput(CChildViewWidget& widget);

  // True when the event was taken (not to be processed further).
  bool Handle(QEvent* event);
  CViewRouter& Router() { return router_; }
  // Raises the view's context menu (set by the command table's owner).
  std::function<void(const ViewEvent&)> contextMenu;

  IViewSurface* Surface() override;
  void StartPanning(plat::Point pos) override;
  void PanImage(plat::Point pos) override;
  void EndPanning() override;
  void StartDragOut() override;
  void WheelZoom(int delta) override;
  void OpenFullScreen(bool ctrl) override;
  void MiddleDown(const ViewEvent& e) override { glass_.Down(e); }
  void MiddleMove(const ViewEvent& e) override { glass_.Move(e); }
  void MiddleUp(const ViewEvent& e) override { glass_.Up(e); }
  // The overview or magnifier window while the middle button is down.
  QWidget* GlassWindow() const { return glass_.Window(); }
  void ShowCursorPosition(plat::Point) override {}
  void UpdateCursorPane(plat::Point pos) override;
  void UpdateAllStatusPanes() override;
  void PostKeyToFileList(int key) override;
  void ReleaseCapture() override;
  void UpdateCursor() override;
  void ShowContextMenu(const ViewEvent& e) override;
  void Undo() override;
  void Redo() override;

 private:
  CChildViewWidget& widget_;
  CViewRouter router_;
  CViewGlass glass_;
};
