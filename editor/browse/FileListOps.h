#pragma once
// The file-list pane's operations on its selection, without a window. The
// questions go through the prompter (and the Yes/All/No/Cancel asker), the
// progress through StatusProgress on the given status panes, the opening
// through the image view's open.
#include <functional>
#include <string>
#include <vector>

#include "editor/browse/SelectionModel.h"

class CThumbCache;
class ILauncher;
class IStatusPanes;
struct CProgramSettings;
namespace plat {
class Prompter;
}

struct FileListOpsContext {
  plat::Prompter* prompter = nullptr;
  const CProgramSettings* settings = nullptr;
  IStatusPanes* status = nullptr;
  ILauncher* launcher = nullptr;
  // The Yes/All/No/Cancel question: 1 yes, 4 all, 7 no, 2 cancel. Unset:
  // Cancel.
  std::function<int(const std::string& text)> askAll;
  // The folder tree's current folder.
  std::function<std::string()> currentFolder;
  // The image view's open: 1 opened, 0 not.
  std::function<int(const std::string& path)> openImage;
  // The video dialog, modal, for a ".mpg" file.
  std::function<void(const std::string& path)> playVideo;
  // True while the touch-up tool or the mask editor is open.
  std::function<bool()> editToolOpen;
  // The thumbnail cache whose entry of a copy with kept times is dropped.
  CThumbCache* cache = nullptr;
};

class CFileListOps {
 public:
  CFileListOps(IFileListView& list, FileListOpsContext context) : list_(list), ctx_(std::move(context)) {}

  // Shows the current folder again keeping selection, focus and top by name.
  void Refresh();
  // RestoreSelection while busy (selection changes open nothing).
  void Restore(const SavedSelection& saved);
  bool Busy() const { return busy_; }

  // Append paths in list order; the array's count.
  int GetSelectedFiles(std::vector<std::string>& out) const;
  int GetSelectedImages(std::vector<std::string>& out) const;
  // videos false leaves ".mpg" files out.
  int GetAllFiles(std::vector<std::string>& out, bool videos) const;
  void SelectAllItems(bool select);
  void InvertSelection();

  // Each selected file into folder. An existing target (a dangling link
  // too) is asked for (string 120) unless All was chosen; a read-only one
  // always, with a question that says so. A second file of a name the run
  // wrote or kept already (a.jpg and A.JPG onto a disk that ignores case)
  // is written as "<stem>_1<ext>" unasked, said at the end. With "KeepFileDate" a copy keeps
  // its source's times. The first failure stops the run with one message
  // naming the file and the reason. Then Refresh.
  void CopyMoveSelected(const std::string& folder, bool move);
  // After the question (string 129 with up to 20 names): each file deleted
  // or put in the trash; then Refresh and the item after the deleted block
  // selected and focused.
  void DeleteSelected();
  // 90, 180 or 270: JPEG content losslessly, others decoded and saved.
  void RotateSelected(double degrees);
  // The EXIF thumbnail of each selected ".jpg" file rebuilt.
  void RestoreExifThumbnails();
  // The first selected file: a ".mpg" plays, others open in the view.
  // The view's result; 0 when nothing was opened.
  int OpenSelected();

  // "%s:%d" of folder and count with leading path components dropped while
  // fits(text) says it is too wide.
  static std::string CaptionText(const std::string& folder, int count, const std::function<bool(const std::string&)>& fits);
  // The question of DeleteSelected for these names.
  static std::string DeleteQuestion(const std::vector<std::string>& paths);
  // Starts program with the file as its one argument; false when there is
  // no program, file or launcher, or it can't start.
  bool StartExternal(const std::string& program, const std::string& file) const;

  // The viewer's list for a full-screen start: one selected image gives all
  // files but videos and that file's index, several the selected images and
  // 0. False when no image is selected.
  bool FullScreenList(std::vector<std::string>& files, int& start) const;

  IFileListView& List() { return list_; }
  FileListOpsContext& Context() { return ctx_; }

 private:
  IFileListView& list_;
  FileListOpsContext ctx_;
  bool busy_ = false;
};
