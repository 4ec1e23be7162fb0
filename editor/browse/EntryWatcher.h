#pragma once
// Watches folders for their entries only: a name made, removed or renamed
// in them, or the folder itself removed or moved. Unlike
// QFileSystemWatcher it does not hear a file's contents or attributes
// change, and setting or removing a watch costs the kernel no walk over the
// folder's cached entries, which for a folder that changes all the time
// (/tmp, a downloads folder) are many. Linux inotify; user-interface thread.
// With a pace, a read that found changes leaves the descriptor alone for
// that long: what comes meanwhile waits in the kernel's queue and is read
// at once, so a folder changing every few milliseconds wakes the thread a
// few times a second, not at each change; the first change after a quiet
// spell, or in a folder just watched again, is read at once.
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

class CEntryWatcher {
 public:
  CEntryWatcher();
  CEntryWatcher(const CEntryWatcher&) = delete;
  CEntryWatcher& operator=(const CEntryWatcher&) = delete;
  ~CEntryWatcher();

  // False when the folder can't be watched (or is watched already).
  bool addPath(const QString& path);
  bool removePath(const QString& path);
  // The least time between two reads that found changes (0: none).
  void SetPace(int ms) { paceMs_ = ms; }
  // Reads what waits now (a pause left it queued), telling as a read does.
  void ReadNow() {
    if (fd_ >= 0) ReadQueued();
  }

  // Called once per folder for all the changes read at one time.
  std::function<void(const QString& path)> onChanged;
  // When set, asked of each name made or removed (folder: the entry is a
  // folder; gone: removed or moved away) whether it is a change; a folder
  // with none is not told. The folder itself removed or moved, and changes
  // the kernel could not queue, are always told.
  std::function<bool(const QString& path, const char* name, bool folder, bool gone)> matters;
  // When set, told of every name made or removed, as read.
  std::function<void(const QString& path, const char* name, bool folder, bool gone)> onName;

 private:
  void Read();
  // Reads what waits; true when anything was there.
  bool ReadQueued();

  int fd_ = -1;
  int paceMs_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> pause_;  // runs while the descriptor is left alone
  std::map<QString, int> watches_;                // path -> watch
  std::map<int, std::vector<QString>> paths_;     // watch -> paths (links to one folder share it)
};
