#pragma once
// Dialog 464 "Imageoptimizer Zt519": the optimiser's strength with a live
// before/after preview of the current image. The caller reads m.strength
// after Accepted; the dialog never changes the image.
#include <QWidget>
#include <memory>

#include "editor/automation/OptimizerDialogModel.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "imagelib/core/Dib.h"

class CPaintedSliderCtrl;
class QLineEdit;
class QPushButton;
class QTimer;
class IHelp;

// The preview: a scaled copy of the image, its optimised rendering left of
// the split (0..256 of the width), the unchanged copy right of it.
class COptimizerPreview : public QWidget {
 public:
  explicit COptimizerPreview(QWidget* parent);
  // False when the image can't be scaled.
  bool Attach(CDib& image);
  void SetStrength(int strength) { strength_ = strength; }
  void SetSplit(int split);
  // Renders now (the dialog calls it after the preview delay).
  void Render();
  const CDib* Source() const { return source_.get(); }
  const CDib* Rendered() const { return rendered_.get(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::unique_ptr<CDib> source_;
  std::unique_ptr<CDib> rendered_;
  int strength_ = 100;
  int split_ = 256;
};

class COptimizerDialog : public CResizableDialog {
  Q_OBJECT

 public:
  enum : int { IDC_STRENGTH = 640, IDC_TEXT = 642, IDC_PREVIEW = 644, IDC_SPLIT = 916 };

  COptimizerDialog(QWidget* parent, CDib* image, plat::SettingsStore* store, bool saveSettings, IHelp* help);

  COptimizerDialogModel m;
  CPaintedSliderCtrl* StrengthSlider() const { return strength_; }
  CPaintedSliderCtrl* SplitSlider() const { return split_; }
  QLineEdit* Text() const { return text_; }
  COptimizerPreview* Preview() const { return preview_; }

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OnStrengthMoved(int pos);
  void OnSplitMoved(int pos);
  // A typed strength in range is taken; false for other texts.
  bool OnTextChanged(const QString& text);
  void OnOK();
  void Refresh();

  CDib* image_;
  plat::SettingsStore* store_;
  IHelp* help_;
  COptimizerPreview* preview_;
  CPaintedSliderCtrl* strength_;
  CPaintedSliderCtrl* split_;
  QLineEdit* text_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QTimer* delay_;
  bool syncing_ = false;
};
