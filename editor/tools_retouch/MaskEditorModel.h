#pragma once
// The mask editor without its window: the tools, the two undo histories
// (figures and the fill tool's area), the range commands, blur and list
// switches, the bitmap mask, "Copy masked", the mask files with the
// unsaved flag, the open/close lifecycle, and the figure drawing and
// editing driven by the view's forwarded mouse and keys. While it exists
// it is the program's open mask editor and the view's input tool.
#include <functional>
#include <string>

#include "editor/shell/Services.h"
#include "editor/view/MaskEdit.h"
#include "editor/tools_retouch/MaskEditorView.h"
#include "editor/tools_retouch/MaskUndoStore.h"
#include "editor/tools_tone/RangeWindow.h"
#include "editor/view/ViewModes.h"

class CChildView;

class CMaskEditorModel : public CMaskEdit, public IViewInputTool {
 public:
  enum Tool : int { kNoTool = -1, kPolygon = 0, kRectangle = 1, kEllipse = 2, kIntensity = 3, kFill = 4 };
  enum : int { ID_DELETE_ELEMENT = 33197, ID_EDIT_ELEMENT = 33198, ID_INVERT_ELEMENT = 33221 };

  CMaskEditorModel(CChildView& view, IMaskEditorView& port);
  ~CMaskEditorModel() override;

  // The list on the view's image with the view's paint hook, "NiceMode" and
  // "HQScreen" saved and set to 0, the view laid out again, registered as
  // the view's input tool. FALSE (nothing changed) when the list can't be
  // made: the editor closes at once.
  int Open();
  // "Save mask?" for unsaved figures (before closing or loading): true to
  // go on (nothing unsaved, No, or Yes with the save run), false for Cancel.
  bool QueryClose();
  // Capture released, the two settings restored, the view laid out again.
  void Close();
  // The view's image changed (undo, redo, a new image): a new size gets a
  // new list size; the figure being drawn and a drag end.
  void OnImageChanged();

  // Buttons 1057..1061.
  void ChooseTool(int tool);
  // Buttons 1062 / 1070: dialog fills the window and returns true for OK.
  int RangeCommand(bool hue, const std::function<bool(RangeWindow&)>& dialog);
  // The range's area as a new figure (the OK part of RangeCommand).
  int AddRangeFigure(const RangeWindow& window);
  void OnUndo() { Step(false); }
  void OnRedo() { Step(true); }
  bool CanUndo() const;
  bool CanRedo() const;
  void SetInvert(bool on);
  void SetShowFigures(bool on);
  void SetSolid(bool on);
  void SetShowConnection(bool on) { m_list.m_bShowConnection = on; }
  void SetBlurPos(int pos);
  // A typed radius: 0..256 taken (true), others ignored.
  bool SetBlurText(const std::string& text);

  // The masked part as a 32-bit image with alpha = mask: to the clipboard,
  // with saveToo also to a ".bmp" chosen through the file chooser.
  int CopyMasked(bool saveToo);
  // The masked part itself (null when the mask is empty or can't be had).
  std::unique_ptr<CDib> MaskedPart();
  // Bitmap mask: an image file chosen through the selector, the clipboard's
  // image, or any image (converted to grey, scaled to the mask).
  int LoadBitmapFile();
  int LoadBitmapClipboard();
  int TakeBitmapMask(CDib& image);
  void InvertBitmap();
  void RemoveBitmap();

  // "Save as" / "Load" through the file selector.
  int SaveMaskAs();
  int LoadMask();

  // The figure menu's commands on m_nSelected.
  void DeleteSelectedFigure();
  void EditSelectedFigure();
  void InvertSelectedFigure();
  void DeletePoint(int figure, int point);

  // The view's forwarded input.
  void OnViewLButtonDown(const ViewEvent& e) override;
  void OnViewLButtonUp(const ViewEvent& e) override;
  void OnViewRButtonDown(const ViewEvent& e) override;
  void OnViewRButtonUp(const ViewEvent& e) override;
  void OnViewMouseMove(const ViewEvent& e) override;
  int OnViewKeyDown(const ViewEvent& e) override;

  void SetToolCursor();
  // Scrolls the view when p (client) lies outside the image on screen.
  bool AutoScroll(plat::Point p);
  // Clips p (image pixels) onto the image along the line from the figure
  // being drawn's last point; FALSE when outside and there is no point.
  bool ClampPointToImage(plat::Point& p) const;
  bool AskIntensities();
  void PushUndo() override;
  void UpdateControls() {
    if (onControls) onControls();
  }

  CMaskUndoStore m_undoFigures;
  CMaskUndoStore m_undoFill;
  plat::Point m_ptCurrent{0, 0};
  int m_nSavedNiceMode = 0, m_nSavedHQScreen = 0;
  int m_nTool = kNoTool;
  int m_nDragFigure = -1;
  int m_nDragPoint = 0;
  bool m_bCaptured = false;
  bool m_bCanEdit = false;
  int m_nSelected = -1;

  // The window's controls follow the state (UpdateControls), the bitmap
  // preview and the blur radius after a load.
  std::function<void()> onControls;
  std::function<void()> onBitmap;
  std::function<void()> onBlur;

  CChildView& View() const { return view_; }

 private:
  const CServices& Services() const;
  void Capture(bool on);
  void EmptyCurrent() { m_list.m_current.Empty(); }
  // Client <-> image.
  plat::Point ToImage(plat::Point client) const;
  plat::Rect ToClient(plat::Rect image) const;
  // r (image pixels) grown by g image pixels, in client pixels grown by
  // round(2 x zoom); repainted at once.
  void RepaintImageRect(plat::Rect r, int g = 0);
  int Grow() const;
  // Appends the finished figure being drawn (after PushUndo).
  void FinishCurrent();
  void AppendCurrent();
  void RunTrackerTool(bool chord, plat::Point start);
  void DragPoint(plat::Point client);
  void Step(bool redo);
  bool SameAsLast(plat::Point p) const;

  CChildView& view_;
  IMaskEditorView& port_;
  bool open_ = false;
  bool leftDown_ = false;
  // While a polygon, gradient or filled area is being drawn (the right
  // click finishes it) the view's status line says so; the line before
  // comes back afterwards.
  void UpdateHint();
  bool hinted_ = false;
  std::string lineBefore_;
  int imageW_ = 0, imageH_ = 0;
};
