#pragma once
// One camera reached through libgphoto2, held only between Connect and
// Disconnect (the destructor disconnects). Folders are the camera's own
// ("/" is its root). Downloads land in memory; a size above 2 GiB, or data
// that differ from the size the camera announced, fail. User-interface
// thread only; progress comes through onProgress during a download.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _Camera Camera;
typedef struct _GPContext GPContext;

struct CCameraId {
  std::string model;  // empty: libgphoto2 finds it on the port
  std::string port;   // "usb:001,004", "serial:/dev/ttyS0", "disk:/media/card"
  bool operator==(const CCameraId&) const = default;
};

class CGPhotoCamera {
 public:
  static constexpr uint64_t kMaxFileSize = uint64_t(2) << 30;

  CGPhotoCamera();
  CGPhotoCamera(const CGPhotoCamera&) = delete;
  CGPhotoCamera& operator=(const CGPhotoCamera&) = delete;
  ~CGPhotoCamera();

  // The cameras libgphoto2 detects, in its order.
  static std::vector<CCameraId> Detect();
  // The ports libgphoto2 knows: path and name ("usb:001,004", "Universal
  // Serial Bus").
  static std::vector<std::pair<std::string, std::string>> Ports();

  bool Connect(const CCameraId& id);
  void Disconnect();
  bool Connected() const { return m_Camera != nullptr; }
  // The connected camera's model name.
  std::string Model() const;

  bool ListFolders(const std::string& folder, std::vector<std::string>& names);
  bool ListFiles(const std::string& folder, std::vector<std::string>& names);
  // kind: false the file itself, true its preview. mime gets the data's
  // MIME type when known.
  bool Download(const std::string& folder, const std::string& name, bool preview, std::vector<uint8_t>& data,
                std::string* mime = nullptr);
  // Writes the file itself at the end of fd (which stays open), in the
  // camera's pieces, never whole in memory. announced gets the size the
  // camera gave (~0 when it gave none); reason a camerareason text on
  // failure.
  bool DownloadTo(const std::string& folder, const std::string& name, int fd, uint64_t& announced,
                  std::string& reason);
  // The file's size and time (0 when the camera gives none); false when
  // the camera has no such file.
  bool FileInfo(const std::string& folder, const std::string& name, uint64_t& size, int64_t& mtime);
  bool Delete(const std::string& folder, const std::string& name);
  // The file's MIME type as the camera gives it; "" when unknown.
  std::string MimeType(const std::string& folder, const std::string& name);

  // The percentage of the running download.
  std::function<void(int percent)> onProgress;
  // Ends the running download (as far as the camera's driver listens).
  void Cancel() { m_CancelAsked = true; }
  // A download whose amount stays put over this many reports is ended: a
  // file that shrank under the driver.
  static constexpr int kStalledReports = 4096;

 private:
  static unsigned ProgressStart(GPContext*, float target, const char*, void* self);
  static void ProgressUpdate(GPContext*, unsigned id, float current, void* self);
  static void ProgressStop(GPContext*, unsigned id, void* self);
  static int CancelAsked(GPContext*, void* self);
  // False when the camera lists no such file now.
  bool StillThere(const std::string& folder, const std::string& name);

  GPContext* m_Context = nullptr;
  Camera* m_Camera = nullptr;
  float m_Target = 0;
  bool m_Downloading = false;  // progress reports of other work are not passed on
  bool m_CancelAsked = false;
  bool m_Stalled = false;
  float m_LastAmount = -1;
  int m_SameAmount = 0;
};
