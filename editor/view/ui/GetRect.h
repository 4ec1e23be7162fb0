#pragma once
// "Rectangle": position and size of the selection in image pixels, as
// integers. A field that is not an integer keeps the dialog open with the
// integer message.
#include <QDialog>

struct CServices;
class QLineEdit;

class CGetRect : public QDialog {
  Q_OBJECT

 public:
  enum : int { IDD = 437, IDC_X = 899, IDC_Y = 900, IDC_W = 651, IDC_H = 656 };

  explicit CGetRect(QWidget* parent, const CServices* services = nullptr);

  int X = 0, Y = 0, W = 0, H = 0;

  int exec() override;
  void accept() override;
  QLineEdit* Edit(int id) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  const CServices* services_;
  QLineEdit* edits_[4] = {};
  bool initialised_ = false;
};
