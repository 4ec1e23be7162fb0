#include "imagelib/core/TargetFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"

bool CTargetFile::Open(plat::File& file, const char* path) {
  if (!path || !*path) return false;
  struct stat st;
  // The mode bits are checked too: for the superuser access() ignores them.
  if (::stat(path, &st) == 0 &&
      (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(path, W_OK) != 0))
    return false;
  return file.CreateReplacing(path);
}

bool CTargetFile::WriteWhole(const char* path, const void* data, size_t size) {
  plat::File f;
  return Open(f, path) && f.Write(data, size) && f.Commit();
}
