#pragma once
// Page 386 "Image" of the batch dialog: each button opens the tool's own
// dialog as a parameter dialog, previews the result on the view's image
// and adds the step (BatchSteps.h).
#include <QWidget>
#include <functional>

#include "editor/automation/BatchSteps.h"

class CBatchDialog;
class QDialog;
class QPushButton;

class CBatchStepsPage : public QWidget {
  Q_OBJECT

 public:
  enum {
    IDD = 386, IDC_GAMMA = 726, IDC_CONTRAST = 727, IDC_DENOISE = 729, IDC_SATURATION = 731, IDC_COLOR = 733,
    IDC_SHARPEN = 737, IDC_WHITE = 736, IDC_OPTIMIZER = 705, IDC_COPYRIGHT = 752, IDC_LOGO = 755,
    IDC_STUCK = 748, IDC_DRAVOS = 756, IDC_SCALE = 739, IDC_RESIZE = 738, IDC_CUT = 749, IDC_ROTATE = 743,
    IDC_PINCUSHION = 747
  };

  CBatchStepsPage(CBatchDialog& dialog, QWidget* parent);

  // Runs a parameter dialog; true for OK. Tests answer without a loop.
  std::function<bool(QDialog&)> runDialog;
  void OnButton(int id);
  // Adds the step; a preview replaces the view's image.
  void Take(PageStep step);
  QPushButton* ButtonOf(int id) const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool Run(QDialog& dlg) { return runDialog(dlg); }
  CBatchDialog& dialog_;
};
