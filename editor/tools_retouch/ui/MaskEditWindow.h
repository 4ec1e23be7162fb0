#pragma once
// "Masking": the modeless mask editor window over the image view (controls
// of template 1106). It owns the editor's state (CMaskEditorModel) and its
// view side, binds the buttons to it and follows its state. One instance
// at a time; closing asks "Save mask?" for unsaved figures, and the window
// deletes itself once closed. Its place is kept under Options
// "MaskEditLeft" / "MaskEditTop"; never placed, it opens over the view's
// top-left corner, and always wholly on the screen.
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/QtTextRaster.h"
#include "editor/tools_retouch/MaskEditorModel.h"
#include "editor/tools_retouch/ui/MaskEditView.h"
#include "editor/tools_retouch/ui/ToolDialog.h"

class CChildViewWidget;
namespace plat {
class SettingsStore;
}

class CMaskEditWindow : public CToolDialog {
  Q_OBJECT

 public:
  enum : int {
    IDC_POLYGON = 1057,
    IDC_RECTANGLE = 1058,
    IDC_CIRCLE = 1059,
    IDC_INTENSITY = 1060,
    IDC_FILLING = 1061,
    IDC_COLORRANGE = 1062,
    IDC_LIGHTRANGE = 1070,
    IDC_UNDO = 1064,
    IDC_REDO = 1065,
    IDC_CONNECTION = 1063,
    IDC_INVERS = 1066,
    IDC_VISIBLE = 1067,
    IDC_SOLID = 1068,
    IDC_SMOOTH = 1019,
    IDC_SMOOTH_EDIT = 1069,
    IDC_COPY_MASKED = 689,
    IDC_BITMAP = 619,
    IDC_BITMAP_PREVIEW = 1074,
    IDC_LOAD = 615,
    IDC_SAVE_AS = 618,
  };
  enum : int { ID_LOAD_FILE = 33256, ID_LOAD_CLIPBOARD = 33257, ID_INVERT_BITMAP = 33259, ID_REMOVE_BITMAP = 33262 };

  // The open window, or null.
  static CMaskEditWindow* Instance();
  // Command 1107: closes the open editor as its close button does, else
  // opens one over the view unless another modeless tool is open. The
  // window (null when none opened).
  static CMaskEditWindow* Toggle(CChildViewWidget& view, QWidget* parent);

  CMaskEditorModel& Model() { return *model_; }
  QPushButton* Button(int id) const;
  CPaintedSliderCtrl* SmoothSlider() const { return smooth_; }
  QLineEdit* SmoothEdit() const { return smoothEdit_; }
  // The range dialogs: replaced by tests; returns true for OK.
  std::function<bool(bool hue, RangeWindow& window)> rangeDialog;
  // Runs a command of the "Bitmap" menu.
  void OnBitmapCommand(int id);

 protected:
  bool QueryClose() override;
  // The editor ends and the window's place is kept.
  void Shutdown() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CMaskEditWindow(CChildViewWidget& view, QWidget* parent);
  ~CMaskEditWindow() override;
  bool Start();
  // Moves the window to its stored place or over the view, on the screen.
  void Place(const plat::SettingsStore* store);
  void UpdateControls();
  void OnCopyMasked();
  // The view widget is being destroyed (the frame closing): the editor
  // ends without touching it and deletes itself.
  void OnViewGone();
  bool RunRangeDialog(bool hue, RangeWindow& window);
  class BitmapPreview;

  CChildViewWidget& view_;
  CChildView& doc_;
  bool viewGone_ = false;
  AdjustDialogEnv dialogs_;
  CQtTextRaster raster_;
  std::unique_ptr<CMaskEditView> port_;
  std::unique_ptr<CMaskEditorModel> model_;
  std::function<void(bool)> chainedChanged_;
  QPushButton* tools_[7] = {};
  QPushButton* undo_;
  QPushButton* redo_;
  QPushButton* connection_;
  QPushButton* invers_;
  QPushButton* visible_;
  QPushButton* solid_;
  QPushButton* copy_;
  QPushButton* bitmap_;
  QPushButton* load_;
  QPushButton* save_;
  CPaintedSliderCtrl* smooth_;
  QLineEdit* smoothEdit_;
  BitmapPreview* preview_;
  bool started_ = false;
};
