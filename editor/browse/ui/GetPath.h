#pragma once
// The folder chooser: the file system's folder tree, a combo box of the
// favourite folders, a divider and the recent folders ("RecentDirs"), and
// a button that makes a new folder. Opens centred at the mouse, then at its
// place saved under "Path". The folder line and the tree always name the
// same folder (a folder not in the tree leaves it without a selection); OK,
// Enter and a double click give QDialog::Accepted with `path` the folder
// the line shows.
#include <QPersistentModelIndex>
#include <string>
#include <vector>

#include "editor/shell/RecentDirs.h"
#include "editor/shell/ui/ResizableDialog.h"

class QComboBox;
class QFileSystemModel;
class QLineEdit;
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
  // The folder the line shows, cleaned: no trailing '/' but on "/", no "."
  // or ".." steps, relative to the starting folder when relative; "" for
  // an empty line.
  std::string FieldPath() const;
  // Shows folder in the line and selects it in the tree.
  void ShowFolder(const std::string& folder);

  void OnOK();
  void OnChooseFolder(int index);
  void OnNewFolder();

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  void FillFolders();
  // Selects folder in the tree; without a tree item, clears the selection
  // and scrolls to the nearest folder above it. False without an item.
  bool SelectInTree(const std::string& folder);
  void OnTreeCurrent();
  bool eventFilter(QObject* watched, QEvent* e) override;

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
  QPersistentModelIndex inView_;  // the folder shown, or the nearest above it
  bool selecting_ = false;  // the tree is moved to follow the line
  std::string start_;       // relative typed folders are taken below it
  std::string shown_;       // the folder the line and the tree name
};
