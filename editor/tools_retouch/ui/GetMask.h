#pragma once
// "Mask image": the pictures of a folder as thumbnails, the chosen one laid
// over the image as a mask (turned, mirrored, in a mask colour, with a
// strength), previewed over the whole image. After OK the caller applies
// Values() with the blend.
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <functional>

#include "editor/tools_retouch/MaskImageModel.h"
#include "editor/tools_tone/ui/PreviewDialog.h"

class CThumbCache;
class CThumbTiles;
class WindowBroadcast;

class QLabel;

class CGetMask : public CPreviewDialog {
  Q_OBJECT

 public:
  enum : int {
    IDC_FILES = 934,
    IDC_PATH = 935,
    IDC_COLOR = 678,
    IDC_ROT0 = 1005,  // .. 1008
    IDC_MIRROR_H = 1009,
    IDC_MIRROR_V = 1010,
    IDC_STRENGTH = 640,
    IDC_STRENGTH_EDIT = 642
  };

  struct Context {
    std::string programFolder;  // the default of "MaskPath"
    // The thumbnail of a file on the tiled background; null when none.
    std::function<QImage(const std::string& path)> thumbnail;
    WindowBroadcast* broadcast = nullptr;  // "KX_NEWTHUMBS"
    // The folder chooser: the chosen folder, "" when cancelled.
    std::function<std::string(QWidget* parent, const std::string& title, const std::string& start)> choosePath;
  };

  CGetMask(const AdjustDialogEnv& env, const Context& context, QWidget* parent = nullptr);
  ~CGetMask() override;

  MaskImageValues Values() const { return model_.Values(); }
  const CMaskImageModel& Model() const { return model_; }
  QListView* FileList() const { return list_; }
  QPushButton* PathButton() const { return path_; }
  QPushButton* ColourButton() const { return colour_; }
  QRadioButton* RotationButton(int i) const { return rotation_[i]; }
  QCheckBox* MirrorH() const { return mirrorH_; }
  QCheckBox* MirrorV() const { return mirrorV_; }
  CPaintedSliderCtrl* StrengthSlider() const { return slider_; }
  QLineEdit* StrengthEdit() const { return edit_; }
  // The line under the list that says where the pictures come from (shown
  // while the list is empty) or that one must be chosen first.
  QLabel* EmptyHint() const { return hint_; }
  // OK: closes only with a picture chosen; without one the hint says so.
  void OnOK();
  void accept() override { OnOK(); }

  // The file list item clicked: loads its picture and repaints.
  void ChooseItem(int row);
  // Sets the mask colour (the colour button's choice).
  void SetColour(plat::ColorRef colour);
  // Refills the list from the model's folder.
  void FillFileList();

  std::unique_ptr<CDib> Render(CDib& source) override;
  void OnClick(plat::Point* point) override;

 protected:
  void BuildLayout() override;
  void WriteKeys(CToolSettings& settings) override { model_.SaveValues(settings); }
  void OnClosing() override;
  bool event(QEvent* e) override;

 private:
  class FileModel;
  void ShowStrength(bool withText);
  void ShowHint(bool noChoice);
  // String id's hint with the folder put in, shortened to fit the hint.
  QString HintText(int id, const QString& folder) const;
  void ShowColour();
  void ReadChoices();

  Context context_;
  CMaskImageModel model_;
  FileModel* files_;
  QListView* list_;
  QLabel* hint_;
  QPushButton* path_;
  QPushButton* colour_;
  QRadioButton* rotation_[4];
  QCheckBox* mirrorH_;
  QCheckBox* mirrorV_;
  CPaintedSliderCtrl* slider_;
  QLineEdit* edit_;
  bool registered_ = false;
};

// The thumbnail function of the mask dialog over the cache and the tiles.
std::function<QImage(const std::string&)> MaskThumbnails(CThumbTiles& tiles, CThumbCache& cache);
