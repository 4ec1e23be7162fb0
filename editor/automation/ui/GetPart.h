#pragma once
// Dialog 403 "Define part": left, top, width and height of a cut; OK
// closes only for a rectangle inside the image's width x height.
#include <QDialog>

class QLineEdit;

class CGetPart : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 403, IDC_LEFT = 875, IDC_TOP = 876, IDC_WIDTH = 651, IDC_HEIGHT = 656 };

  // The fields start from rect (the last selection drawn).
  CGetPart(int imageWidth, int imageHeight, int left, int top, int width, int height, QWidget* parent);

  int left = 0, top = 0, width = 0, height = 0;
  QLineEdit* Edit(int id) const;
  void accept() override;

 private:
  int imageWidth_, imageHeight_;
  QLineEdit* edits_[4];
};
