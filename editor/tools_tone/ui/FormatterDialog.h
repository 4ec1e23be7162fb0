#pragma once
// "Output-format in centimeter": print width, height and resolution (or a
// provider's photo format), fit or crop with a draggable frame, the 2 mm
// cutting border, the filter; "Preview original size" on the full-screen
// view. The keys are written when the dialog ends, Cancel included.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/tools_tone/FormatterFormats.h"
#include "editor/tools_tone/FormatterModel.h"

class CDib;
class IFullScreenImage;

class CFormatterDialog : public CResizableDialog {
  Q_OBJECT

 public:
  CFormatterDialog(const CServices& services, CProgramSettings* program, CDib* image, const IPhotoFormats& formats,
                   IFullScreenImage* fullScreen, QWidget* parent = nullptr);

  CFormatterModel& Model() { return model_; }
  QWidget* Preview() const { return preview_; }
  QComboBox* WidthBox() const { return width_; }
  QComboBox* HeightBox() const { return height_; }
  QComboBox* DpiBox() const { return dpi_; }
  QCheckBox* FitCheck() const { return fit_; }
  QPushButton* OriginalSizeButton() const { return original_; }
  // The preview as painted.
  QImage RenderPreview();

  int exec() override;
  void accept() override;
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 protected:
  bool OnInitDialog() override;
  void OnSize(int cx, int cy) override;

 private:
  void Recompute(int bits);
  void ReadTexts();
  void OnOriginalSize();

  CServices services_;
  CProgramSettings* program_;
  CDib* image_;
  std::vector<PhotoFormat> formats_;
  IFullScreenImage* fullScreen_;
  CFormatterModel model_;
  QComboBox* width_;
  QComboBox* height_;
  QComboBox* dpi_;
  QCheckBox* fit_;
  QCheckBox* border_;
  QComboBox* filter_;
  QWidget* preview_;
  QPushButton* original_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool showing_ = false;
  bool saved_ = false;
};

// Transform/Output format on the document: 1 applied, 0 otherwise.
int OnOutputFormat(CImageDocument& doc, const CServices& services, CProgramSettings* program,
                   const IPhotoFormats& formats, IFullScreenImage* fullScreen, const std::function<void()>& refreshOrFit, QWidget* parent);
