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
  // keepFileDate: the setting; cache: the program's thumbnail cache or null.
  CKeepFileDate(const char* path, int keepFileDate, CThumbCache* cache = nullptr);
  bool Captured() const { return m_Captured; }
  // True when the times were set on path.
  bool Restore(const char* path);

 private:
  bool m_Captured = false;
  CThumbCache* m_Cache;
  timespec m_Access{};
  timespec m_Modify{};
};
