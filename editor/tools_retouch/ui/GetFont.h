#pragma once
// "Font": face, bold, italics, underline, a colour and a relative size
// -12..12 for the text of an overlay. The caller sets Model().values before
// exec and reads them back after OK.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QSlider>

#include "editor/shell/ui/FlatComboBox.h"
#include "editor/tools_retouch/FontModel.h"
#include "editor/tools_retouch/ui/FontColorButton.h"

class CGetFont : public QDialog {
  Q_OBJECT
 public:
  enum : int { IDC_FACE = 964, IDC_BOLD = 682, IDC_ITALIC = 683, IDC_UNDERLINE = 685, IDC_COLOR = 678,
               IDC_SIZE = 990, IDC_SIZE_TEXT = 991 };

  explicit CGetFont(QWidget* parent);

  CFontModel& Model() { return model_; }
  CFlatComboBox* FaceList() const { return face_; }
  QSlider* SizeSlider() const { return size_; }
  QLineEdit* SizeText() const { return sizeText_; }

  int exec() override;
  void accept() override;

 private:
  void OnInitDialog();

  CFontModel model_;
  CFlatComboBox* face_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QCheckBox* underline_;
  CFontColorButton* colour_;
  QSlider* size_;
  QLineEdit* sizeText_;
  QPushButton* ok_;
  QPushButton* cancel_;
};
