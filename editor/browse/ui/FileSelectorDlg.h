#pragma once
// The program's open and save dialog "File-selection": path and name
// fields, the folder's files that pass the caller's extension filter, the
// folder tree, the favourites and recent folders of the caller's key, and
// "Images" to pick one of the listed pictures full screen. The decisions
// are CFileSelectorModel's; this binds the controls to it.
#include <array>
#include <string>
#include <vector>

#include "editor/shell/FileSelectorModel.h"
#include "editor/shell/ui/ResizableDialog.h"

class CNameSortProxy;
class IHelp;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
struct CProgramSettings;

struct CFileSelectorEnv {
  plat::SettingsStore* store = nullptr;
  plat::Prompter* prompter = nullptr;
  IHelp* help = nullptr;
  std::vector<std::string> favorites;
  // The full-screen settings switched while "Images" runs; may be null.
  CProgramSettings* fullScreen = nullptr;
  std::string programFolder;  // start when no path is given
};

class CFileSelectorDlg : public CResizableDialog {
  Q_OBJECT

 public:
  enum : int {
    IDD = 1126,
    IDC_PATH_LABEL = 1078,
    IDC_PATH = 1069,
    IDC_NAME_LABEL = 1076,
    IDC_NAME = 812,
    IDC_LIST = 634,
    IDC_FAV_LABEL = 1077,
    IDC_RECENT = 711,
    IDC_TREE = 884,
    IDC_IMAGES = 1074
  };

  CFileSelectorDlg(QWidget* parent, CFileSelectorEnv env);

  CFileSelectorModel model;

  // As the model's SetPath; the fields follow when the dialog is open.
  void SetPath(const std::string& fullPath);

  QLineEdit* PathField() const { return path_; }
  QLineEdit* NameField() const { return name_; }
  QTreeView* List() const { return list_; }
  QTreeView* Tree() const { return tree_; }
  QComboBox* Recent() const { return recent_; }
  QPushButton* ImagesButton() const { return images_; }
  // The folder the list shows.
  std::string ListedFolder() const;

  void OnOK();
  void OnRecentSelected(int index);
  void OnFullScreen();

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  void OnSize(int cx, int cy) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ShowFolder(const std::string& folder);
  void FillRecentCombo();
  void SelectRecentLine();
  void RefreshFields();
  void OnListClick();
  std::vector<std::string> SelectedPaths() const;
  std::vector<std::string> ListedPaths() const;

  CFileSelectorEnv env_;
  QLabel* pathLabel_;
  QLineEdit* path_;
  QLabel* nameLabel_;
  QLineEdit* name_;
  QFileSystemModel* files_;
  CNameSortProxy* listed_;
  QTreeView* list_;
  QLabel* favLabel_;
  QComboBox* recent_;
  QFileSystemModel* folders_;
  CNameSortProxy* treeRows_;
  QTreeView* tree_;
  QPushButton* images_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool initialised_ = false;
  bool keepInView_ = false;
  bool nameWidthKept_ = false;  // "FileSelectorCW0" was set
  // Columns whose width the user set (dragged, or stored from before); only
  // those are stored, the others as 0, so that the name column fits the
  // names again at the next opening.
  std::array<bool, 4> widthChosen_{};
  bool sizing_ = false;  // the dialog itself is sizing a column
};
