#include "editor/browse/KeepFileDate.h"

#include <fcntl.h>
#include <sys/stat.h>

CKeepFileDate::CKeepFileDate(const char* path) : path_(path ? path : "") {
  struct stat st;
  if (path_.empty() || ::stat(path_.c_str(), &st) != 0) return;
  access_ = st.st_atim;
  modify_ = st.st_mtim;
  captured_ = true;
}

bool CKeepFileDate::Restore() {
  if (!captured_) return false;
  const timespec times[2] = {access_, modify_};
  return ::utimensat(AT_FDCWD, path_.c_str(), times, 0) == 0;
}
