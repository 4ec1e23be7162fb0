/*
 * Copies, moves and renames single files, giving the reason in words when a step fails.
 * TransferFile first rules out that both names lead to one file, then tries a plain rename for a
 * move and falls back to CopyOver across file systems. CopyOver builds the complete copy under a
 * temporary name and renames it into place last, so a failure before that leaves the target as it
 * was.
 */
#include "editor/browse/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/shell/WriteFailure.h"
#include "platform/File.h"
#include "platform/WriterTemp.h"
#include "platform/WrittenCheck.h"

namespace {

// "a.jpg" gives ".", "/a.jpg" gives "/" and "/pics/a.jpg" gives "/pics".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A failed read of the source, in the system's words.
bool Fail(std::string& reason, int err) {
  reason = SystemErrorReason(err);
  return false;
}

// A failed write of path (or into its folder), in the program's one wording.
bool FailWriting(std::string& reason, const std::string& path, int err) {
  reason = WriteFailureReason(path, err);
  return false;
}

// Closes and removes the temporary unless released.
struct TempFile {
  // Cleared after the rename into place; until then each early return removes the temporary
  // through the destructor.
  std::string path;
  int fd = -1;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!path.empty()) plat::RemoveWriterTemp(path);
  }
};

// The source's bytes, mode and (for a move) times into a temporary beside
// target, renamed over target.
bool CopyOver(const std::string& source, const std::string& target, bool keepTimes, std::string& reason) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(reason, errno);
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    // Saved before close, which may set errno itself and hide the real cause.
    const int err = errno;
    ::close(in);
    return Fail(reason, err);
  }
  TempFile tmp;
  tmp.fd = plat::CreateWriterTempBeside(target, &tmp.path);
  if (tmp.fd < 0) {
    const int err = errno;
    ::close(in);
    return FailWriting(reason, target, err);
  }
  plat::ReserveFileSpace(tmp.fd, uint64_t(st.st_size));
  // Where the volume may lose writes the copy is read back before it counts.
  std::unique_ptr<plat::WrittenCheck> check(plat::VolumeMayLoseWrites(tmp.fd) ? new plat::WrittenCheck : nullptr);
  uint64_t at = 0;
  std::vector<char> buf(1 << 20);
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(in);
      return Fail(reason, err);
    }
    if (n == 0) break;
    // write may take fewer bytes than offered, so the rest is offered again from done on.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(tmp.fd, buf.data() + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        const int err = plat::WriteErrorOf(tmp.fd, errno);
        ::close(in);
        return FailWriting(reason, target, err);
      }
      if (check) check->Note(at, buf.data() + done, size_t(w));
      at += uint64_t(w);
      done += w;
    }
  }
  ::close(in);
  ::fchmod(tmp.fd, st.st_mode & 07777);
  if (keepTimes) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(tmp.fd, times);
  }
  // Write errors may surface only now, and the data has to be on the disk before the rename lets
  // it replace the old file.
  if (::fsync(tmp.fd) != 0) return FailWriting(reason, target, plat::WriteErrorOf(tmp.fd, errno));
  const int closed = ::close(tmp.fd);
  // Keeps the destructor from closing the number a second time, when it may belong to another
  // file.
  tmp.fd = -1;
  if (closed != 0) return FailWriting(reason, target, errno);
  if (check && !check->Matches(tmp.path)) return FailWriting(reason, target, errno);
  if (!plat::RenameWriterTemp(tmp.path, target)) return FailWriting(reason, target, errno);
  tmp.path.clear();
  // Again by name: fusefat gives a file renamed over another the time of
  // the rename.
  if (keepTimes) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, target.c_str(), times, 0);
  }
  return true;
}

}  // namespace

TransferResult TransferFile(const std::string& source, const std::string& target, bool move, std::string& reason) {
  struct stat src {}, dst {};
  if (::stat(source.c_str(), &src) != 0) {
    Fail(reason, errno);
    return TransferResult::kFailed;
  }
  // Same device and inode means two names of one file, such as hard links. Renaming one onto the
  // other would report success and do nothing, so the caller is told kSame.
  if (::stat(target.c_str(), &dst) == 0 && src.st_dev == dst.st_dev && src.st_ino == dst.st_ino)
    return TransferResult::kSame;
  if (move) {
    if (::rename(source.c_str(), target.c_str()) == 0) return TransferResult::kDone;
    // EXDEV means the two names are on different file systems, where rename can't work; only then
    // is a move done as copy and delete.
    if (errno != EXDEV) {
      FailWriting(reason, target, errno);
      return TransferResult::kFailed;
    }
    if (!CopyOver(source, target, true, reason)) return TransferResult::kFailed;
    // The source goes only once the copy stands under its final name. If removing it fails, both
    // files exist and the move counts as failed.
    if (::unlink(source.c_str()) != 0) {
      FailWriting(reason, source, errno);
      return TransferResult::kFailed;
    }
    return TransferResult::kDone;
  }
  return CopyOver(source, target, false, reason) ? TransferResult::kDone : TransferResult::kFailed;
}

bool RenameNoReplace(const std::string& path, const std::string& newName, std::string& reason) {
  // The new name must be a single component: "sub/a.jpg" would move the file into another folder
  // instead of renaming it.
  if (newName.empty() || newName == "." || newName == ".." || newName.find('/') != std::string::npos)
    return Fail(reason, EINVAL);
  const std::string target = FolderOf(path) + "/" + newName;
  if (!plat::RenameNoReplace(path, target)) return FailWriting(reason, target, errno);
  return true;
}
