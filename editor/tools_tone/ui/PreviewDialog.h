#pragma once
// The base of the preview dialogs: a resizable dialog with the preview on
// control 644, OK (1) and Cancel (2) with their bitmaps, the placement under
// the dialog's key (without one it opens over the main window, not at the
// screen's corner) and F1 for its help topic (none when the page is empty).
// The preview is attached after the derived dialog's layout; when it cannot
// attach the dialog ends as cancelled. A resize re-attaches it once the
// dialog is initialised. OK writes the dialog's keys, Cancel none.
#include <QPushButton>
#include <functional>
#include <string>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/shell/ToolSettings.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/tools_tone/ui/PreviewWin.h"

// What a preview dialog is given: the services (settings, help, clock),
// the program's settings ("SaveSettings", "PreviewDelay"), the image and
// the histogram pane (may be null).
struct AdjustDialogEnv {
  CServices services;
  const CProgramSettings* program = nullptr;
  CDib* image = nullptr;
  IHistogramFeed* histogram = nullptr;
};

class CPreviewDialog : public CResizableDialog, public CPreviewWin {
  Q_OBJECT

 public:
  enum : int { IDC_PREVIEW = 644 };

  // placementKey: the dialog's key; help: page and anchor of its topic.
  CPreviewDialog(const AdjustDialogEnv& env, const QString& caption, std::string placementKey, std::string helpPage,
                 std::string helpAnchor, QWidget* parent);

  QWidget* PreviewControl() const { return preview_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  // true after the initialisation; the resize re-attaches only then.
  bool Initialised() const { return initialised_; }
  void accept() override;

 protected:
  // Builds the layout tree (UpdateLayout included) and sets the controls.
  virtual void BuildLayout() = 0;
  // The keys written at OK.
  virtual void WriteKeys(CToolSettings& settings) { (void)settings; }
  // At the end of a successful initialisation.
  virtual void AfterInit() {}
  // The dialog as high as its content: no empty band below the fitted
  // picture when the preview is wider than it needs.
  void FitHeightToPicture();
  // After the placement is saved at close.
  virtual void OnClosing() {}

  CToolSettings Settings() const;
  const AdjustDialogEnv& Env() const { return env_; }
  // The bitmaps of OK and Cancel now rather than after the attach (before
  // the layout reads their sizes).
  void DecorateOkCancel();

  // A slider's range, steps, tick interval and colours; vertical sliders
  // put their minimum at the top. invertedKeys: Page Down moves the thumb
  // down, as on the screen.
  static void StyleSlider(CPaintedSliderCtrl* s, int lo, int hi, int page, int tick, plat::ColorRef thumb,
                          plat::ColorRef channel, plat::ColorRef selection, bool invertedKeys = false);
  // Position and selection selFrom..pos without a scroll signal.
  static void ShowSlider(CPaintedSliderCtrl* s, int pos, int selFrom = 0);
  // Calls moved(pos) for user moves; repaints at once at a scroll's end and
  // after the preview delay while dragging.
  void ConnectSlider(CPaintedSliderCtrl* s, std::function<void(int pos)> moved);
  // The painted slider of control id; width: a fixed width (0: none).
  CPaintedSliderCtrl* NewSlider(int id, Qt::Orientation o = Qt::Vertical, int width = 0);
  // The PreDiv slider (916): its range and colours, at pos with the
  // preview's PreDiv, without a scroll signal.
  void ShowPreDiv(CPaintedSliderCtrl* s, int pos);
  // A move of the PreDiv slider: keep(pos), the preview's PreDiv and the
  // selection, then the repaint of ConnectSlider.
  void ConnectPreDiv(CPaintedSliderCtrl* s, std::function<void(int pos)> keep);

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
  bool decorated_ = false;
  bool initialised_ = false;
};
