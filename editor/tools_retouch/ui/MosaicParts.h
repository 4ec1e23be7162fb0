#pragma once
// "Mosaicparts": builds a parts file from the images of folders (New, Load,
// Save, Add parts from image-directory, Overview) over CMosaicPartsModel.
#include <QDialog>

#include "editor/shell/Services.h"
#include "editor/tools_retouch/MosaicPartsModel.h"

class QLineEdit;
class QPushButton;
class IStatusPanes;

class CMosaicParts : public QDialog {
  Q_OBJECT

 public:
  enum : int {
    IDD = 215,
    IDC_NEW = 636,
    IDC_LOAD = 714,
    IDC_SAVE = 715,
    IDC_ADD = 718,
    IDC_OVERVIEW = 644,
    IDC_WIDTH = 651,
    IDC_HEIGHT = 656,
    IDC_FILE = 713,
    IDC_COUNT = 717,
  };

  CMosaicParts(const CServices& services, std::string programFolder, IStatusPanes* status, QWidget* parent);

  void OnNew();
  void OnLoad();
  void OnSave();
  void OnAdd();
  void OnOverview();

  CMosaicPartsModel& Model() { return model_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The file chosen in the selector ("" when cancelled).
  std::string ChooseFile(bool mustExist);
  void Refresh();

  CServices services_;
  IStatusPanes* status_;
  CMosaicPartsModel model_;
  QLineEdit* width_;
  QLineEdit* height_;
  QLineEdit* file_;
  QLineEdit* count_;
  QPushButton* new_;
  QPushButton* load_;
  QPushButton* save_;
  QPushButton* add_;
  QPushButton* overview_;
};
