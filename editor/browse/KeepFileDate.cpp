/*
 * Captures a file's times on construction and puts them on a path in Restore. The object must
 * therefore exist before the source is rewritten; if nothing was captured, Restore changes nothing
 * and returns false.
 */
#include "editor/browse/KeepFileDate.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "editor/browse/ThumbCache.h"

CKeepFileDate::CKeepFileDate(const char* path, int keepFileDate, CThumbCache* cache) : m_Cache(cache) {
  struct stat st;
  if (!keepFileDate || !path || !*path || ::stat(path, &st) != 0) return;
  m_Access = st.st_atim;
  m_Modify = st.st_mtim;
  m_Captured = true;
}

bool CKeepFileDate::Restore(const char* path) {
  if (!m_Captured || !path || !*path) return false;
  struct stat st;
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const timespec times[2] = {m_Access, m_Modify};
  if (::utimensat(AT_FDCWD, path, times, 0) != 0) return false;
  if (m_Cache) m_Cache->Remove(path);
  return true;
}
