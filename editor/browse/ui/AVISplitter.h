#pragma once
// Page 556 of the AVI tools: the tile video's columns and rows (spins that
// never go below 2; typed values are checked at OK), the speed "1/x"
// (a list or free text), the quality 0..10000 and the output file.
#include "editor/browse/AviSplitterModel.h"
#include "editor/browse/ui/AVIPageParts.h"

class QComboBox;
class QSpinBox;

class CAVISplitter : public CAviToolsPage {
 public:
  CAVISplitter(QWidget* parent, const plat::SettingsStore* store, plat::FileChooser* files,
               const std::string& imagePath);

  std::string TakeValues() override;
  bool SaveSettings(plat::SettingsStore& store) const override;
  const CAviSplitterModel& Model() const { return model_; }

 private:
  CAviSplitterModel model_;
  QSpinBox* columns_;
  QSpinBox* rows_;
  QComboBox* speed_;
  AviQualityRow quality_;
  AviFileRow file_;
};
