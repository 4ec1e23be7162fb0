#pragma once
// Gives a rewritten file the access and modification times of the file it
// came from (to the nanosecond) when Options "KeepFileDate" is on, and then
// drops the file's thumbnail key, which holds the write time. Linux has no
// way to set a file's creation (birth) time, so that one is not kept.
#include <ctime>
#include <string>

class CThumbCache;

class CKeepFileDate {
 public:
  // keepFileDate: the setting; cache: the thumbnail cache of the program's
  // file list, whose entry for the restored file goes (null only where the
  // program has none).
  CKeepFileDate(const char* path, int keepFileDate, CThumbCache* cache);
  bool Captured() const { return m_Captured; }
  // True when the times were set on path.
  bool Restore(const char* path);

 private:
  bool m_Captured = false;
  CThumbCache* m_Cache;
  timespec m_Access{};
  timespec m_Modify{};
};
