#pragma once
// "create Mosaic": loads a parts file, sets the parts across and the
// mixing, and calculates the mosaic band by band into a BMP file while the
// preview fills; Esc released during the run stops it between bands.
#include <QDialog>

#include "editor/shell/Services.h"
#include "editor/tools_retouch/CreateMosaicModel.h"

class CPaintedSliderCtrl;
class IStatusPanes;
class QLineEdit;
class QPushButton;

class CCreateMosaic : public QDialog {
  Q_OBJECT

 public:
  enum : int {
    IDD = 217,
    IDC_LOAD = 714,
    IDC_CALCULATE = 716,
    IDC_MIX = 722,
    IDC_MIX_TEXT = 723,
    IDC_ACROSS = 719,
    IDC_SIZE = 720,
    IDC_PARTS = 721,
    IDC_FILESIZE = 725,
    IDC_PREVIEW = 644,
  };

  // image: the current image (not changed); saveSettings: Options "SaveSettings".
  CCreateMosaic(CDib& image, const CServices& services, bool saveSettings, IStatusPanes* status, QWidget* parent);
  ~CCreateMosaic() override;

  void OnLoad();
  // 1 when a mosaic was written.
  int Calculate();

  CCreateMosaicModel& Model() { return model_; }
  QLineEdit* Text(int id) const;
  CPaintedSliderCtrl* Across() const { return across_; }
  CPaintedSliderCtrl* Mix() const { return mix_; }
  // Stops a running calculation before its next band (as Esc does).
  void Stop() { stop_ = true; }
  const CDib* PreviewImage() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class Preview;
  void Refresh();
  void ShowRefusal(CMosaicBuilder::Refusal why);

  CDib& image_;
  CServices services_;
  bool saveSettings_;
  IStatusPanes* status_;
  CCreateMosaicModel model_;
  CMosaicBuilder builder_;
  bool running_ = false;
  bool stop_ = false;
  QPushButton* load_;
  QPushButton* calculate_;
  CPaintedSliderCtrl* mix_;
  CPaintedSliderCtrl* across_;
  QLineEdit* mixText_;
  QLineEdit* size_;
  QLineEdit* parts_;
  QLineEdit* fileSize_;
  Preview* preview_;
};
