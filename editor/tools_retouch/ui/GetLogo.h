#pragma once
// "Superimpose Logo": an image file, the capture date, date and time or a
// text as logo over the image, sized and placed by percentages and mixed
// with a transparency, previewed live. After OK the caller reads Model().
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/tools_retouch/LogoModel.h"
#include "editor/tools_retouch/ui/FontColorButton.h"
#include "editor/tools_tone/ui/PreviewDialog.h"
#include "editor/tools_tone/ui/PreviewWin.h"

class CGetLogo : public CResizableDialog, public CPreviewWin {
  Q_OBJECT
 public:
  enum : int {
    IDC_PREVIEW = 644, IDC_SIZE = 897, IDC_HPOS = 917, IDC_VPOS = 918, IDC_TRANS = 919,
    IDC_SIZE_EDIT = 920, IDC_HPOS_EDIT = 922, IDC_VPOS_EDIT = 924, IDC_TRANS_EDIT = 926,
    IDC_TEXT_COLOR = 681, IDC_BACK_COLOR = 678, IDC_DATE = 902, IDC_DATE_TIME = 904, IDC_TEXT = 642,
    IDC_FONT = 649, IDC_LOGO = 928, IDC_TRANSPARENT = 929, IDC_SOFT = 930, IDC_SHOW_LOGO = 933,
  };

  // imagePath: the current image's file (its date for date logos).
  CGetLogo(const AdjustDialogEnv& env, ITextRaster& raster, std::string imagePath, QWidget* parent);

  CLogoModel& Model() { return model_; }
  CPaintedSliderCtrl* Slider(CLogoModel::Field f) const { return sliders_[f]; }
  QLineEdit* Edit(CLogoModel::Field f) const { return edits_[f]; }
  QAbstractButton* Button(int id) const;
  // The date text of a file, as the logo uses it.
  static ImageDateText DateText();

  std::unique_ptr<CDib> Render(CDib& source) override;
  void OnClick(plat::Point* point) override;
  void accept() override;

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  void OnSize(int cx, int cy) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The dialog's switches and colours into the model, the logo rebuilt,
  // the preview repainted.
  void Rebuild();
  void ShowValue(CLogoModel::Field f, bool withText);
  void OnLogoFile();
  void OnText();
  void OnFont();

  AdjustDialogEnv env_;
  ITextRaster& raster_;
  CLogoModel model_;
  QWidget* preview_;
  CPaintedSliderCtrl* sliders_[4];
  QLineEdit* edits_[4];
  CFontColorButton* textColour_;
  CFontColorButton* backColour_;
  QCheckBox* transparent_;
  QCheckBox* soft_;
  QCheckBox* showLogo_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* logoButton_;
  bool initialised_ = false;
  bool showing_ = false;
};
