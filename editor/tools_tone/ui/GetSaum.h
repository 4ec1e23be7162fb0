#pragma once
// "Color-border correction": the measuring dialog of the calibration. It
// corrects the view's visible part with the image's lens coefficient for
// red and tuned ones for green and blue, renders when a slider is
// released, shows the mean brightness and a diamond (green: not brighter
// than before, red: brighter), and OK writes the ".crf" file beside the
// image.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "editor/shell/Services.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/tools_tone/SaumModel.h"

class CGetSaum : public CResizableDialog {
  Q_OBJECT

 public:
  enum : int {
    IDC_PREVIEW = 644, IDC_INDICATOR = 887, IDC_GREEN = 666, IDC_BLUE = 646,
    IDC_GREEN_EDIT = 668, IDC_BLUE_EDIT = 652, IDC_BRIGHTNESS = 659
  };

  // image and imagePath: the view's; focal: its focal length in mm.
  CGetSaum(const CServices& services, const CLensCalibration& calibration, CDib& image, std::string imagePath,
           double focal, std::function<plat::Rect()> visibleRegion, QWidget* parent = nullptr);
  ~CGetSaum() override;

  // false when the image has no lens coefficient: exec then ends at once with 0.
  bool Started() const { return started_; }
  CSaumModel& Model() { return model_; }
  const CDib* PreviewImage() const { return preview_.get(); }
  CPaintedSliderCtrl* Slider(bool blue) const { return blue ? blue_ : green_; }
  QLineEdit* Edit(int id) const;
  QWidget* Indicator() const { return indicator_; }
  QWidget* PreviewControl() const { return previewCtl_; }
  int Renderings() const { return renderings_; }

  void accept() override;

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  class Canvas;
  void Render();
  void ShowTexts();

  CServices services_;
  const CLensCalibration& cal_;
  CDib& image_;
  std::string path_;
  std::function<plat::Rect()> region_;
  CSaumModel model_;
  bool started_ = false;
  int renderings_ = 0;
  std::unique_ptr<CDib> preview_;
  QWidget* previewCtl_;
  QWidget* indicator_;
  CPaintedSliderCtrl* green_;
  CPaintedSliderCtrl* blue_;
  QLineEdit* greenEdit_;
  QLineEdit* blueEdit_;
  QLineEdit* brightEdit_;
  QPushButton* ok_;
  QPushButton* cancel_;
};
