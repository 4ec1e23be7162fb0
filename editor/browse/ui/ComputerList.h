#pragma once
// The file-list pane ("Computer"): the pictures and videos of the folder
// tree's folder as thumbnail cells, the operations on their selection
// (CFileListOps), the pane's keys, context menu 142 and drag and drop. It
// owns the program's thumbnail cache and the broadcast registry that hears
// "KX_NEWTHUMBS". What it needs of the program comes in an Env; without
// one it takes the main frame's at first use.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/browse/FileListOps.h"
#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/browse/ui/FullScreenEnv.h"
#include "editor/shell/Services.h"
#include "editor/shell/WindowBroadcast.h"
#include "editor/shell/ui/DockPane.h"

class CComputerTree;
class CDragLabel;
class CFullScreenView;
class CMultiView;
class CPaneListView;
class CThumbCellDelegate;
class CThumbTiles;
class QMenu;

class CComputerList : public CDockPane {
  Q_OBJECT
 public:
  static constexpr int kId = 32849;
  enum : int { IDC_LIST = 605, kMenu = 142 };

  struct Env {
    CServices services;
    CProgramSettings* settings = nullptr;
    IStatusPanes* status = nullptr;
    std::string thumbBase;  // the cache's base path; empty: no cache
    std::string programFolder;
    std::function<int(const std::string& path)> openImage;
    std::function<void(const std::string& path)> playVideo;
    // quick: the dialog closes at the first key press or button release.
    std::function<void(const std::string& path, bool quick)> showImageInfo;
    std::function<std::string()> currentFolder;
    std::function<void(const std::string& folder)> selectFolder;
    std::function<bool()> toolWindowOpen;  // any modeless tool
    std::function<bool()> editToolOpen;    // touch-up or mask editor
    std::function<bool()> printWindowOpen;  // layout editor or index print
    std::function<QWidget*()> imageView;   // the drop target of the view
    std::function<CComputerTree*()> tree;
    // Runs a command of the view (the frame's routing).
    std::function<void(int id)> viewCommand;
    std::function<bool(int id)> viewCommandEnabled;
  };

  explicit CComputerList(QWidget* parent = nullptr);
  ~CComputerList() override;

  // Installs the environment and opens the cache.
  void Attach(Env env);
  const Env& Environment();

  CPaneFileList* List() const { return list_; }
  IFileListView& View();
  CFileListOps& Ops();
  // The program's thumbnail cache (null when it could not be opened).
  CThumbCache* Cache() {
    EnsureEnv();
    return cache_.get();
  }
  WindowBroadcast& Broadcast() { return broadcast_; }
  CThumbCellDelegate* Cells() const { return cells_; }
  // The framed list thumbnail of a file from the pane's cache (the drag
  // picture, the slide-show dialog's cells); null when none can be made.
  QImage ListThumbnail(const std::string& path);

  // The operations other parts call.
  void Refresh() { Ops().Refresh(); }
  // Refresh after the folder changed on disk (or was clicked again): the
  // selection kept where the files still exist, the first visible file
  // kept at the top, else the scroll position; then folderFollowed.
  void FollowDisk();
  void SaveSelection();
  void RestoreSelection();
  int GetSelectedFiles(std::vector<std::string>& out) { return Ops().GetSelectedFiles(out); }
  int GetSelectedImages(std::vector<std::string>& out) { return Ops().GetSelectedImages(out); }
  int GetAllFiles(std::vector<std::string>& out, bool videos) { return Ops().GetAllFiles(out, videos); }
  void SelectAllItems(bool select) { Ops().SelectAllItems(select); }
  void CopyMoveSelected(const std::string& folder, bool move) { Ops().CopyMoveSelected(folder, move); }
  void DeleteSelected() { Ops().DeleteSelected(); }
  void RotateSelected(double degrees) { Ops().RotateSelected(degrees); }
  void RestoreExifThumbnails() { Ops().RestoreExifThumbnails(); }
  int OpenSelected() { return Ops().OpenSelected(); }
  void UpdateCaption();
  // "Search file" over the list; "Load" opens the found item.
  void OpenFinder();

  // The pane's own commands of menu 142 (the view's go to viewCommand).
  bool IsCommandEnabled(int id);
  bool IsCommandChecked(int id);
  void OnCommand(int id);
  // Menu 142 with its enable states and ticks.
  QMenu* BuildContextMenu(QWidget* parent);

  // Drop targets other windows add: true when the hook took the drop of
  // dragged (the item under the drag) with the pane's selection, at point
  // (global) over target.
  using DropHook = std::function<bool(QWidget* target, QPoint point, const std::string& dragged,
                                      const std::vector<std::string>& selected, QSize picture)>;
  static void AddDropHook(DropHook hook);
  // Windows that show where a drop would go: each hook may give the drag
  // label its drop target and insertion-point callback before a drag.
  using DragHook = std::function<void(CDragLabel& label)>;
  static void AddDragHook(DragHook hook);
  // The drop of dragged on target (what a finished drag does).
  void OnDrop(QWidget* target, QPoint point, const std::string& dragged, QSize picture);
  // Starts a drag of the item (a CDragLabel run).
  void BeginDrag(int item);

  // The selection-change reaction of "ThumbLoad" (called by the list).
  void OnItemSelected(int item);
  // 562: the full-screen view over the selected image (with all files but
  // videos) or the selected images; OK opens the image shown last, fitted,
  // and gives its item the focus at the top.
  void OnFullScreen();
  // 32958: the multi-view of the selected files.
  void OnMultiView();
  // Test hooks: run the windows instead of their modal loops.
  std::function<int(CFullScreenView& view)> runFullScreen;
  std::function<void(CMultiView& view)> runMultiView;

signals:
  void folderFollowed();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void EnsureEnv();
  FullScreenEnv ScreenEnv();
  QImage RenderCell(const std::string& path);
  void PostOpen();
  void StartExternal(const std::string& program);
  void ChangeDirectory();
  void CopyToClipboard();
  int SelectedCount();

  CPaneFileList* list_;
  std::unique_ptr<CPaneListView> view_;
  std::unique_ptr<CFileListOps> ops_;
  WindowBroadcast broadcast_;
  std::unique_ptr<CThumbCache> cache_;
  std::unique_ptr<CThumbTiles> tiles_;
  CThumbCellDelegate* cells_;
  Env env_;
  bool attached_ = false;
  bool followingDisk_ = false;  // a look at the disk shows the folder again
  Qt::KeyboardModifiers pressModifiers_;
  QPoint pressPoint_;
  int pressItem_ = -1;
  SavedSelection saved_;
};

// Registers the handler "filelist" of the pane's commands.
void RegisterFileListCommands();
