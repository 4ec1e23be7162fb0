#pragma once
// "Kalvero labeling": a text of one or more lines with its face, style,
// colours or a transparent background; buttons insert the source file's
// date and EXIF fields at the caret. The image view's labelling and the
// print layout's text elements use it; after OK they read Model().
#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/shell/ui/FlatComboBox.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/tools_retouch/LabelingModel.h"
#include "editor/tools_retouch/ui/FontColorButton.h"

class CGetLabeling : public CResizableDialog {
  Q_OBJECT
 public:
  enum : int {
    IDC_TEXT = 642, IDC_FACE = 680, IDC_BOLD = 682, IDC_ITALIC = 683, IDC_UNDERLINE = 685,
    IDC_TRANSPARENT = 771, IDC_COLOR = 678, IDC_BACK_COLOR = 688, IDC_ARTIST = 761, IDC_COPYRIGHT = 763,
    IDC_DATE = 902, IDC_DESCRIPTION = 901, IDC_COMMENT = 1069,
  };

  // currentImage: the view's image file, the default source file.
  CGetLabeling(const CServices& services, const CProgramSettings& program, std::string currentImage,
               QWidget* parent);

  // Callers preset values, source file and use settings before exec.
  CLabelingModel& Model() { return model_; }
  QTextEdit* TextEdit() const { return edit_; }
  QAbstractButton* Button(int id) const;

  void accept() override;

 protected:
  bool OnInitDialog() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ReadDialog();
  void Insert(CLabelingModel::Insert which);

  CServices services_;
  const CProgramSettings& program_;
  std::string currentImage_;
  CLabelingModel model_;
  QTextEdit* edit_;
  CFlatComboBox* face_;
  QPushButton* bold_;
  QPushButton* italic_;
  QPushButton* underline_;
  QCheckBox* transparent_;
  CFontColorButton* colour_;
  CFontColorButton* back_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool faceChosen_ = false;
};
