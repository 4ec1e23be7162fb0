#pragma once
// "Pincushion": the correction by a percentage with the whole picture in
// the preview, an optional inverting grid, the calibration files to use
// and the two automatic corrections. OK leaves the value to the caller's
// worker; the automatic buttons end the dialog with 0 and AutoRequest()
// says which one. Every close writes the raster and calibration keys and
// reloads the calibration.
#include <QCheckBox>
#include <QComboBox>

#include "editor/tools_tone/GetPinCushionModel.h"
#include "editor/tools_tone/ui/AdjustDialog.h"

class CGetPinCushion : public CAdjustDialog {
  Q_OBJECT

 public:
  enum : int { IDC_RASTER = 638, IDC_CURVE = 888, IDC_AUTO = 677, IDC_TABLE = 889, IDC_AUTO_COLOR = 679 };
  enum AutoKind { kNoAuto = 0, kAutoLens = 1, kAutoLensColor = 2 };

  CGetPinCushion(const AdjustDialogEnv& env, CLensCalibration& calibration, QWidget* parent = nullptr);

  const PinCushionValues& Values() const { return model_.values; }
  CGetPinCushionModel& Model() { return model_; }
  AutoKind AutoRequest() const { return auto_; }
  QCheckBox* RasterBox() const { return raster_; }
  QComboBox* CurveCombo() const { return curve_; }
  QComboBox* TableCombo() const { return table_; }
  QPushButton* AutoButton(bool withColor) const { return withColor ? autoColor_ : auto_btn_; }

  std::unique_ptr<CDib> Render(CDib& source) override;

 protected:
  void ReadKeys(const CToolSettings& settings) override { model_.Load(settings); }
  void WriteKeys(CToolSettings& settings) override { model_.SaveValue(settings); }
  int& PreDivValue() override { return preDiv_; }
  void OnValueSlider(int pos) override { model_.OnSlider(pos); }
  bool OnValueEdit(const QString& text) override { return model_.OnEdit(text.toStdString()); }
  void OnReset() override { model_.Reset(); }
  void ShowValue(bool withText) override;
  void SetupControls() override;
  void OnDestroy() override;

 private:
  void ReadControls();
  void OnAuto(AutoKind kind);

  CLensCalibration& cal_;
  CGetPinCushionModel model_;
  int preDiv_ = 256;
  AutoKind auto_ = kNoAuto;
  QCheckBox* raster_;
  QComboBox* curve_;
  QPushButton* auto_btn_;
  QComboBox* table_;
  QPushButton* autoColor_;
};
