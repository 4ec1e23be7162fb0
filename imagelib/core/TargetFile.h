#pragma once
// Opening the output of a codec: the new file is written beside the target
// and renamed over it by plat::File::Commit, so a failed write leaves the old
// file as it was. An existing target that this process may not write (a
// read-only file, a folder) is refused, as opening it for writing would be.
// Writers go front to back (a TIFF is made in memory first): a volume that
// may lose writes (platform/WrittenCheck.h) is given no write that goes back.
namespace plat {
class File;
}

#include <cstddef>

class CTargetFile {
 public:
  static bool Open(plat::File& file, const char* path);
  // Writes size bytes as the whole new file (opened as above).
  static bool WriteWhole(const char* path, const void* data, size_t size);
};
