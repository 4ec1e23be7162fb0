#pragma once
// A camera as the camera pane sees it: the list of its pictures (a picture
// is its index in that list), their thumbnails, and the copy loop that
// takes pictures to the computer. Each kind of camera fills the eight
// operations; the base gives their empty results. A source string names a
// picture on the camera: a full path for the card, a decimal picture number
// for a camera on libgphoto2. User-interface thread only.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/browse/CameraReport.h"
#include "editor/browse/CameraTree.h"
#include "editor/browse/RunTargets.h"
#include "imagelib/core/Dib.h"

class CCameraPreviews;
class ICameraScript;
class IStatusPanes;
class IWaitCursor;
class StatusProgress;
namespace plat {
class Prompter;
class SettingsStore;
}  // namespace plat

// What a source is handed; a null member is a service that is not there.
struct CCameraEnv {
  plat::SettingsStore* settings = nullptr;  // "Options": UseCameraScript, CameraScript, ...
  plat::Prompter* prompter = nullptr;       // the overwrite question
  IStatusPanes* status = nullptr;           // the transfer's progress
  ICameraScript* script = nullptr;          // the camera script's runner
  IWaitCursor* wait = nullptr;
  int thumbWidth = 160;                     // the thumbnail square's side
  // The overwrite question with the "to all" answers (CReplaceQuestion;
  // null: the prompter's Yes/No/Cancel).
  std::function<int(const std::string& question)> askReplace;
};

class CCameraSource {
 public:
  explicit CCameraSource(const CCameraEnv& env);
  CCameraSource(const CCameraSource&) = delete;
  CCameraSource& operator=(const CCameraSource&) = delete;
  virtual ~CCameraSource();

  // Rebuilds the root item, the folder items and the file list.
  virtual bool Open(ICameraTree& tree);
  // Lists the pictures of the selected folder; the number of list items.
  virtual int FillList(ICameraTree& tree, ICameraList& list);
  // A new small image or null.
  virtual std::unique_ptr<CDib> GetThumbnail(int index);
  // The whole picture or null.
  virtual std::unique_ptr<CDib> LoadImage(int index);
  // Appends one source and one target (folder joined with the picture's
  // name) per selected list item in list order; the number of sources. A
  // picture whose name can't be a file name is left out.
  virtual int GetSelection(ICameraList& list, const std::string& folder, std::vector<std::string>& sources,
                           std::vector<std::string>& targets);
  // Resets the done amount and sets the total amount.
  virtual void PrepareTransfer(const std::vector<std::string>& sources);
  virtual bool CopyFile(const std::string& source, const std::string& target);
  virtual bool DeleteFiles(const std::vector<std::string>& sources);

  // The path of the selected tree item: the item's text with its ancestors'
  // in front, joined with "/"; the root path when nothing is selected.
  std::string GetSelectedFolder(const ICameraTree& tree) const;
  // The components of path; a path inside the root path starts with the
  // root path as one component. Returns their number.
  int SplitPath(std::vector<std::string>& out, const std::string& path) const;
  // The first item with exactly this text: each item of start's sibling
  // chain (the first top-level item's for 0), then its subtree.
  static ICameraTree::Item FindTreeItem(const ICameraTree& tree, ICameraTree::Item start, const std::string& text);
  // Selects the deepest item found along path, expanding each; returns it
  // (0 when the first component is not there).
  ICameraTree::Item SelectPath(ICameraTree& tree, const std::string& path);
  // The file-name part of picture index's path ("" outside the list).
  std::string GetFileName(int index) const;
  // The thumbnail, made once per path and kept by the source; null when
  // none can be made or the index is outside the list. A picture that gave
  // none is not asked again while its name, size and time stay; the whole
  // picture is fetched for it only up to kMaxWholeForThumb bytes.
  CDib* GetCachedThumbnail(int index);
  static constexpr uint64_t kMaxWholeForThumb = uint64_t(64) << 20;
  // The thumbnail made so far, making none; none tells a picture that
  // gave none.
  CDib* KnownThumbnail(int index, bool* none = nullptr) const;
  // Keeps a thumbnail made aside (null: the picture gives none), fitted
  // into the square.
  void KeepThumbnail(int index, std::unique_ptr<CDib> image);
  // What makes the thumbnails of these pictures (row i: indexes[i]) beside
  // the user-interface thread, fitted into the square; null: the source
  // makes them in GetCachedThumbnail only. A camera's fetcher holds the
  // camera until it is stopped: no operation may run meanwhile.
  virtual std::unique_ptr<CCameraPreviews> MakePreviews(const std::vector<int>& indexes);
  // Runs the script on file when it is a ".vbs", ".js", ".vbe" or ".jse"
  // file that can be read and a runner is installed.
  bool RunCameraScript(const std::string& file, const std::string& scriptPath);
  // The copy loop: asks string 120 before replacing a target that was there
  // before the run (Cancel stops, No skips; Yes to all and No to all answer
  // the rest of the run), copies, runs the camera script on each copied
  // file. A target the run wrote or kept already is not replaced nor asked
  // about: the file gets "<stem>_1<ext>" and so on (Targets, the report,
  // which names the pictures by CameraPlace). A file that fails is
  // named in the report with its reason and the loop goes on. True only
  // when every file was copied.
  bool Transfer(const std::vector<std::string>& sources, const std::vector<std::string>& targets, bool move);
  // Where each source of the last transfer went; "" for one that did not arrive.
  const std::vector<std::string>& Targets() const { return m_Targets; }
  // The selected pictures into folder (nothing unless it is a folder): the
  // transfer, and for a move the deletion on the camera only when every
  // file arrived, of each only while its copy is there whole. True when
  // every file arrived; otherwise, or when some arrived under another
  // name, the report is shown.
  bool CopyOrMoveTo(ICameraList& list, const std::string& folder, bool move);
  // Shows the done amount against the total while a transfer runs.
  virtual void UpdateProgress();
  // folder joined with name, one "/" between them.
  static std::string JoinPath(const std::string& folder, const std::string& name);

  const std::string& RootPath() const { return m_RootPath; }
  const std::vector<std::string>& Files() const { return m_Files; }
  uint64_t Done() const { return m_Done; }
  uint64_t Total() const { return m_Total; }
  int Finished() const { return m_Finished; }
  StatusProgress* Progress() const { return m_Progress; }
  // The last transfer's pictures: how many arrived, which did not and why.
  const CCameraReport& Report() const { return m_Report; }

 protected:
  // Inserts the root item (text = root path) and expands every item after
  // fill() ran; false when the root item can't be inserted or fill fails.
  template <class Fill>
  bool BuildTree(ICameraTree& tree, Fill fill);
  // The list of the pictures whose folder part is exactly folder.
  int FillListOf(ICameraList& list, const std::string& folder);
  // The image at 24 bits per pixel; null when it is empty or can't be converted.
  static std::unique_ptr<CDib> To24(std::unique_ptr<CDib> image);
  // The image fitted into a side x side square keeping its aspect (as it
  // is when it fits); null when it is empty or can't be scaled.
  static std::unique_ptr<CDib> FitThumbnail(std::unique_ptr<CDib> image, int side);
  // True when name's extension is one of exts (lower case, with the dot), ignoring case.
  static bool HasExtension(const std::string& name, std::initializer_list<const char*> exts);
  bool ValidIndex(int index) const { return index >= 0 && size_t(index) < m_Files.size(); }
  // What tells a picture's content apart for the memory of failed
  // thumbnails: its path, size and time.
  virtual std::string ThumbKey(int index) const;
  // The picture's size in bytes; 0 when unknown.
  virtual uint64_t FileSize(int index) const;
  // Runs after the copy loop (a source that held its camera lets it go).
  virtual void TransferEnded() {}
  // Where a source's picture is on the camera, as the summary names it:
  // here a card's path below the root path ("/DCIM/100/P0001.JPG").
  virtual std::string CameraPlace(const std::string& source) const;

  CCameraEnv m_Env;
  std::string m_RootPath;
  std::vector<std::string> m_Files;
  std::unordered_map<std::string, std::unique_ptr<CDib>> m_Thumbs;
  std::unordered_set<std::string> m_NoThumbs;  // ThumbKey of pictures that gave none
  std::string m_CopyError;                     // the reason of the last failed CopyFile
  CCameraReport m_Report;
  CRunTargets m_Written;               // the files of the last transfer
  std::vector<std::string> m_Targets;  // Targets()
  StatusProgress* m_Progress = nullptr;
  uint64_t m_Done = 0;
  uint64_t m_Total = 0;
  int m_Finished = 0;
};

template <class Fill>
bool CCameraSource::BuildTree(ICameraTree& tree, Fill fill) {
  const ICameraTree::Item root = tree.InsertItem(m_RootPath, 0, 0);
  if (!root) return false;
  if (!fill(root)) return false;
  struct Walk {
    static void ExpandAll(ICameraTree& t, ICameraTree::Item item) {
      for (; item; item = t.NextSibling(item)) {
        t.Expand(item);
        ExpandAll(t, t.FirstChild(item));
      }
    }
  };
  Walk::ExpandAll(tree, root);
  return true;
}
