#pragma once
// The base of the preview dialogs that lay out their own controls (colour
// curves, range pickers, white balance): the preview (644), OK (1) and
// Cancel (2) with their bitmaps, the placement kept under the dialog's key,
// F1 for its help topic (none when the page is empty), the preview attached
// at the start (the dialog ends with 0 when that fails) and again after
// each resize.
#include <QPushButton>
#include <string>

#include "editor/shell/ui/ResizableDialog.h"
#include "editor/tools_tone/ui/AdjustDialog.h"
#include "editor/tools_tone/ui/PreviewWin.h"

class CPreviewToolDialog : public CResizableDialog, public CPreviewWin {
  Q_OBJECT

 public:
  enum : int { IDC_PREVIEW = 644 };

  CPreviewToolDialog(const AdjustDialogEnv& env, const QString& caption, std::string placementKey,
                     std::string helpPage, std::string helpAnchor, QWidget* parent);

  QWidget* PreviewControl() const { return preview_; }
  bool Initialised() const { return initialised_; }

 protected:
  // Builds the layout tree (CreateRoot ...); UpdateLayout follows.
  virtual void BuildLayout() = 0;
  // After the layout, before the preview is attached.
  virtual void SetupControls() {}
  // After a successful start.
  virtual void AfterInit() {}

  const AdjustDialogEnv& Env() const { return env_; }
  bool OnInitDialog() override;
  void OnDestroy() override;
  void OnSize(int cx, int cy) override;
  void keyPressEvent(QKeyEvent* e) override;

  QWidget* preview_;
  QPushButton* ok_;
  QPushButton* cancel_;

 private:
  AdjustDialogEnv env_;
  std::string placementKey_, helpPage_, helpAnchor_;
  bool initialised_ = false;
};
