#pragma once
// The save-as dialog: folder tree, recent folders, file name and format,
// the JPEG / JPEG 2000 quality with a preview of the compressed image, the
// size estimate and the search for a wanted size, new folders and the save
// options. exec() gives QDialog::Accepted with `name` the full target path
// and `quality` set, QDialog::Rejected on Cancel and kNotShown when the
// preview could not be made (no image).
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/RecentDirs.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/view/SaveAsAsker.h"

class CChildView;
class CDib;
class CFtpClient;
class CPaintedSliderCtrl;
class CPicView;
class IFtpUploadAsker;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;
class IHelp;
struct CProgramSettings;
struct CServices;

namespace plat {
class SettingsStore;
}  // namespace plat

// "Always save in this path" and "Change path when saving": program-wide
// values that live from the program's start.
struct SaveDialogOptions {
  int doSavePath = 0;
  int changeSaveDir = 0;
};
SaveDialogOptions& ProgramSaveOptions();

class CSaveImageAsDlg : public CResizableDialog {
  Q_OBJECT

 public:
  enum : int {
    IDC_QUALITY_SLIDER = 627,
    IDC_QUALITY_EDIT = 628,
    IDC_NAME = 636,
    IDC_FORMAT = 639,
    IDC_PREVIEW = 644,
    IDC_RECENT = 711,
    IDC_TREE = 801,
    IDC_ESTIMATE = 879,
    IDC_SEARCH = 880,
    IDC_SIZE = 881,
    IDC_SAVE_PATH = 882,
    IDC_BROWSE = 890,
    IDC_ESTIMATE_AUTO = 971,
    IDC_SEARCH_AUTO = 972,
    IDC_WANTED = 973,
    IDC_DO_SAVE_PATH = 974,
    IDC_CHANGE_DIR = 975,
    IDC_OVERWRITE = 976,
    IDC_PERMA_PATH = 977,
    IDC_PERMA_OVERWRITE = 978,
    IDC_NEW_FOLDER = 1010,
    IDC_FTP = 1070,
  };
  // The FTP menu's items.
  enum : int { ID_FTP_PREVIEW = 33228, ID_FTP_SETTINGS = 33230, ID_FTP_TRANSMITT = 33232 };

  enum : int { kNotShown = -1 };

  // services: the settings store (required; also where "..." keeps the
  // image list's placement) and the help; favorites: the program's
  // favourite folders.
  CSaveImageAsDlg(QWidget* parent, CChildView& view, CProgramSettings& settings, const CServices& services,
                  std::vector<std::string> favorites);
  ~CSaveImageAsDlg() override;

  // In: the image's full path; after OK: the full target path.
  std::string name;
  int quality = 0;

  int exec() override;
  // While an upload runs: stops it and keeps the dialog.
  void reject() override;

  // The size search for bytes (in: wanted, out: reached); 0 when the format
  // is not ".jpg" or nothing was found.
  int FindQualityForSize(int& bytes);
  void EstimateSize();
  void SearchSize();
  void OnOK();
  void OnFormatSelected(int index);
  void OnNameChanged(const QString& text);
  // A typed quality 1..100 is taken; false for other texts.
  bool OnQualityTyped(const QString& text);
  void OnSliderMoved(int position);
  void OnRecentChosen(int index);
  void OnNewFolder();
  void OnBrowse();
  // The FTP menu's item (0: none chosen, nothing happens).
  void OnFtp(int item);

  // The questions of the upload; null: the text dialogs (tests set it).
  IFtpUploadAsker* ftpAsker = nullptr;
  // The image tag of the last upload (empty when none went through).
  std::string lastFtpTag;
  // The FTP preview window (null before the first preview).
  CPicView* FtpPreview() const { return ftpPreview_.get(); }
  QString Format() const;
  QString SizeText() const;
  QComboBox* Recent() const { return recent_; }
  QTreeView* Tree() const { return tree_; }
  std::string TreeFolder() const;
  void SelectInTree(const std::string& folder);
  // The preview as last rendered (null before the first render).
  QImage PreviewImage() const;

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  class Preview;
  void ApplyEnabling();
  void ClearSize();
  void UpdateQuality(int q);
  void RenderPreview();
  void OnFirstShow();
  void ReadOptions();
  void WriteOptions();

  CChildView& view_;
  CProgramSettings& settings_;
  const CServices& services_;
  std::unique_ptr<CDib> ftpPreviewImage_;  // shown by ftpPreview_, so it goes after it
  std::unique_ptr<CPicView> ftpPreview_;
  CFtpClient* ftpClient_ = nullptr;  // while an upload runs
  plat::SettingsStore& store_;
  std::vector<std::string> favorites_;
  IHelp* help_;
  CRecentDirs recentDirs_;
  std::string folder_;
  int estimateAuto_ = 0, searchAuto_ = 0, wantedKb_ = 0, permaPath_ = 0, permaOverwrite_ = 0;
  bool previewReady_ = false;
  // The tree keeps the folder chosen by the program in sight while its
  // folders load, until the user scrolls or clicks it.
  bool followTree_ = false;
  std::string treeBeforePath_;  // the tree's folder before a path from the root was typed
  bool updating_ = false;

  QFileSystemModel* model_;
  QTreeView* tree_;
  Preview* preview_;
  QComboBox* recent_;
  QLineEdit* nameEdit_;
  QPushButton* browse_;
  QComboBox* format_;
  CPaintedSliderCtrl* slider_;
  QLineEdit* qualityEdit_;
  QLabel* qLabel_;
  QPushButton* estimate_;
  QLineEdit* size_;
  QCheckBox* estimateAutoCheck_;
  QPushButton* search_;
  QLineEdit* wanted_;
  QCheckBox* searchAutoCheck_;
  QCheckBox* changeDir_;
  QCheckBox* doSavePath_;
  QCheckBox* permaPathCheck_;
  QLineEdit* savePath_;
  QCheckBox* overwrite_;
  QCheckBox* permaOverwriteCheck_;
  QPushButton* newFolder_;
  QToolButton* ftp_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// The save routine's asker over this dialog.
class CSaveAsDialogAsker : public ISaveAsAsker {
 public:
  CSaveAsDialogAsker(CProgramSettings& settings, const CServices& services, std::vector<std::string> favorites);
  int AskSaveTarget(CChildView& view, std::string& path, int& quality) override;

 private:
  CProgramSettings& settings_;
  const CServices& services_;
  std::vector<std::string> favorites_;
};
