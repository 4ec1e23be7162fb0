#pragma once
// Page 1084 of the AVI tools: the panorama's direction, window size, step,
// speed (texts as typed), quality 0..10000 and output file.
#include "editor/browse/AviPanoModel.h"
#include "editor/browse/ui/AVIPageParts.h"

class QRadioButton;

class CAVIPano : public CAviToolsPage {
 public:
  CAVIPano(QWidget* parent, const plat::SettingsStore* store, plat::FileChooser* files, const std::string& imagePath);

  std::string TakeValues() override;
  bool SaveSettings(plat::SettingsStore& store) const override;
  const CAviPanoModel& Model() const { return model_; }

 private:
  CAviPanoModel model_;
  QRadioButton* horizontal_;
  QRadioButton* vertical_;
  QLineEdit* size_;
  QLineEdit* step_;
  QLineEdit* speed_;
  AviQualityRow quality_;
  AviFileRow file_;
};
