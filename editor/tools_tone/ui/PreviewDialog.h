#pragma once
// The base of the overlay dialogs (mask image, brightness gradient,
// copyright): a resizable dialog with the preview on control 644, OK (1) and
// Cancel (2) with their bitmaps, the placement under the dialog's key and F1
// for its help topic. The preview is attached after the derived dialog's
// layout; when it cannot attach the dialog ends as cancelled. A resize
// re-attaches it once the dialog is initialised. OK writes the dialog's
// keys, Cancel none.
#include <QPushButton>
#include <string>

#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/tools_tone/ui/AdjustDialog.h"
#include "editor/tools_tone/ui/PreviewWin.h"

class CPreviewDialog : public CResizableDialog, public CPreviewWin {
  Q_OBJECT

 public:
  enum : int { IDC_PREVIEW = 644 };

  CPreviewDialog(const AdjustDialogEnv& env, const QString& caption, std::string placementKey, std::string helpPage,
                 std::string helpAnchor, QWidget* parent);

  QWidget* PreviewControl() const { return preview_; }
  QPushButton* OkButton() const { return ok_; }
  bool Initialised() const { return initialised_; }
  void accept() override;

 protected:
  // Builds the layout tree (UpdateLayout included) and sets the controls.
  virtual void BuildLayout() = 0;
  // The keys written at OK.
  virtual void WriteKeys(CToolSettings& settings) = 0;
  // At the end of a successful initialisation.
  virtual void AfterInit() {}
  // After the placement is saved at close.
  virtual void OnClosing() {}

  CToolSettings Settings() const;
  const AdjustDialogEnv& Env() const { return env_; }

  // A vertical painted slider: range lo..hi (top = lo), page and tick step,
  // COLORREF colours.
  static void SetupSlider(CPaintedSliderCtrl& s, int lo, int hi, int page, plat::ColorRef thumb,
                          plat::ColorRef channel, plat::ColorRef selection);
  // The slider at pos with the selection 0..pos, without signals.
  static void ShowSlider(CPaintedSliderCtrl& s, int pos);
  // Calls moved(pos) for user moves; repaints at once at a scroll's end and
  // after the preview delay while dragging.
  void ConnectSlider(CPaintedSliderCtrl* s, std::function<void(int pos)> moved);
  // The painted slider of control id.
  CPaintedSliderCtrl* NewSlider(int id);

  bool OnInitDialog() override;
  void OnDestroy() override;
  void OnSize(int cx, int cy) override;
  void keyPressEvent(QKeyEvent* e) override;

  bool showing_ = false;  // the dialog moving its own controls

 private:
  AdjustDialogEnv env_;
  std::string placementKey_, helpPage_, helpAnchor_;
  QWidget* preview_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool initialised_ = false;
};
