#pragma once
// The "Camera" docking pane: the camera's folder tree over its pictures,
// and the commands that take pictures to the computer (copy or move into a
// folder, delete on the camera, load into the image view, drag onto the
// file list or the view). Every camera access goes through the pane's one
// camera source: a memory card for Options "Camera" 0, a camera on
// libgphoto2 for 2. The tree's height is Options "KTreeHeight", kept
// between 32 pixels and the pane's height less 34; where the pane is too
// low for a row of pictures under it, the tree gives way down to its items.
#include <QDockWidget>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "editor/browse/CameraSource.h"

class CCameraListView;
class CCameraPreviews;
class CPreviewFeed;
class CCameraTreeView;
class CMountList;
class CThumbTiles;
class QAction;
class QMenu;
class QMessageBox;
class QSplitter;
class WindowBroadcast;
struct CProgramSettings;
namespace plat {
class FileChooser;
}

class QMainWindow;

class CCameraBar : public QDockWidget {
  Q_OBJECT
 public:
  enum : int {
    kSelectAll = 32866,
    kDeselectAll = 32867,
    kLoad = 32973,
    kCopy = 32869,
    kMove = 32870,
    kDelete = 32871,
  };
  static constexpr int kMinTreeHeight = 32;
  static constexpr int kListReserve = 34;  // the pane's height the tree leaves to the list

  struct Env {
    plat::SettingsStore* settings = nullptr;
    plat::Prompter* prompter = nullptr;
    plat::FileChooser* files = nullptr;  // the folder chooser of Copy and Move
    IStatusPanes* status = nullptr;
    ICameraScript* script = nullptr;
    IWaitCursor* wait = nullptr;
    const CProgramSettings* program = nullptr;  // the thumbnail square and tiles
    WindowBroadcast* broadcast = nullptr;       // "KX_NEWTHUMBS"
    std::function<bool()> fileListVisible;
    std::function<std::string()> currentFolder;  // of the folder tree
    std::function<void(const std::string& folder)> selectFolder;
    std::function<void()> refreshFileList;
    std::function<QWidget*()> fileList;   // the file list's drop target
    std::function<QWidget*()> imageView;  // the view's drop target
    // Opens the file at path in the image view, unmodified, under the path
    // shown, fitted; its messages (a failed open, a damaged picture) name
    // named, the picture on the camera. The file is deleted after the call.
    std::function<void(const std::string& path, const std::string& shown, const std::string& named)> openInView;
    std::string fallbackFolder;  // the shown folder when the current one is not there
    // The camera source of a kind (null: the card or libgphoto2).
    std::function<std::unique_ptr<CCameraSource>(int kind, const CCameraEnv& env)> makeSource;
    // Shows a popup menu at a screen point; the chosen action (null: exec).
    std::function<QAction*(QMenu& menu, QPoint at)> runMenu;
    // Shows the replace question (null: exec), so that a test can answer it.
    std::function<void(QMessageBox& box)> runQuestion;
  };

  CCameraBar();  // no services: shows nothing until a source is made
  explicit CCameraBar(Env env, QWidget* parent = nullptr);
  ~CCameraBar() override;

  // Builds the controls and the source of Options "Camera"; false for a
  // kind other than 0 and 2, or when the source can't be made.
  bool Create();
  // Opens the source and lists the selected folder; false when it can't be opened.
  bool Connect();

  void OnCommand(int id);
  bool IsCommandEnabled(int id) const;
  // The drop of a drag from the list on target (screen point).
  void OnDrop(QWidget* target, QPoint point);
  // The drop menu's texts for n selected pictures: copy, move, delete.
  static std::vector<std::string> DropMenuTexts(int n);

  CCameraSource* Source() const { return source_.get(); }
  CCameraTreeView* Tree() const { return tree_; }
  CCameraListView* List() const { return list_; }
  QSplitter* Splitter() const { return splitter_; }
  int TreeHeight() const;
  // The list's height for one row of pictures with their names.
  int ListRowHeight() const;
  // When the list is lower than one row, the tree gives way, down to what
  // its items need (never below kMinTreeHeight).
  void GiveListARow();
  // The pane's height that shows the tree and two rows of pictures.
  int PreferredHeight() const;
  // Docks the pane in frame where it was when it last closed ("Settings",
  // "SizingBars": area, floating, and the floating rectangle), else on the
  // left.
  void DockIn(QMainWindow& frame);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 signals:
  // The thumbnail of a picture made aside was put in its cell.
  void thumbnailShown(int index);

 private:
  // Camera work on the user-interface thread: the previews' fetcher
  // stops for it and goes on after the outermost one.
  class CameraUse {
   public:
    explicit CameraUse(CCameraBar& bar);
    ~CameraUse();

   private:
    CCameraBar& bar_;
  };
  // The thumbnails of the listed pictures that have none yet, made aside,
  // the rows in view first.
  void StartPreviews();
  void StopPreviews();
  std::vector<int> WantedPreviews() const;
  void ShowPreview(int row, std::unique_ptr<CDib> image);
  // The picture's thumbnail as far as it is made; made here only for a
  // source that makes none aside.
  CDib* Thumbnail(int index, bool* none = nullptr);
  QImage Cell(int index);
  void CopyOrMoveTo(const std::string& folder, bool move);
  void OnCopyOrMove(bool move);
  void DeleteSelected();
  void LoadIntoView();
  void Reopen();
  void BeginDrag(int index);
  void ShowContextMenu(QPoint at);
  QAction* Run(QMenu& menu, QPoint at);

  Env env_;
  CCameraTreeView* tree_ = nullptr;
  CCameraListView* list_ = nullptr;
  QSplitter* splitter_ = nullptr;
  std::unique_ptr<CMountList> mounts_;
  std::unique_ptr<CCameraSource> source_;
  std::unique_ptr<CThumbTiles> tiles_;
  int kind_ = 0;
  int treeHeight_ = 200;
  std::unique_ptr<CCameraPreviews> previews_;
  // Stopped, their decoders still ending; dropped once finished.
  std::vector<std::unique_ptr<CCameraPreviews>> retired_;
  CPreviewFeed* feed_ = nullptr;
  std::vector<int> previewIndex_;  // the previews' row -> picture index
  std::vector<int> previewRow_;    // picture index -> the previews' row, -1 none
  bool aside_ = false;             // the source makes its thumbnails aside
  int cameraUse_ = 0;
};
