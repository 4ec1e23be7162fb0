/*
 * Replaces files by way of a temporary one: CreateReplacing resolves links and opens the temporary
 * file, Write fills it, and Commit flushes, syncs, sets the mode, closes, optionally reads back
 * and renames, in that order. A failed write is remembered in the object, so a later Commit
 * refuses to rename. The errno of a failed step is kept per thread for LastReplaceError. Close,
 * also run by the destructor and before each opening, drops a temporary file that was not
 * committed.
 */
#include "platform/File.h"

#include "platform/WriterTemp.h"
#include "platform/WrittenCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <vector>

namespace plat {

namespace {

std::atomic<FileFault> g_fault{FileFault::kNone};
std::atomic<int> g_faultError{EIO};
thread_local int t_lastError = 0;

// A step the test hook fails gets the hook's error code.
bool Faulty(FileFault f) {
  if (g_fault.load(std::memory_order_relaxed) != f) return false;
  errno = g_faultError.load(std::memory_order_relaxed);
  return true;
}

// Notes errno of a failed step and returns false.
bool Failed() {
  // A step that failed without setting errno is reported as EIO, since 0 stands for no error.
  t_lastError = errno ? errno : EIO;
  return false;
}

// The same for a failed write on f.
bool WriteFailed(std::FILE* f) {
  errno = WriteErrorOf(::fileno(f), errno);
  return Failed();
}

// Keeps the trailing slash so that a relative link can be appended: "/a/b.txt" gives "/a/", and
// "b.txt" gives an empty string.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links from path to the file they finally name (which may
// not exist yet). Empty on a loop or an unreadable link.
std::string ResolveLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // The extra byte shows whether the link grew after lstat: a completely filled buffer may hold
    // a cut-off path and is refused below.
    std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n <= 0 || size_t(n) >= buf.size()) return {};
    std::string link(buf.data(), size_t(n));
    // A relative link counts from the folder of the link itself, not from the working directory.
    path = link[0] == '/' ? link : FolderOf(path) + link;
  }
  return {};
}

}  // namespace

void SetFileFault(FileFault fault, int error) {
  g_faultError.store(error);
  g_fault.store(fault);
}

int LastReplaceError() { return t_lastError; }
void ClearReplaceError() { t_lastError = 0; }

File::~File() { Close(); }

bool File::OpenRead(const std::string& path) {
  Close();
  struct stat st;
  // Checked before opening, because fopen on a named pipe could block waiting for a writer.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  f_ = std::fopen(path.c_str(), "rb");
  return f_ != nullptr;
}

bool File::CreateReplacing(const std::string& path) {
  Close();
  if (path.empty()) return errno = ENOENT, Failed();
  // A link stays a link: the file it points at is the one replaced.
  const std::string target = ResolveLinks(path);
  if (target.empty()) return errno = ELOOP, Failed();
  std::string temp;
  const int fd = CreateWriterTempBeside(target, &temp);
  if (fd < 0) return Failed();
  struct stat st;
  if (::fstat(fd, &st) != 0 || !(f_ = ::fdopen(fd, "wb"))) {
    // Notes errno before the clean-up calls can change it.
    Failed();
    ::close(fd);
    RemoveWriterTemp(temp);
    return false;
  }
  t_lastError = 0;
  check_.reset(VolumeMayLoseWrites(fd) ? new WrittenCheck : nullptr);
  pos_ = 0;
  // The mode the temporary file was created with; Commit uses it when there is no existing target
  // to copy the bits from.
  newMode_ = st.st_mode & 07777;
  temp_ = temp;
  target_ = target;
  failed_ = false;
  return true;
}

bool File::Commit() {
  if (!f_ || temp_.empty()) return false;
  // The stream's buffer must reach the descriptor first, as fdatasync knows nothing of bytes still
  // held by stdio.
  bool ok = !failed_ && (std::fflush(f_) == 0 || WriteFailed(f_));
  mode_t mode = mode_t(newMode_);
  struct stat st;
  const bool replaces = ::stat(target_.c_str(), &st) == 0;
  if (replaces) mode = st.st_mode & 07777;
  // The data must be on disk before the rename replaces the old file, or
  // before it is read back.
  if (replaces || check_)
    ok = ok && ((!Faulty(FileFault::kSync) && ::fdatasync(::fileno(f_)) == 0) || WriteFailed(f_));
  else ok = ok && (!Faulty(FileFault::kSync) || Failed());
  // Done before the rename, so the target's name never shows a file with the wrong permission
  // bits.
  ok = ok && (SetWrittenMode(::fileno(f_), mode) || Failed());
  // True when the file has content but Write() noted none of it. Length() needs the open stream,
  // so this comes before fclose.
  const bool byOtherMeans = check_ && check_->Length() == 0 && Length() > 0;
  const bool closed = std::fclose(f_) == 0;
  // Only noted when nothing failed earlier, so that the first error is the one reported.
  if (!closed && ok) Failed();
  ok = closed && ok;
  f_ = nullptr;
  if (ok && check_ && !byOtherMeans) ok = check_->Matches(temp_) || Failed();
  check_.reset();
  if (ok) ok = (!Faulty(FileFault::kRename) && RenameWriterTemp(temp_, target_)) || Failed();
  // Once the names are cleared below, Close and the destructor have nothing left to remove,
  // whether the commit worked or not.
  if (!ok) RemoveWriterTemp(temp_);
  temp_.clear();
  target_.clear();
  return ok;
}

void File::Close() {
  if (f_) {
    std::fclose(f_);
    f_ = nullptr;
  }
  if (!temp_.empty()) {
    RemoveWriterTemp(temp_);
    temp_.clear();
  }
  target_.clear();
  check_.reset();
}

size_t File::Read(void* buf, size_t n) {
  if (!f_ || n == 0) return 0;
  return std::fread(buf, 1, n, f_);
}

bool File::Write(const void* buf, size_t n) {
  if (!f_) return false;
  if (n == 0) return true;
  if ((!temp_.empty() && Faulty(FileFault::kWrite)) || std::fwrite(buf, 1, n, f_) != n) {
    // Stays set until the next CreateReplacing: later successful writes can't make up for the hole
    // this one left.
    failed_ = true;
    return WriteFailed(f_);
  }
  if (check_) {
    check_->Note(pos_, buf, n);
    pos_ += n;
  }
  return true;
}

bool File::Seek(int64_t pos) {
  if (!f_ || pos < 0 || ::fseeko(f_, off_t(pos), SEEK_SET) != 0) return false;
  // Keeps the offset passed to the check in step with the stream, so that rewriting an earlier
  // part is noted at its true place.
  pos_ = uint64_t(pos);
  return true;
}

int64_t File::Position() const { return f_ ? int64_t(::ftello(f_)) : -1; }

// Asks the descriptor, so bytes still in the stream's buffer are not counted until a flush.
int64_t File::Length() const {
  if (!f_) return -1;
  struct stat st;
  if (::fstat(::fileno(f_), &st) != 0) return -1;
  return int64_t(st.st_size);
}

namespace {
// The mode the file has already, or one the file system can't keep.
bool ModeStepHarmless(int error, int statResult, const struct stat& st, unsigned mode) {
  if (error == ENOSYS || error == EPERM || error == ENOTSUP || error == EOPNOTSUPP) return true;
  return statResult == 0 && (st.st_mode & 07777) == (mode & 07777);
}
}  // namespace

int WriteErrorOf(int fd, int error) {
  if (error != EPERM && error != EACCES) return error;
  struct statvfs vfs {};
  // f_bavail counts the blocks open to ordinary users, so a volume with only its reserve for root
  // left counts as full.
  return ::fstatvfs(fd, &vfs) == 0 && vfs.f_bavail == 0 ? ENOSPC : error;
}

bool ReserveFileSpace(int fd, uint64_t size) {
  // fallocate rejects a length of 0, and a size above INT64_MAX would not fit the signed off_t.
  return size > 0 && size <= uint64_t(INT64_MAX) && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0;
}

bool SetWrittenMode(int fd, unsigned mode) {
  if (!Faulty(FileFault::kMode) && ::fchmod(fd, mode_t(mode)) == 0) return true;
  // Saved because the stat call that follows may overwrite it.
  const int error = errno;
  struct stat st {};
  if (ModeStepHarmless(error, ::fstat(fd, &st), st, mode)) return true;
  errno = error;
  return false;
}

bool SetWrittenMode(const std::string& path, unsigned mode) {
  if (!Faulty(FileFault::kMode) && ::chmod(path.c_str(), mode_t(mode)) == 0) return true;
  const int error = errno;
  struct stat st {};
  if (ModeStepHarmless(error, ::stat(path.c_str(), &st), st, mode)) return true;
  errno = error;
  return false;
}

bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes) {
  File f;
  if (!f.OpenRead(path)) return false;
  const int64_t len = f.Length();
  // The limit is tested before the resize, so an oversized file costs no memory. A file that
  // shrinks before the read gives false, with out already resized.
  if (len < 0 || uint64_t(len) > maxBytes) return false;
  out->resize(size_t(len));
  return f.ReadExact(out->data(), size_t(len));
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  struct stat st;
  // lstat makes a dangling symbolic link at the new name count as existing too.
  if (::lstat(to.c_str(), &st) == 0) return errno = EEXIST, false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string FileExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/c" has no extension, while "x.tar.GZ"
  // gives ".gz".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace plat
