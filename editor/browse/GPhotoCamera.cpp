/*
 * Drives one camera through libgphoto2: finding it, connecting, listing folders, fetching and
 * deleting files. Connect creates the camera handle that the listing and file methods need;
 * without it they report failure. The constructor registers progress and cancel callbacks that
 * receive this object as their data, and during a transfer they work with the download methods
 * through the shared progress, stall and cancel fields. A static initialiser also registers the
 * camera list for the settings page.
 */
#include "editor/browse/GPhotoCamera.h"

#include <gphoto2/gphoto2.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "editor/browse/CameraReport.h"
#include "editor/shell/OptionCameraModel.h"
#include "platform/File.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// libgphoto2 and its camera drivers keep some of what they allocate for
// the life of the process; the leak checker is told not to count it.
class LibraryScope {
 public:
  // Has an effect only in address sanitizer builds. Scopes may nest, as when Connect calls
  // Disconnect, because the leak checker counts disable and enable calls.
  LibraryScope() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
  }
  ~LibraryScope() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  // A copy would enable the checker a second time without a matching disable.
  LibraryScope(const LibraryScope&) = delete;
  LibraryScope& operator=(const LibraryScope&) = delete;
};

// The file a descriptor writes to, for the messages; "" when unknown.
std::string PathOfFd(int fd) {
  char path[4096];
  // readlink adds no terminating zero, and a result that fills the buffer may be cut short, so
  // that case counts as unknown.
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  return n > 0 && size_t(n) < sizeof path ? std::string(path, size_t(n)) : std::string();
}

// The drivers' list, loaded once: loading opens every camera driver.
CameraAbilitiesList* Drivers(GPContext* context) {
  // The lambda runs on the first call only, with that call's context. A failed load is remembered
  // too: later calls then get null again.
  static CameraAbilitiesList* list = [context] {
    CameraAbilitiesList* l = nullptr;
    if (gp_abilities_list_new(&l) != GP_OK) return static_cast<CameraAbilitiesList*>(nullptr);
    if (gp_abilities_list_load(l, context) < GP_OK) {
      gp_abilities_list_free(l);
      return static_cast<CameraAbilitiesList*>(nullptr);
    }
    return l;
  }();
  return list;
}

struct ListDeleter {
  void operator()(CameraList* l) const { gp_list_free(l); }
};
using ListPtr = std::unique_ptr<CameraList, ListDeleter>;

ListPtr NewList() {
  CameraList* l = nullptr;
  return gp_list_new(&l) == GP_OK ? ListPtr(l) : ListPtr();
}

// Copies the names into strings because the pointers belong to the list, which the callers free on
// return. A negative count, libgphoto2's error form, gives an empty result.
std::vector<std::string> Names(CameraList* list) {
  std::vector<std::string> out;
  const int n = gp_list_count(list);
  for (int i = 0; i < n; ++i) {
    const char* name = nullptr;
    if (gp_list_get_name(list, i, &name) == GP_OK && name) out.emplace_back(name);
  }
  return out;
}

}  // namespace

CGPhotoCamera::CGPhotoCamera() : m_Context(gp_context_new()) {
  if (m_Context) {
    // The callbacks keep a plain pointer to this object, so it must stay at one address; the
    // deleted copy operations ensure that. If no context could be made, Connect refuses.
    gp_context_set_progress_funcs(m_Context, &ProgressStart, &ProgressUpdate, &ProgressStop, this);
    gp_context_set_cancel_func(
        m_Context, [](GPContext* c, void* self) { return GPContextFeedback(CancelAsked(c, self)); }, this);
  }
}

CGPhotoCamera::~CGPhotoCamera() {
  // Must come before the context is released, since closing the camera still uses it.
  Disconnect();
  if (m_Context) gp_context_unref(m_Context);
}

std::vector<CCameraId> CGPhotoCamera::Detect() {
  LibraryScope scope;
  std::vector<CCameraId> out;
  // A static method has no object's context to use, so it makes one for the search and releases it
  // below.
  GPContext* context = gp_context_new();
  ListPtr list = NewList();
  if (context && list && gp_camera_autodetect(list.get(), context) >= GP_OK) {
    const int n = gp_list_count(list.get());
    for (int i = 0; i < n; ++i) {
      const char *model = nullptr, *port = nullptr;
      if (gp_list_get_name(list.get(), i, &model) == GP_OK && gp_list_get_value(list.get(), i, &port) == GP_OK &&
          model && port)
        out.push_back({model, port});
    }
  }
  if (context) gp_context_unref(context);
  return out;
}

std::vector<std::pair<std::string, std::string>> CGPhotoCamera::Ports() {
  LibraryScope scope;
  std::vector<std::pair<std::string, std::string>> out;
  GPPortInfoList* ports = nullptr;
  if (gp_port_info_list_new(&ports) != GP_OK) return out;
  if (gp_port_info_list_load(ports) >= GP_OK) {
    const int n = gp_port_info_list_count(ports);
    for (int i = 0; i < n; ++i) {
      GPPortInfo info;
      char *path = nullptr, *name = nullptr;
      // Ports without a path are dropped, which SettingsChoices relies on when it looks at a
      // path's last character. A missing name becomes an empty string.
      if (gp_port_info_list_get_info(ports, i, &info) == GP_OK && gp_port_info_get_path(info, &path) == GP_OK &&
          gp_port_info_get_name(info, &name) == GP_OK && path && *path)
        out.emplace_back(path, name ? name : "");
    }
  }
  gp_port_info_list_free(ports);
  return out;
}

namespace {

// The settings page's camera list: each detected camera, then each port.
std::vector<CCameraChoice> SettingsChoices() {
  std::vector<CCameraChoice> out;
  // A detected camera is listed under port and model joined by a bar, a port under its path alone.
  // Paths that end in a colon name no particular device and are left out.
  for (const CCameraId& id : CGPhotoCamera::Detect()) out.push_back({id.port + "|" + id.model, id.model + " (" + id.port + ")"});
  for (const auto& [path, name] : CGPhotoCamera::Ports())
    if (path.back() != ':') out.push_back({path, name.empty() ? path : path + " (" + name + ")"});
  return out;
}

// The constant exists for its initialiser: the comma expression registers SettingsChoices during
// static initialisation and then yields true.
const bool kListerInstalled = (COptionCameraModel::SetCameraLister(&SettingsChoices), true);

}  // namespace

bool CGPhotoCamera::Connect(const CCameraId& id) {
  LibraryScope scope;
  // An earlier camera is let go first, even if the new connection then fails.
  Disconnect();
  if (!m_Context || gp_camera_new(&m_Camera) != GP_OK) {
    m_Camera = nullptr;
    return false;
  }
  bool ok = true;
  // An empty model or port skips its block and leaves the choice to gp_camera_init.
  if (!id.model.empty()) {
    CameraAbilitiesList* abilities = Drivers(m_Context);
    const int index = abilities ? gp_abilities_list_lookup_model(abilities, id.model.c_str()) : -1;
    CameraAbilities a;
    // The order of the tests matters: the abilities are filled in only for a valid index, and used
    // only once filled.
    ok = index >= 0 && gp_abilities_list_get_abilities(abilities, index, &a) == GP_OK &&
         gp_camera_set_abilities(m_Camera, a) == GP_OK;
  }
  if (ok && !id.port.empty()) {
    GPPortInfoList* ports = nullptr;
    ok = gp_port_info_list_new(&ports) == GP_OK && gp_port_info_list_load(ports) >= GP_OK;
    // A failed list load and an unknown path both end as a negative index, so one test below
    // covers them.
    const int index = ok ? gp_port_info_list_lookup_path(ports, id.port.c_str()) : -1;
    GPPortInfo info;
    ok = index >= 0 && gp_port_info_list_get_info(ports, index, &info) == GP_OK &&
         gp_camera_set_port_info(m_Camera, info) == GP_OK;
    if (ports) gp_port_info_list_free(ports);
  }
  if (ok) ok = gp_camera_init(m_Camera, m_Context) == GP_OK;
  // Every failure after gp_camera_new ends here. Dropping the handle and clearing the pointer
  // keeps Connected true only for an initialised camera.
  if (!ok) {
    gp_camera_unref(m_Camera);
    m_Camera = nullptr;
  }
  return ok;
}

void CGPhotoCamera::Disconnect() {
  LibraryScope scope;
  // Makes repeated calls do nothing, so Connect and the destructor can call this in any state.
  if (!m_Camera) return;
  gp_camera_exit(m_Camera, m_Context);
  gp_camera_unref(m_Camera);
  m_Camera = nullptr;
}

std::string CGPhotoCamera::Model() const {
  CameraAbilities a;
  if (!m_Camera || gp_camera_get_abilities(m_Camera, &a) != GP_OK) return {};
  // The length is bounded by the array in case the driver filled it without a terminating zero.
  return std::string(a.model, strnlen(a.model, sizeof a.model));
}

bool CGPhotoCamera::ListFolders(const std::string& folder, std::vector<std::string>& names) {
  LibraryScope scope;
  ListPtr list = NewList();
  if (!m_Camera || !list || gp_camera_folder_list_folders(m_Camera, folder.c_str(), list.get(), m_Context) < GP_OK)
    return false;
  // The caller's vector is replaced only on success; a failure leaves it as it was.
  names = Names(list.get());
  return true;
}

bool CGPhotoCamera::ListFiles(const std::string& folder, std::vector<std::string>& names) {
  LibraryScope scope;
  ListPtr list = NewList();
  if (!m_Camera || !list || gp_camera_folder_list_files(m_Camera, folder.c_str(), list.get(), m_Context) < GP_OK)
    return false;
  names = Names(list.get());
  return true;
}

// Fetches a file or its preview into memory. The announced size is checked against the limit
// before the transfer, and the received size afterwards. Since data is cleared first and filled
// only at the end, it is empty after any failure.
bool CGPhotoCamera::Download(const std::string& folder, const std::string& name, bool preview,
                             std::vector<uint8_t>& data, std::string* mime) {
  LibraryScope scope;
  data.clear();
  if (!m_Camera) return false;
  uint64_t announced = 0;
  bool sized = false;
  CameraFileInfo info;
  // A failed query does not stop the download; sized stays false and the size comparison is
  // skipped.
  if (gp_camera_file_get_info(m_Camera, folder.c_str(), name.c_str(), &info, m_Context) == GP_OK) {
    const CameraFileInfoFile& f = info.file;
    const CameraFileInfoPreview& p = info.preview;
    sized = preview ? (p.fields & GP_FILE_INFO_SIZE) != 0 : (f.fields & GP_FILE_INFO_SIZE) != 0;
    announced = preview ? p.size : f.size;
    if (sized && announced > kMaxFileSize) return false;
  }
  CameraFile* file = nullptr;
  if (gp_file_new(&file) != GP_OK) return false;
  m_Downloading = true;
  bool ok = gp_camera_file_get(m_Camera, folder.c_str(), name.c_str(), preview ? GP_FILE_TYPE_PREVIEW : GP_FILE_TYPE_NORMAL,
                               file, m_Context) == GP_OK;
  m_Downloading = false;
  const char* bytes = nullptr;
  unsigned long size = 0;
  // Empty data count as failure. Only the file itself must match the announced size exactly; a
  // preview is exempt.
  ok = ok && gp_file_get_data_and_size(file, &bytes, &size) == GP_OK && bytes && size > 0 && size <= kMaxFileSize &&
       (!sized || preview || size == announced);
  if (ok) {
    // The bytes belong to the CameraFile, so they are copied before it is released below.
    data.assign(reinterpret_cast<const uint8_t*>(bytes), reinterpret_cast<const uint8_t*>(bytes) + size);
    const char* type = nullptr;
    if (mime && gp_file_get_mime_type(file, &type) == GP_OK && type) *mime = type;
  }
  gp_file_unref(file);
  return ok;
}

// Streams a file into a duplicate of fd. The reason starts as the general text and is replaced
// when a closer cause is known. It is not cleared on success, so only the return value tells the
// outcome.
bool CGPhotoCamera::DownloadTo(const std::string& folder, const std::string& name, int fd, uint64_t& announced,
                               std::string& reason) {
  LibraryScope scope;
  announced = ~uint64_t(0);
  reason = camerareason::Unreadable();
  if (!m_Camera || fd < 0) return false;
  CameraFileInfo info;
  const int found = gp_camera_file_get_info(m_Camera, folder.c_str(), name.c_str(), &info, m_Context);
  // Only these two codes prove the file missing. After any other error the transfer is still
  // tried, with the size unknown.
  if (found == GP_ERROR_FILE_NOT_FOUND || found == GP_ERROR_DIRECTORY_NOT_FOUND) {
    reason = camerareason::Gone();
    return false;
  }
  if (found == GP_OK && (info.file.fields & GP_FILE_INFO_SIZE)) {
    announced = info.file.size;
    if (announced > kMaxFileSize) {
      reason = camerareason::TooLarge(kMaxFileSize);
      return false;
    }
    if (announced == 0) {
      reason = camerareason::Empty();
      return false;
    }
  }
  if (announced != ~uint64_t(0)) plat::ReserveFileSpace(fd, announced);
  // libgphoto2 closes the descriptor it is given.
  const int own = ::dup(fd);
  CameraFile* file = nullptr;
  if (own < 0 || gp_file_new_from_fd(&file, own) != GP_OK) {
    // Saved before close, which may change errno. The duplicate is closed here because no
    // CameraFile has taken it over.
    const int error = errno;
    if (own >= 0) ::close(own);
    reason = camerareason::NotWritten(PathOfFd(fd), error);
    return false;
  }
  m_Downloading = true;
  m_Stalled = false;
  // No real amount is -1, so the first report counts as a change and the counter starts at 0.
  m_LastAmount = -1;
  m_SameAmount = 0;
  const int got = gp_camera_file_get(m_Camera, folder.c_str(), name.c_str(), GP_FILE_TYPE_NORMAL, file, m_Context);
  m_Downloading = false;
  gp_file_unref(file);
  struct stat st {};
  // A stall is explained first, by the size of the file on disk against the announced one. Without
  // an announced size there is nothing to compare, and the checks below decide.
  if (m_Stalled && ::fstat(fd, &st) == 0 && announced != ~uint64_t(0)) {
    reason = camerareason::Short(uint64_t(st.st_size), announced);
    return false;
  }
  // A cancelled transfer counts as failed even when the library reports success.
  if (got == GP_OK && !m_CancelAsked) return true;
  // Asking the camera again costs a listing, so it is skipped after a cancel.
  if (got == GP_ERROR_FILE_NOT_FOUND || (!m_CancelAsked && !StillThere(folder, name))) reason = camerareason::Gone();
  return false;
}

// Needs a connected camera, since it uses the handle unchecked. The kept listing is dropped so
// that the camera is asked anew.
bool CGPhotoCamera::StillThere(const std::string& folder, const std::string& name) {
  // The listing the library keeps may be older than the file's end.
  gp_filesystem_reset(m_Camera->fs);
  std::vector<std::string> names;
  // If the listing itself fails, the file is taken to be there: only a successful listing without
  // the name proves it gone.
  return !ListFiles(folder, names) || std::find(names.begin(), names.end(), name) != names.end();
}

bool CGPhotoCamera::FileInfo(const std::string& folder, const std::string& name, uint64_t& size, int64_t& mtime) {
  LibraryScope scope;
  size = 0;
  mtime = 0;
  CameraFileInfo info;
  if (!m_Camera || gp_camera_file_get_info(m_Camera, folder.c_str(), name.c_str(), &info, m_Context) != GP_OK)
    return false;
  // The field bits tell which values the driver filled in; the others must not be read, so they
  // stay 0.
  if (info.file.fields & GP_FILE_INFO_SIZE) size = info.file.size;
  if (info.file.fields & GP_FILE_INFO_MTIME) mtime = int64_t(info.file.mtime);
  return true;
}

bool CGPhotoCamera::Delete(const std::string& folder, const std::string& name) {
  LibraryScope scope;
  return m_Camera && gp_camera_file_delete(m_Camera, folder.c_str(), name.c_str(), m_Context) == GP_OK;
}

std::string CGPhotoCamera::MimeType(const std::string& folder, const std::string& name) {
  LibraryScope scope;
  CameraFileInfo info;
  if (!m_Camera || gp_camera_file_get_info(m_Camera, folder.c_str(), name.c_str(), &info, m_Context) != GP_OK ||
      !(info.file.fields & GP_FILE_INFO_TYPE))
    return {};
  return std::string(info.file.type, strnlen(info.file.type, sizeof info.file.type));
}

// Remembers the total against which ProgressUpdate measures. The returned number is the id for
// later reports; one fixed value is enough because the other two callbacks ignore it.
unsigned CGPhotoCamera::ProgressStart(GPContext*, float target, const char*, void* self) {
  static_cast<CGPhotoCamera*>(self)->m_Target = target;
  return 1;
}

void CGPhotoCamera::ProgressUpdate(GPContext*, unsigned, float current, void* self) {
  auto* camera = static_cast<CGPhotoCamera*>(self);
  if (camera->m_Downloading) {
    // Counts repeats of one amount in a row; any change sets it back to 0. The 4096th repeat marks
    // the transfer as stalled.
    camera->m_SameAmount = current == camera->m_LastAmount ? camera->m_SameAmount + 1 : 0;
    camera->m_LastAmount = current;
    if (camera->m_SameAmount >= kStalledReports) camera->m_Stalled = true;
  }
  // The target must be above 0 because it is the divisor. With a target of 2000, an amount of 500
  // reports 25; amounts past the target are held at 100.
  if (camera->m_Downloading && camera->onProgress && camera->m_Target > 0)
    camera->onProgress(int(std::min(100.0f, current * 100.0f / camera->m_Target)));
}

void CGPhotoCamera::ProgressStop(GPContext*, unsigned, void*) {}

int CGPhotoCamera::CancelAsked(GPContext*, void* self) {
  const auto* camera = static_cast<CGPhotoCamera*>(self);
  // This is how a stall ends a transfer: ProgressUpdate only sets the flag, and the driver sees
  // the cancel answer when it next asks.
  return camera->m_CancelAsked || camera->m_Stalled ? GP_CONTEXT_FEEDBACK_CANCEL : GP_CONTEXT_FEEDBACK_OK;
}
