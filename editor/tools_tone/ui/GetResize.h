#pragma once
// "Resize image": new width and height (proportional or not) and the
// resampling filter; after OK Values() has the size. The filter is the
// program-wide "ScaleMode": the running value (which the program writes
// back at its end) and the settings store take a pick at once.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/tools_tone/ResizeModel.h"

class CGetResize : public QDialog {
  Q_OBJECT

 public:
  // program: the running program-wide values, or null (the store alone).
  explicit CGetResize(const CServices& services, QWidget* parent = nullptr, CProgramSettings* program = nullptr);
  void SetSourceSize(int width, int height);

  const ResizeValues& Values() const { return model_.values; }
  QComboBox* WidthBox() const { return width_; }
  QComboBox* HeightBox() const { return height_; }
  QCheckBox* ProportionalCheck() const { return prop_; }
  QComboBox* FilterBox() const { return filter_; }

  void accept() override;

 private:
  void ShowTexts();

  CServices services_;
  CProgramSettings* program_;
  CResizeModel model_;
  QComboBox* width_;
  QComboBox* height_;
  QCheckBox* prop_;
  QComboBox* filter_;
  bool showing_ = false;
};
