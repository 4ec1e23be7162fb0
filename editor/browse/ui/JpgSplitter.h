#pragma once
// Page 1090 of the AVI tools, "JPGSplit": tile width and height (texts),
// the JPEG quality 0..100 with its text and the output file; no caption or
// buttons of its own.
#include "editor/browse/ui/AVIPageParts.h"
#include "editor/browse/JpgSplitterModel.h"

class CJpgSplitter : public CAviToolsPage {
 public:
  // programJpegQuality: the quality's default ("JPEGQual").
  CJpgSplitter(QWidget* parent, const plat::SettingsStore* store, plat::FileChooser* files,
               const std::string& imagePath, int programJpegQuality);

  std::string TakeValues() override;
  bool SaveSettings(plat::SettingsStore& store) const override;
  const CJpgSplitterModel& Model() const { return model_; }

 private:
  CJpgSplitterModel model_;
  QLineEdit* width_;
  QLineEdit* height_;
  AviQualityRow quality_;
  AviFileRow file_;
};
