#include "editor/browse/CameraImport.h"

#include <filesystem>

#include "editor/browse/CameraFileName.h"
#include "editor/browse/CameraSource.h"
#include "editor/browse/CameraTargetFile.h"
#include "editor/browse/OlympusSource.h"
#include "editor/browse/RunTargets.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/StatusProgress.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace {
enum : int { IDS_COPY_FROM_CAMERA = 122 };
}

std::vector<CCameraId> CCameraImport::Cameras(const plat::SettingsStore* settings,
                                              const std::function<std::vector<CCameraId>()>& detect) {
  std::vector<CCameraId> out;
  const std::vector<CCameraId> detected = detect ? detect() : CGPhotoCamera::Detect();
  const std::string port = settings ? settings->GetString("Options", "CameraPort", "") : "";
  if (!port.empty()) out.push_back(COlympusSource::ChooseCamera(0, port, detected));
  for (const CCameraId& id : detected)
    if (out.empty() || !(id == out.front())) out.push_back(id);
  return out;
}

bool CCameraImport::MayAnswer(const CCameraId& id) {
  const std::string_view disk = "disk:";
  if (id.port.compare(0, disk.size(), disk) != 0) return true;
  std::error_code ec;
  return std::filesystem::is_directory(id.port.substr(disk.size()), ec);
}

std::string CCameraImport::Label(const CCameraId& id) { return id.model + " (" + id.port + ")"; }

bool CCameraImport::ListPictures(std::vector<Picture>& out) {
  out.clear();
  CGPhotoCamera camera;
  std::vector<std::string> top;
  // A root that can't be listed (a "disk:" port to a missing folder) is no camera.
  if (!camera.Connect(m_Camera) || !camera.ListFolders("/", top)) return false;
  Walk(camera, "/", out);
  return true;
}

void CCameraImport::Walk(CGPhotoCamera& camera, const std::string& folder, std::vector<Picture>& out) {
  std::vector<std::string> names;
  if (camera.ListFiles(folder, names))
    for (const std::string& name : names)
      if (IsSafeCameraFileName(name)) out.push_back({folder, name, camera.MimeType(folder, name)});
  std::vector<std::string> folders;
  if (!camera.ListFolders(folder, folders)) return;
  for (const std::string& sub : folders)
    if (IsSafeCameraFileName(sub)) Walk(camera, folder == "/" ? "/" + sub : folder + "/" + sub, out);
}

std::string CCameraImport::TargetName(const Picture& picture) {
  if (!IsSafeCameraFileName(picture.name)) return {};
  if (!PathExtension(picture.name).empty()) return picture.name;
  const std::string ext = ExtensionForMimeType(picture.mime);
  return ext.empty() ? std::string() : picture.name + ext;
}

bool CCameraImport::Transfer(const std::string& folder, const std::vector<Picture>& pictures, bool erase,
                             plat::Prompter* prompter, IStatusPanes* status) {
  m_Report = {};
  m_Report.chosen = int(pictures.size());
  m_Cancelled = false;
  m_Erased = false;
  StatusProgress progress(status);
  progress.prefix = LanguageStrings().Get(IDS_COPY_FROM_CAMERA);
  progress.SetTotal(pictures.size());
  CGPhotoCamera camera;
  if (!camera.Connect(m_Camera)) return false;
  const uint64_t total = 100 * uint64_t(pictures.size());
  uint64_t finished = 0;
  std::string current;
  camera.onProgress = [&](int percent) {
    if (onProgress && !onProgress(current, finished * 100 + uint64_t(percent), total)) {
      m_Cancelled = true;
      camera.Cancel();
    }
  };
  bool all = true;
  CReplaceQuestion replace(askReplace, prompter);
  // Two pictures of one name (a card whose counter began again) both
  // arrive; only a file that was there before the run is asked about, once.
  CRunTargets written;
  std::vector<std::string> arrivedAt(pictures.size());  // "" for a picture that did not arrive
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& picture = pictures[i];
    if (m_Cancelled) break;
    ++m_Report.tried;
    std::string name = TargetName(picture);
    if (name.empty()) {
      all = false;
      m_Report.Fail(picture.name, camerareason::NoFileName());
      ++finished;
      continue;
    }
    const std::string runName = written.NameFor(folder, name);
    const bool renamed = runName != name;
    name = runName;
    const std::string target = CCameraSource::JoinPath(folder, name);
    std::error_code ec;
    if (!renamed && std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
      const int answer = replace.Ask(name, folder);
      if (answer == plat::IDCANCEL) {
        m_Cancelled = true;
        break;
      }
      if (answer != plat::IDYES) {
        // Kept: a later picture of this name gets one of its own, unasked.
        all = false;
        written.Kept(target);
        m_Report.Keep(CCameraSource::JoinPath(picture.folder, picture.name));
        ++finished;
        continue;
      }
    }
    progress.SetText(name.c_str());
    current = name;
    if (onProgress && !onProgress(name, finished * 100, total)) {
      m_Cancelled = true;
      break;
    }
    CCameraTargetFile out;
    uint64_t announced = 0;
    std::string reason;
    bool ok = out.Create(target);
    if (!ok)
      reason = out.Reason();
    else if (!(ok = camera.DownloadTo(picture.folder, picture.name, out.Fd(), announced, reason)))
      reason = out.Abandon(announced, reason);
    else if (m_Cancelled)
      ok = false, out.Discard();  // cancelled during the download: nothing of it stays
    else if (!(ok = out.Commit(announced)))
      reason = out.Reason();
    if (m_Cancelled) break;
    if (ok) {
      ++m_Report.arrived;
      written.Wrote(target);
      arrivedAt[i] = target;
      if (renamed) m_Report.Rename(CCameraSource::JoinPath(picture.folder, picture.name), name);
    } else {
      all = false;
      m_Report.Fail(name, reason);
    }
    progress.SetPos(int64_t(++finished));
  }
  if (m_Cancelled) all = false;
  m_Report.cancelled = m_Cancelled;
  if (!all || !erase) return all;
  // The originals go only once every copy is on the disk.
  if (onStep && !onStep(Step::Sync)) {
    m_Cancelled = true;
    return all;
  }
  if (!SyncFolder(folder)) return all;
  if (onStep && !onStep(Step::Erase)) {
    m_Cancelled = true;
    return all;
  }
  // A picture is erased only while its own copy is there whole.
  bool erased = true;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (arrivedAt[i].empty() || !written.Whole(arrivedAt[i])) {
      erased = false;
      continue;
    }
    camera.Delete(pictures[i].folder, pictures[i].name);
  }
  m_Erased = erased;
  return all;
}
