#pragma once
// The folder-tree pane: the folders of the computer under a box of
// favourite and recent folders; it keeps the current folder and shows it in
// the related file list.
#include <QPoint>
#include <QPointer>
#include <string>
#include <vector>

#include "editor/browse/FolderHistory.h"
#include "editor/browse/ui/FolderTreeView.h"
#include "editor/shell/ui/DockPane.h"

class CFileShellList;
class CFolderTreeModel;
class QComboBox;
struct CServices;
namespace plat {
class Prompter;
}

class CComputerTree : public CDockPane {
  Q_OBJECT
 public:
  static constexpr int kId = 32839;
  enum : int { IDC_TREE = 613, IDC_RECENT = 1085 };

  // listLater: the folders are listed at the first selection, not now (a
  // start that opens a picture lists its folder after the first paint; the
  // listing watches each folder, which can take the kernel milliseconds).
  explicit CComputerTree(QWidget* parent = nullptr, bool listLater = false);
  ~CComputerTree() override;

  // The settings, prompter and clock (copied out of services), the favourite
  // folders and the file list the tree shows its folder in; any may be
  // null. The sort settings follow the list's.
  void Attach(const CServices* services, const std::vector<std::string>* favorites, CFileShellList* list);
  // Reads the sort settings into the list and the start folder, and shows
  // it once the event loop runs (with listLater, when ShowStartFolder or
  // SelectPath is called).
  void Start();
  // Shows the start folder now (a missing one leaves the tree's default,
  // the home folder).
  void ShowStartFolder();
  // Writes "Path", "Sort" and "PreSort" (also done on destruction).
  void SaveState();

  // Makes the folder current.
  void SelectPath(const char* folder);
  const std::string& CurrentPath() const { return history_.current; }
  void FillRecentCombo();
  // The existing folder under a point of the tree's viewport.
  bool FolderAt(const QPoint& point, std::string& folder) const;
  void NewFolder();
  void DeleteFolder();
  // A box entry chosen, with or without Ctrl held.
  void OnRecentChosen(int index, bool ctrl);

  CFolderTreeView* Tree() const { return tree_; }
  QComboBox* RecentBox() const { return box_; }
  const CFolderHistory& History() const { return history_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ListFolders();
  void SelectInTree(const std::string& folder);
  void ShowInList(const std::string& folder);
  void OnTreeCurrentChanged();
  void ChooseFolder();

  QComboBox* box_;
  CFolderTreeView* tree_;
  CFolderTreeModel* fs_;
  plat::SettingsStore* store_ = nullptr;
  plat::Prompter* prompter_ = nullptr;
  const std::vector<std::string>* favorites_ = nullptr;
  QPointer<CFileShellList> list_;
  CFolderHistory history_;
  std::vector<std::string> boxEntries_;  // what the box shows
  bool selecting_ = false;
  bool reclick_ = false;  // the press was on the folder shown
  bool listLater_;
  bool listed_ = false;
};
