#pragma once
// "Scale": the print size in cm and the resolution of the image, with the
// provider's photo formats; after OK Model().m_dDpi.
#include <QComboBox>
#include <QDialog>

#include "editor/tools_tone/FormatterFormats.h"
#include "editor/tools_tone/ScaleModel.h"
#include "editor/view/ViewPeers.h"

class CDib;

class CGetScale : public QDialog {
  Q_OBJECT

 public:
  CGetScale(CDib* image, const IPhotoFormats& formats, QWidget* parent = nullptr);

  const CScaleModel& Model() const { return model_; }
  QComboBox* WidthBox() const { return width_; }
  QComboBox* HeightBox() const { return height_; }
  QComboBox* DpiBox() const { return dpi_; }
  bool HasImage() const { return image_ != nullptr; }
  int exec() override;
  void accept() override;

 private:
  void ShowTexts();

  CDib* image_;
  std::vector<PhotoFormat> formats_;
  CScaleModel model_;
  QComboBox* width_;
  QComboBox* height_;
  QComboBox* dpi_;
  bool showing_ = false;
};

// The print-size question of View/Exact size through the scale dialog.
class CScalePrintSize : public IPrintSizeDialog {
 public:
  explicit CScalePrintSize(QWidget* parent) : parent_(parent) {}
  bool Run(CDib& image, double* widthCm, double* heightCm) override;

 private:
  QWidget* parent_;
};
