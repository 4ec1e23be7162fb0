/*
 * Presents a camera's pictures as a folder tree and numbered files, and fetches, copies and
 * deletes them. Open chooses the camera and scans its folders, filling m_Files and m_Places in
 * step, so one index serves both. Later operations turn an index, or a source string holding index
 * + 1, into a folder and name on the camera and reach it again through Connect. CopyFile alone can
 * keep its connection, in m_Held, until TransferEnded drops it.
 */
#include "editor/browse/OlympusSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <algorithm>
#include <charconv>

#include "editor/browse/CameraFileName.h"
#include "editor/browse/CameraPreviews.h"
#include "editor/browse/CameraTargetFile.h"
#include "editor/browse/ImageBytes.h"
#include "editor/shell/FileHelpers.h"
#include "platform/SettingsStore.h"

namespace {

constexpr size_t kMaxRootPath = 260;


// The root already ends in a slash, so "DCIM" below "/" becomes "/DCIM" and not "//DCIM".
std::string JoinFolder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}


}  // namespace

COlympusSource::COlympusSource(const CCameraEnv& env, std::function<std::vector<CCameraId>()> detect)
    : CCameraSource(env), m_Detect(std::move(detect)) {
  if (!m_Detect) m_Detect = &CGPhotoCamera::Detect;
}

bool COlympusSource::IsPictureName(const std::string& name) {
  return HasExtension(name, {".jpg", ".jp2", ".tif", ".bmp", ".png", ".mpg", ".gif"});
}

CCameraId COlympusSource::ChooseCamera(int olymposPort, const std::string& cameraPort,
                                       const std::vector<CCameraId>& detected) {
  // Gives the model of the first detected camera on a port, or an empty string when there is none.
  auto onPort = [&](const std::string& port) {
    for (const CCameraId& id : detected)
      if (id.port == port) return id.model;
    return std::string();
  };
  if (!cameraPort.empty()) {
    // The last bar separates the model, so a port may itself contain one. Without a bar, substr(0,
    // npos) takes the whole text as the port and the model starts out empty.
    const size_t bar = cameraPort.rfind('|');
    CCameraId id{bar == std::string::npos ? std::string() : cameraPort.substr(bar + 1), cameraPort.substr(0, bar)};
    if (id.model.empty()) id.model = onPort(id.port);
    if (id.model.empty() && id.port.compare(0, 5, "disk:") == 0) id.model = "Directory Browse";
    return id;
  }
  // The setting counts from 1 and the devices from 0: 3 becomes "serial:/dev/ttyS2". The port is
  // returned even if nothing was detected on it; the model is then empty.
  if (olymposPort >= 1 && olymposPort <= 4) {
    const std::string port = "serial:/dev/ttyS" + std::to_string(olymposPort - 1);
    return {onPort(port), port};
  }
  if (olymposPort == 5) {
    for (const CCameraId& id : detected)
      if (id.port.compare(0, 4, "usb:") == 0) return id;
    return {};
  }
  return detected.empty() ? CCameraId{} : detected.front();
}

bool COlympusSource::Connect(CGPhotoCamera& camera) {
  // Once a camera is chosen, the settings and the detection are no longer consulted, so the
  // indexes keep referring to the camera that was scanned.
  if (!m_Chosen.port.empty() || !m_Chosen.model.empty()) return camera.Connect(m_Chosen);
  const int olymposPort = m_Env.settings ? m_Env.settings->GetInt("Options", "OlymposPort", 0) : 0;
  const std::string cameraPort = m_Env.settings ? m_Env.settings->GetString("Options", "CameraPort", "") : "";
  const std::vector<CCameraId> detected = cameraPort.empty() ? m_Detect() : std::vector<CCameraId>();
  const CCameraId id = ChooseCamera(olymposPort, cameraPort, detected);
  if (id.port.empty() && id.model.empty()) return false;
  if (!camera.Connect(id)) return false;
  // Remembered only after the connection succeeded; after a failure the next call chooses anew.
  m_Chosen = id;
  return true;
}

bool COlympusSource::Open(ICameraTree& tree) {
  tree.DeleteAllItems();
  m_Files.clear();
  m_Places.clear();
  m_Chosen = {};  // detected afresh
  CGPhotoCamera camera;
  if (!Connect(camera)) return false;
  // This becomes the first part of each virtual path in m_Files, cut to kMaxRootPath bytes.
  m_RootPath = camera.Model().substr(0, kMaxRootPath);
  // A camera whose root can't be listed (a "disk:" port to a folder that
  // is not there) is not open.
  std::vector<std::string> top;
  if (!camera.ListFolders("/", top)) return false;
  // The scan runs while BuildTree holds the root item, and uses the connection opened above.
  return BuildTree(tree, [&](ICameraTree::Item root) {
    ScanFolders(camera, tree, "/", m_RootPath, root);
    return true;
  });
}

// Walks the camera depth first. folder is the real place on the camera and path the virtual one
// shown to the user; both grow by the same name at each level. A folder that can't be listed is
// passed over without ending the scan.
void COlympusSource::ScanFolders(CGPhotoCamera& camera, ICameraTree& tree, const std::string& folder,
                                 const std::string& path, ICameraTree::Item parent) {
  std::vector<std::string> folders;
  if (!camera.ListFolders(folder, folders)) return;
  // A folder's own pictures are listed beside its subfolders (the camera's
  // top level too), as the import offers them.
  std::vector<std::string> names;
  if (camera.ListFiles(folder, names))
    for (const std::string& name : names) {
      // A name that is no plain file name is not offered at all.
      if (!IsPictureName(name) || !IsSafeCameraFileName(name)) continue;
      // m_Files and m_Places must grow together, as every later lookup uses one index for both.
      m_Files.push_back(path + "/" + name);
      Place place{folder, name};
      // The result is not checked: a picture without file information is still offered, and size
      // and time are then of no more use than their defaults.
      camera.FileInfo(folder, name, place.size, place.mtime);
      m_Places.push_back(place);
      // Image 1 marks a folder that holds at least one offered picture; folders are inserted with
      // image 0.
      tree.SetItemImage(parent, 1);
    }
  for (const std::string& name : folders) {
    // The name becomes part of a path, so an unsuitable one is left out with everything below it.
    if (!IsSafeCameraFileName(name)) continue;
    const ICameraTree::Item child = tree.InsertItem(name, 0, parent);
    if (!child) return;
    ScanFolders(camera, tree, JoinFolder(folder, name), path + "/" + name, child);
  }
}

int COlympusSource::FillList(ICameraTree& tree, ICameraList& list) {
  return FillListOf(list, GetSelectedFolder(tree));
}

std::unique_ptr<CDib> COlympusSource::Fetch(int index, bool preview) {
  if (!ValidIndex(index)) return nullptr;
  CGPhotoCamera camera;
  if (!Connect(camera)) return nullptr;
  const Place& place = m_Places[size_t(index)];
  if (preview) {
    std::vector<uint8_t> bytes;
    if (!camera.Download(place.folder, place.name, true, bytes)) return nullptr;
    // The bytes are already in memory, so the camera is released before the decoding.
    camera.Disconnect();
    // A preview is decoded as JPEG whatever the extension of the picture itself.
    return DecodeImageBytes(bytes, ".jpg");
  }
  return DownloadPicture(camera, place.folder, place.name, PathExtension(place.name));
}

std::unique_ptr<CDib> COlympusSource::DownloadPicture(CGPhotoCamera& camera, const std::string& folder,
                                                      const std::string& name, const std::string& ext) {
  // The folder and the picture in it are removed when dir goes out of scope, on failure too; the
  // image must be loaded before that.
  QTemporaryDir dir;
  if (!dir.isValid()) return nullptr;
  const std::string path = dir.path().toStdString() + "/picture" + ext;
  CCameraTargetFile file;
  uint64_t announced = 0;
  std::string reason;
  // The order matters: the file must exist before its descriptor is passed on, and Commit needs
  // the size that DownloadTo announced.
  if (!file.Create(path) || !camera.DownloadTo(folder, name, file.Fd(), announced, reason) ||
      !file.Commit(announced))
    return nullptr;
  auto image = std::make_unique<CDib>();
  if (!image->LoadFile(path.c_str())) return nullptr;
  return image;
}

std::string COlympusSource::ThumbKey(int index) const {
  if (!ValidIndex(index)) return {};
  const Place& place = m_Places[size_t(index)];
  // Size and time are part of the key, so a different picture that later takes the same path does
  // not get the old thumbnail, unless both agree.
  return m_Files[size_t(index)] + "|" + std::to_string(place.size) + "|" + std::to_string(place.mtime);
}

uint64_t COlympusSource::FileSize(int index) const { return ValidIndex(index) ? m_Places[size_t(index)].size : 0; }

std::unique_ptr<CDib> COlympusSource::GetThumbnail(int index) { return To24(Fetch(index, true)); }

std::unique_ptr<CDib> COlympusSource::LoadImage(int index) { return Fetch(index, false); }

std::unique_ptr<CCameraPreviews> COlympusSource::MakePreviews(const std::vector<int>& indexes) {
  // Without a camera chosen by an earlier Connect there is nothing to reach.
  if (m_Chosen.port.empty() && m_Chosen.model.empty()) return nullptr;
  std::vector<CCameraImport::Picture> pictures;
  for (int index : indexes) {
    // One invalid index refuses the whole request, so the previews always match indexes position
    // by position.
    if (!ValidIndex(index)) return nullptr;
    pictures.push_back({m_Places[size_t(index)].folder, m_Places[size_t(index)].name, {}});
  }
  return std::make_unique<CCameraPreviews>(m_Chosen, std::move(pictures), m_Env.thumbWidth, kMaxWholeForThumb);
}

int COlympusSource::GetSelection(ICameraList& list, const std::string& folder, std::vector<std::string>& sources,
                                 std::vector<std::string>& targets) {
  for (int index : list.SelectedIndexes()) {
    if (!ValidIndex(index)) continue;
    // The number counts from 1, so index 0 is sent as "1"; IndexOf takes the 1 off again. sources
    // and targets are filled in pairs.
    sources.push_back(std::to_string(index + 1));
    targets.push_back(JoinPath(folder, GetFileName(index)));
  }
  return int(sources.size());
}

void COlympusSource::PrepareTransfer(const std::vector<std::string>& sources) {
  m_Done = 0;
  // Each picture counts 100 units, so three pictures give a total of 300.
  m_Total = 100 * uint64_t(sources.size());
  m_Finished = 0;
}

int COlympusSource::IndexOf(const std::string& source) const {
  int number = 0;
  const auto [end, ec] = std::from_chars(source.data(), source.data() + source.size(), number);
  // The whole string must be a number: "12" gives 11, while "12a", an empty string or a number too
  // large for int gives -1.
  if (ec != std::errc() || end != source.data() + source.size() || !ValidIndex(number - 1)) return -1;
  return number - 1;
}

std::string COlympusSource::CameraPlace(const std::string& source) const {
  const int index = IndexOf(source);
  // A source that numbers no picture is returned as it stands, so there is still something to
  // show.
  if (index < 0) return source;
  const Place& place = m_Places[size_t(index)];
  return JoinPath(place.folder, place.name);
}

bool COlympusSource::CopyFile(const std::string& source, const std::string& target) {
  bool ok = false;
  const int index = IndexOf(source);
  // The camera object is made at the first file and connected below only if it is not yet, so
  // later files of a transfer find it ready.
  if (!m_Held) m_Held = std::make_unique<CGPhotoCamera>();
  CGPhotoCamera& camera = *m_Held;
  if (index < 0) {
    m_CopyError = camerareason::Gone();
  } else if (!camera.Connected() && !Connect(camera)) {
    m_CopyError = camerareason::Unreadable();
  } else {
    const Place& place = m_Places[size_t(index)];
    // The callback holds this and the camera may outlive the call, so it is taken off again after
    // the download.
    camera.onProgress = [this](int percent) { OnCameraProgress(percent); };
    CCameraTargetFile out;
    uint64_t announced = 0;
    if (!out.Create(target))
      m_CopyError = out.Reason();
    else if (!camera.DownloadTo(place.folder, place.name, out.Fd(), announced, m_CopyError))
      m_CopyError = out.Abandon(announced, m_CopyError);
    else if (!(ok = out.Commit(announced)))
      m_CopyError = out.Reason();
    camera.onProgress = nullptr;
  }
  // Only a transfer keeps the camera between files.
  if (!Progress()) TransferEnded();
  // Failed files count too, so the progress reaches its total. Setting m_Done from the count also
  // replaces the last percentage reported.
  ++m_Finished;
  m_Done = uint64_t(m_Finished) * 100;
  UpdateProgress();
  return ok;
}

bool COlympusSource::DeleteFiles(const std::vector<std::string>& sources) {
  CGPhotoCamera camera;
  if (!Connect(camera)) return false;
  for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
    const int index = IndexOf(*it);
    // Pictures deleted before a failure stay deleted, and m_Places is not changed here, so the
    // numbers of the remaining sources stay valid.
    if (index < 0 || !camera.Delete(m_Places[size_t(index)].folder, m_Places[size_t(index)].name)) return false;
  }
  return true;
}

void COlympusSource::TransferEnded() { m_Held.reset(); }

void COlympusSource::OnCameraProgress(int percent) {
  // With two files finished, 37 percent gives 237. The clamp keeps one file from counting more
  // than its own 100.
  m_Done = uint64_t(m_Finished) * 100 + uint64_t(std::clamp(percent, 0, 100));
  UpdateProgress();
  // Windows keep painting during a download; the user's input waits, so no
  // command can start inside this one.
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
