#pragma once
// "Superimpose Copyright": a text embossed along the image diagonal with a
// relief strength, typed, completed with "©" or taken from the image's EXIF
// copyright; after OK the caller reads Values(). The text is never stored.
#include <QLineEdit>

#include "editor/shell/ui/QtTextRaster.h"
#include "editor/tools_retouch/CopyrightModel.h"
#include "editor/tools_tone/ui/PreviewDialog.h"

class CGetCopyMix : public CPreviewDialog {
  Q_OBJECT

 public:
  enum : int { IDC_STRENGTH = 640, IDC_STRENGTH_EDIT = 642, IDC_TEXT = 868, IDC_COPY_SIGN = 870, IDC_EXIF = 600 };

  // imagePath: the current image's file for "Exif" ("" none).
  CGetCopyMix(const AdjustDialogEnv& env, std::string imagePath, QWidget* parent = nullptr);

  // The text and strength (the raster is the dialog's own).
  const CopyrightValues& Values() const { return model_.values; }
  CPaintedSliderCtrl* StrengthSlider() const { return slider_; }
  QLineEdit* StrengthEdit() const { return strengthEdit_; }
  QLineEdit* TextEdit() const { return text_; }
  QPushButton* CopySignButton() const { return sign_; }
  QPushButton* ExifButton() const { return exif_; }

  std::unique_ptr<CDib> Render(CDib& source) override;

 protected:
  void BuildLayout() override;
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }

 private:
  void ShowStrength();

  CCopyrightModel model_;
  CQtTextRaster raster_;
  std::string path_;
  CPaintedSliderCtrl* slider_;
  QLineEdit* strengthEdit_;
  QLineEdit* text_;
  QPushButton* sign_;
  QPushButton* exif_;
};
