#pragma once
// Fetching chosen pictures of a camera on libgphoto2 into a folder, and
// erasing them on the camera once every one arrived. A picture's file name
// is its name on the camera; one without an extension takes it from its
// MIME type (".jpg", ".bmp", ".png", ".tif"); a second picture of a name
// the run gave or kept already arrives as "<stem>_1<ext>" (CRunTargets). A
// file that was in the folder before is replaced only after Yes to string
// 120, asked once a name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/browse/CameraReport.h"
#include "editor/browse/GPhotoCamera.h"
#include "editor/browse/ReplaceQuestion.h"
#include "imagelib/core/Dib.h"

class IStatusPanes;
namespace plat {
class Prompter;
class SettingsStore;
}  // namespace plat

class CCameraImport {
 public:
  struct Picture {
    std::string folder, name, mime;  // on the camera
  };

  // The cameras to choose from: the one Options "CameraPort" names (see
  // COlympusSource), then the detected ones.
  static std::vector<CCameraId> Cameras(const plat::SettingsStore* settings,
                                        const std::function<std::vector<CCameraId>()>& detect);
  // False for a camera that can't answer: a "disk:" port to a folder that
  // is not there.
  static bool MayAnswer(const CCameraId& id);
  // "model (port)".
  static std::string Label(const CCameraId& id);

  explicit CCameraImport(CCameraId camera) : m_Camera(std::move(camera)) {}

  // Every file of the camera whose name can be a file name, folder by
  // folder; false when the camera can't be reached or its root listed.
  bool ListPictures(std::vector<Picture>& out);
  // Writes the pictures into folder in order, each into a temporary beside
  // its target that becomes the target only when the whole picture arrived
  // and is on the disk. A picture whose name can't be a file name, that has
  // no extension and a MIME type of none of the four, or that fails to
  // arrive is named in the report with its reason, and the run goes on; No
  // to the question skips it; Cancel (to the question or to onProgress)
  // ends the run, keeping what arrived whole. With erase, the pictures are
  // deleted on the camera only when every one arrived, their folder's data
  // are on the disk and nothing was cancelled, each only while its own copy
  // is there whole. True when every picture arrived.
  bool Transfer(const std::string& folder, const std::vector<Picture>& pictures, bool erase, plat::Prompter* prompter,
                IStatusPanes* status);

  // How far the run is: the picture's name, done and total in hundredths
  // of pictures; false cancels. Called before each picture and during its
  // download, on the thread that runs Transfer.
  std::function<bool(const std::string& name, uint64_t done, uint64_t total)> onProgress;
  // Asks string 120 for a target that exists, with two more answers than
  // the prompter's Yes/No/Cancel: kYesToAll and kNoToAll answer it for the
  // rest of the run (null: the prompter asks).
  enum : int { kYesToAll = CReplaceQuestion::kYesToAll, kNoToAll = CReplaceQuestion::kNoToAll };
  std::function<int(const std::string& question)> askReplace;
  // The two steps of a run that erases, after every picture arrived: Sync
  // puts the folder's data on the disk, Erase deletes the originals.
  // onStep is called before each; false cancels the run, so that nothing
  // is erased.
  enum class Step { Sync, Erase };
  std::function<bool(Step step)> onStep;
  // The last run's pictures: how many arrived, which did not and why.
  const CCameraReport& Report() const { return m_Report; }
  bool Cancelled() const { return m_Cancelled; }
  // Whether the last run deleted the originals on the camera.
  bool Erased() const { return m_Erased; }

  // The file name the picture gets; "" when it can't have one.
  static std::string TargetName(const Picture& picture);

 private:
  void Walk(CGPhotoCamera& camera, const std::string& folder, std::vector<Picture>& out);

  CCameraId m_Camera;
  CCameraReport m_Report;
  bool m_Cancelled = false;
  bool m_Erased = false;
};
