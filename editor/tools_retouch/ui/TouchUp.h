#pragma once
// "Touch up": the modeless brush tool on the image view. While it is open
// the view is in mode 4 and hands its mouse, wheel and keys to it (through
// CModelessRegistry); the brush cursor and the clone preview are the
// view's overlay. Opening pushes one undo entry "Touchup" for every stroke
// made while the tool is open; closing writes the "Retu*" settings.
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>

#include "editor/tools_retouch/TouchUpEngine.h"
#include "editor/tools_retouch/ui/ToolDialog.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/ViewSurface.h"

class CFontColorButton;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QScrollBar;

class CTouchUp : public CToolDialog, public IViewInputTool, public IViewOverlay {
 public:
  // clonePath: the program's clone-source path (read at opening, set with
  // every new reference). tile: the background of the clone preview (may
  // be null). The dialog deletes itself when closed.
  CTouchUp(IViewSurface& surface, plat::SettingsStore& store, std::string& clonePath, const CDib* tile,
           QWidget* parent = nullptr);
  ~CTouchUp() override;

  // The open tool, or null.
  static CTouchUp* Instance();
  // False when the start copy or the mask could not be made: the tool did
  // not open and the dialog is to be deleted.
  bool Ready() const { return ready_; }
  CTouchUpEngine& Engine() { return engine_; }
  // Called once when the tool closes (before it is deleted).
  std::function<void()> onClosed;

  void OnViewLButtonDown(const ViewEvent& e) override;
  void OnViewLButtonUp(const ViewEvent& e) override;
  void OnViewRButtonDown(const ViewEvent& e) override;
  void OnViewRButtonUp(const ViewEvent& e) override;
  void OnViewMouseMove(const ViewEvent& e) override;
  void OnViewMouseWheel(const ViewEvent& e) override;
  int OnViewKeyDown(const ViewEvent& e) override;
  void PaintOverlay(QPainter& painter, const QRect& exposed) override;

  // Button 864: the brush polygon drawn on the view.
  void DefineBrush();
  // The size as the dialog sets it (mask, edit, previews, cursor).
  void SetBrushSize(int size);

 private:
  class Preview;
  plat::Point ToImage(plat::Point client) const;
  // The cursor's rectangle around a client point (view coordinates).
  QRect CursorRect(QPoint at) const;
  void MoveCursorTo(QPoint at, bool withPreview);
  void MoveCursor(int dx, int dy);
  void Repaint(const plat::Rect& imageRect);
  void OptionsChanged();
  void ShowValues();
  void Shutdown() override;
  QImage BrushImage() const;
  QImage CloneImage(QSize size) const;

  IViewSurface& surface_;
  // The view's parts, kept apart: at the program's end the widget may go
  // before the tool, which then touches neither.
  CChildView& doc_;
  QPointer<QWidget> port_;
  plat::SettingsStore& store_;
  std::string& clonePath_;
  CTouchUpEngine engine_;
  QImage tile_;
  bool ready_ = false;
  bool closed_ = false;
  bool stroke_ = false, restore_ = false;
  bool preview_ = false;  // the clone preview is in the cursor
  QPoint cursor_{-1, -1};
  QPoint rest_{-1, -1};
  QTimer restTimer_;
  QAbstractButton* modes_[7] = {};
  QCheckBox *freeBrush_, *soft_, *transparent_, *visible_, *fix_;
  CFontColorButton* colour_;
  QScrollBar* size_;
  QLineEdit* sizeText_;
  Preview* brushPreview_;
  Preview* clonePreview_;
};
