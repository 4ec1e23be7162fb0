#pragma once
// The folder chooser: the file system's folder tree, a combo box of the
// favourite folders, a divider and the recent folders ("RecentDirs"), and
// a button that makes a new folder. Opens centred at the mouse, then at its
// place saved under "Path". exec() gives QDialog::Accepted with `path` the
// chosen folder.
#include <string>
#include <vector>

#include "editor/shell/RecentDirs.h"
#include "editor/shell/ui/ResizableDialog.h"

class QComboBox;
class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace plat {
class SettingsStore;
}

class CGetPath : public CResizableDialog {
  Q_OBJECT

 public:
  enum : int { IDC_NEW_FOLDER = 636, IDC_TREE = 884, IDC_FOLDERS = 711 };

  // favorites: the program's favourite folders (the main frame's list).
  CGetPath(QWidget* parent, plat::SettingsStore& store, std::vector<std::string> favorites);

  std::string path;
  std::string title;

  QComboBox* Folders() const { return combo_; }
  QTreeView* Tree() const { return tree_; }
  const CRecentDirs& Recent() const { return recent_; }
  // The tree's selected folder ("" when the item has no path).
  std::string SelectedPath() const;
  void SelectInTree(const std::string& folder);

  void OnOK();
  void OnChooseFolder(int index);
  void OnNewFolder();

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  void FillFolders();

  plat::SettingsStore& store_;
  std::vector<std::string> favorites_;
  CRecentDirs recent_;
  QComboBox* combo_;
  QFileSystemModel* model_;
  QTreeView* tree_;
  QPushButton* newFolder_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool keepInView_ = false;
  bool typed_ = false;  // the folder line was typed into since the last OK
};
