#pragma once
// The persistent thumbnail cache: small JPEGs of image and video files in
// "KXThumb.thi" (index) and "KXThumb.thd" (records), found by a key of the
// file's volume label, local write time and path. Kalvero and Kvshow share
// the files: every file access is serialised between processes by an
// exclusive lock on "KXThumb.lck"; each open cache holds a shared lock on
// "KXThumb.use", so compaction runs only when no other process has the
// cache open.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/ops/Dib24Work.h"

class WindowBroadcast;
namespace plat {
class SettingsStore;
}

// A finished thumbnail for CThumbCache::Append.
struct ThumbRequest {
  CDib* thumb = nullptr;
  const char* path = nullptr;
  int width = 0;   // of the source image or video frame
  int height = 0;
};

class CThumbCache : public CDib24Work {
 public:
  // How one program uses the cache. Kalvero's: the placeholder picture on a
  // miss, quality from "ThumbQual", the EXIF thumbnail unless "NoExifThumb",
  // the high-quality scaler for JPEGs, first frames of ".mpg" files, and
  // Remove/Compact. Kvshow's: an image without pixels on a miss, quality 85,
  // always the EXIF thumbnail, the fast scaler, no video, no Remove/Compact.
  struct Config {
    bool viewer = false;
    int quality = 75;
    int noExifThumb = 0;
    WindowBroadcast* broadcast = nullptr;  // told when new thumbnails are in
    static Config Kalvero(int thumbQual, int noExifThumb, WindowBroadcast* broadcast);
    static Config Kvshow(WindowBroadcast* broadcast);
  };

  CThumbCache() = default;
  explicit CThumbCache(const Config& config) : m_Config(config) {}
  CThumbCache(const CThumbCache&) = delete;
  CThumbCache& operator=(const CThumbCache&) = delete;
  ~CThumbCache() override;

  // The base path of both programs: Kalvero's Options "ThumbNails" when set,
  // else dataThumbFolder; joined with "KXThumb".
  static std::string BasePath(const plat::SettingsStore& kalveroSettings, const std::string& dataThumbFolder);

  // Reads the index (making the folder when missing); 1 also when there is
  // none yet; 0 when the folder or the lock files can't be made.
  int Open(const char* base);
  // The thumbnail and the source size; on a miss the file is queued and a
  // placeholder is returned (Kvshow: an image without pixels). Null when the
  // file has no key or the record can't be read.
  std::unique_ptr<CDib> GetThumb(const char* path, int& width, int& height);
  void Request(const char* path);
  // Stores a thumbnail (worker threads); 1 when stored or already present.
  int Append(const ThumbRequest& request);
  int Remove(const char* path);
  // Drops stale entries and rewrites the records; the number dropped, 0 when
  // none, on failure or while another process has the cache open.
  int Compact();
  // True when the last Compact was refused because another process has the
  // cache open (the settings dialog then says the cache is in use).
  bool CompactRefused() const { return m_CompactRefused; }
  int WriteIndex(const char* base);

  // Key parts. The volume part is the label of the file's file system
  // ("/" -> "_", none = empty); the time "%04d%02d%02d%02d%02d%02d" in local
  // time; then the absolute path as given. 0 when there is no key.
  static int GetVolumeName(const char* path, std::string& out);
  static int GetFileTime(const char* path, std::string& out);
  static int MakeKey(const char* path, std::string& out);
  // The path part: from the first "/" on, when 14 digits precede it.
  static int PathFromKey(const std::string& key, std::string& out);

  const Config& GetConfig() const { return m_Config; }
  size_t Count();
  int m_BoxWidth = 160;
  int m_BoxHeight = 120;

  // Test hook: the compaction stops as if the process died after step n of
  // the switch (1 ".thx" synced, 2 ".thn" synced, 3 ".thx" renamed).
  int m_DieAfterStep = 0;

 private:
  // Holds the cache's mutex and the exclusive file lock.
  class Locked;
  std::string Ext(const char* ext) const { return m_Base + ext; }
  void ReadIndexLocked(const std::string& path, std::unordered_map<std::string, uint32_t>& into, bool onlyNew);
  void RecoverLocked();
  bool WriteIndexLocked();
  std::unique_ptr<CDib> Placeholder() const;

  Config m_Config;
  std::mutex m_Lock;
  std::unordered_map<std::string, uint32_t> m_Index;
  std::set<std::string> m_Removed;  // never merged back from the disk index
  CJpeg m_Codec;
  std::string m_Base;
  int m_LockFd = -1;
  int m_UseFd = -1;
  bool m_Dead = false;
  bool m_CompactRefused = false;
};
