#pragma once
// "Kalvero Printer pagenumber": sheets across and down of the layout. The
// arrows change the editor's counts at once (the grid preview follows); OK
// takes both fields when each is at least 1 and stays open otherwise.
#include <QDialog>

#include "editor/print/PrinterOutputModel.h"

class QLineEdit;
class QToolButton;

class CPosterPages : public QDialog {
  Q_OBJECT
 public:
  enum : int { IDC_ACROSS = 818, IDC_DOWN = 820, IDC_SPIN_ACROSS = 816, IDC_SPIN_DOWN = 817, IDC_PREVIEW = 671 };

  CPosterPages(CPrinterOutputModel& model, QWidget* parent);

  QLineEdit* Across() const { return across_; }
  QLineEdit* Down() const { return down_; }
  // delta > 0: one more sheet (the upper arrow).
  void Spin(bool across, int delta);
  QToolButton* Arrow(bool across, bool up) const;

  void accept() override;

 private:
  CPrinterOutputModel& model_;
  QLineEdit* across_;
  QLineEdit* down_;
  QToolButton* arrows_[4];
  QWidget* preview_;
};
