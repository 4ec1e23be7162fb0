#pragma once
// Binary files with UTF-8 paths. A file opened with CreateReplacing() is
// written beside its target and renamed over it by Commit(), so a failed
// write never leaves a damaged or emptied target. No Qt in this header.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/WrittenCheck.h"

namespace plat {

class File {
 public:
  File() = default;
  ~File();  // closes; a replacing file that was not committed is removed
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool OpenRead(const std::string& path);
  // Writes to a temporary file in the target's folder; Commit() renames it
  // over the target (keeping an existing target's permission bits). A target
  // that is a symbolic link is followed: the file it points at is replaced
  // and the link stays. On a volume that may lose writes (see
  // WrittenCheck.h) Commit() first reads the file back and fails with EIO
  // unless it holds what Write() wrote; a file written only by other means
  // (through Stream()) is not checked.
  bool CreateReplacing(const std::string& path);
  bool Commit();
  void Close();

  bool IsOpen() const { return f_ != nullptr; }
  // The open stream, still owned by this object (nullptr when closed).
  std::FILE* Stream() const { return f_; }
  // Reads up to n bytes; returns how many were read.
  size_t Read(void* buf, size_t n);
  // True when all n bytes were read.
  bool ReadExact(void* buf, size_t n) { return Read(buf, n) == n; }
  bool Write(const void* buf, size_t n);
  bool Seek(int64_t pos);
  int64_t Position() const;
  int64_t Length() const;

 private:
  std::FILE* f_ = nullptr;
  std::string target_;
  std::string temp_;
  bool failed_ = false;
  std::unique_ptr<WrittenCheck> check_;  // set where the volume may lose writes
  uint64_t pos_ = 0;                     // where the next Write() goes
  unsigned newMode_ = 0644;  // mode of a newly created file under the umask
};

// Test hook: makes every replacing file fail at one step (a write, the sync
// before the rename, the rename, or SetWrittenMode) with the error code
// given, until reset with kNone.
enum class FileFault { kNone, kWrite, kSync, kRename, kMode };
void SetFileFault(FileFault fault, int error = 5 /* EIO */);

// The errno of the last step of a replacing file that failed on this
// thread (creating, writing, syncing, closing or renaming); 0 after a
// replacing file was created.
int LastReplaceError();
void ClearReplaceError();

// Gives a file a writer made (fd, or path) the permission bits mode. A file
// system that keeps no modes (FAT, many FUSE ones) answers ENOSYS, EPERM,
// ENOTSUP or EOPNOTSUPP: that, or a file that has the mode already, is no
// failure. False with errno set for any other error.
bool SetWrittenMode(int fd, unsigned mode);
bool SetWrittenMode(const std::string& path, unsigned mode);

// The errno to report for a write on fd that failed with error: a refusal
// of permission, which a write on an open descriptor only gets from a volume
// such as fusefat that answers so when it is full, is ENOSPC while the
// volume has no room left (to ask while the file still holds its space).
int WriteErrorOf(int fd, int error);

// Keeps size bytes of the disk for a file about to be written from its
// start, so that the file system places it in one go; the file's size stays
// what is written. False where the file system can't or the disk has no
// room: the writes then go as they would have.
bool ReserveFileSpace(int fd, uint64_t size);

// Whole-file helpers.
bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes = size_t(1) << 31);
bool FileExists(const std::string& path);
// Renames from to to unless to exists (renameat2 with RENAME_NOREPLACE); a
// file system without the flag (fusefat, some network ones) gets a look at
// to first. False with errno set (EEXIST for an existing to).
bool RenameNoReplace(const std::string& from, const std::string& to);
// Lower-cased extension with its dot ("" when none), e.g. ".jpg".
std::string FileExtension(const std::string& path);

}  // namespace plat
