#pragma once
// The persistent thumbnail cache: small JPEGs of image and video files in
// "KXThumb.thi" (index) and "KXThumb.thd" (records), found by a key of the
// file's volume label, local write time and path. Entries stored or dropped
// since the index was written go to the journal "KXThumb.thj" at once, so a
// killed program loses nothing it stored. Kalvero and Kvshow share the files:
// every file access is serialised between processes by an exclusive lock on
// "KXThumb.lck", whose first 8 bytes count the compactions (a program that
// sees the count change reads the index anew); under the lock each program
// first reads what the others added to the journal. Each open cache holds a
// shared lock on "KXThumb.use", so the last one to leave knows it is alone
// and folds the journal into the index.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/browse/ThumbJournal.h"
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
  // placeholder is returned (Kvshow: an image without pixels). A file whose
  // thumbnail could not be made gives the "cannot be read" picture and is not
  // queued again until it changes; a record that fails its check is dropped
  // and made again. Null when the file has no key. A size not read from the
  // file (160 x 120 when its header can't be read) clears sizeKnown.
  std::unique_ptr<CDib> GetThumb(const char* path, int& width, int& height, bool* sizeKnown = nullptr);
  void Request(const char* path);
  // Stores a thumbnail (worker threads); 1 when stored or already present.
  int Append(const ThumbRequest& request);
  // Worker threads: true when the file's thumbnail is stored (by this program
  // or another), so it need not be made; Failed remembers a file whose
  // thumbnail can't be made, for as long as it keeps its write time.
  bool Has(const char* path);
  void Failed(const char* path);
  int Remove(const char* path);
  // Drops stale entries and rewrites the records (also reclaiming records no
  // entry points to), while other programs hold the cache too; the number of
  // entries dropped, 0 when none or on failure.
  int Compact();
  // Writes the index from the map; when no other program holds the cache the
  // journal is folded into it.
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
  // The entries of all programs on these files.
  size_t Count();
  // How many times a thumbnail was queued to the worker.
  int Requests() const { return m_Requests.load(); }
  // The pictures shown for a thumbnail not made yet and for one that can't be.
  static std::unique_ptr<CDib> Placeholder();
  static std::unique_ptr<CDib> Unreadable();
  int m_BoxWidth = 160;
  int m_BoxHeight = 120;

  // Test hook: the compaction stops as if the process died after step n of
  // the switch (1 ".thx" synced, 2 ".thn" synced, 3 ".thx" renamed).
  int m_DieAfterStep = 0;

 private:
  // Holds the cache's mutex and the exclusive file lock.
  class Locked;
  std::string Ext(const char* ext) const { return m_Base + ext; }
  // Brings the map up to the files: everything anew after a compaction,
  // else the journal's new entries.
  void SyncLocked();
  void ReloadLocked();
  void RecoverLocked();
  uint64_t GenerationLocked() const;
  void BumpGenerationLocked();
  bool AloneLocked();
  void ApplyLocked(std::string&& key, uint32_t offset);
  std::string IndexBytes(const std::unordered_map<std::string, uint32_t>& index) const;
  bool WriteIndexFileLocked();
  void DropDamagedLocked(const std::string& key);
  // The record at offset as a codec memory stream, its source size in w, h.
  bool ReadRecordLocked(uint32_t offset, std::vector<uint8_t>& blob, int& w, int& h);

  Config m_Config;
  std::mutex m_Lock;
  std::unordered_map<std::string, uint32_t> m_Index;
  std::unordered_set<std::string> m_Failed;  // keys whose thumbnail can't be made
  std::unordered_set<std::string> m_Remade;  // keys whose damaged record was made again
  CJpeg m_Codec;
  CThumbJournal m_Journal;
  std::string m_Base;
  uint64_t m_Generation = 0;
  int m_LockFd = -1;
  int m_UseFd = -1;
  bool m_Dead = false;
  std::atomic<int> m_Requests{0};
};
