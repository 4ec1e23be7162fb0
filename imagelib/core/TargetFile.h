#pragma once
// Opening the output of a codec: the new file is written beside the target
// and renamed over it by plat::File::Commit, so a failed write leaves the old
// file as it was. An existing target that this process may not write (a
// read-only file, a folder) is refused, as opening it for writing would be.
namespace plat {
class File;
}

class CTargetFile {
 public:
  static bool Open(plat::File& file, const char* path);
};
