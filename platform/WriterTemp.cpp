#include "platform/WriterTemp.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

constexpr char kPrefix[] = ".kx-";
constexpr size_t kPrefixLen = sizeof(kPrefix) - 1;
constexpr size_t kRandom = 5;  // random letters
constexpr size_t kCheck = 11;  // check letters: a 64-bit hash in base 62
constexpr size_t kLetters = kRandom + kCheck;
// Room left for the name within a file name of 255 bytes.
constexpr size_t kMaxName = 255 - kPrefixLen - 10 - 1 - kLetters - 1;
constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr uint64_t kCharCount = sizeof(kChars) - 1;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

uint64_t Rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// SipHash-2-4 of text under the program's key.
uint64_t SipHash(const std::string& text) {
  constexpr uint64_t k0 = 0x4b616c7665726f20ull, k1 = 0x7772697465727321ull;
  uint64_t v0 = k0 ^ 0x736f6d6570736575ull, v1 = k1 ^ 0x646f72616e646f6dull;
  uint64_t v2 = k0 ^ 0x6c7967656e657261ull, v3 = k1 ^ 0x7465646279746573ull;
  const auto round = [&] {
    v0 += v1, v1 = Rotl(v1, 13), v1 ^= v0, v0 = Rotl(v0, 32);
    v2 += v3, v3 = Rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = Rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = Rotl(v1, 17), v1 ^= v2, v2 = Rotl(v2, 32);
  };
  const auto absorb = [&](uint64_t m) {
    v3 ^= m;
    round();
    round();
    v0 ^= m;
  };
  const size_t n = text.size();
  size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    uint64_t m = 0;
    for (int i = 7; i >= 0; --i) m = (m << 8) | static_cast<unsigned char>(text[at + size_t(i)]);
    absorb(m);
  }
  uint64_t last = uint64_t(n & 0xff) << 56;
  for (size_t i = 0; at + i < n; ++i) last |= uint64_t(static_cast<unsigned char>(text[at + i])) << (8 * i);
  absorb(last);
  v2 ^= 0xff;
  for (int i = 0; i < 4; ++i) round();
  return v0 ^ v1 ^ v2 ^ v3;
}

// The check letters of a name: the keyed hash of the whole file name
// without them (".kx-<pid>-<random letters>-<name>"), all 64 bits of it.
// A name made otherwise carries them by chance once in 2^64.
std::string CheckLetters(const std::string& pid, const std::string& random, const std::string& name) {
  uint64_t h = SipHash(std::string(kPrefix) + pid + "-" + random + "-" + name);
  std::string letters;
  for (size_t i = 0; i < kCheck; ++i, h /= kCharCount) letters += kChars[h % kCharCount];
  return letters;
}

// The parts of a name of the pattern; false for a name of another kind.
bool SplitTempName(const std::string& fileName, std::string* pid, std::string* letters, std::string* name) {
  if (fileName.compare(0, kPrefixLen, kPrefix) != 0) return false;
  size_t at = kPrefixLen;
  int64_t value = 0;
  while (at < fileName.size() && fileName[at] >= '0' && fileName[at] <= '9' && value < (int64_t(1) << 31))
    value = value * 10 + (fileName[at++] - '0');
  if (at == kPrefixLen || value <= 0 || value >= (int64_t(1) << 31) || at >= fileName.size() || fileName[at] != '-')
    return false;
  if (fileName.size() < at + 1 + kLetters + 1 || fileName[at + 1 + kLetters] != '-') return false;
  for (size_t i = at + 1; i < at + 1 + kLetters; ++i)
    if (!IsLetter(fileName[i])) return false;
  if (pid) *pid = fileName.substr(kPrefixLen, at - kPrefixLen);
  if (letters) *letters = fileName.substr(at + 1, kLetters);
  if (name) *name = fileName.substr(at + 2 + kLetters);
  return true;
}

// Random letters from a 64-bit LCG, seeded apart for every source.
class LetterSource {
 public:
  LetterSource() {
    static std::atomic<uint64_t> counter{0};
    seed_ = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (uint64_t(::getpid()) << 32) ^
            (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  }
  std::string Next(size_t n) {
    std::string letters;
    for (size_t i = 0; i < n; ++i) {
      seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
      letters += kChars[(seed_ >> 33) % kCharCount];
    }
    return letters;
  }

 private:
  uint64_t seed_;
};

// The tail of name that fits, cut at a character's first byte.
std::string FittingName(const std::string& name) {
  if (name.size() <= kMaxName) return name;
  size_t from = name.size() - kMaxName;
  while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) ++from;
  return name.substr(from);
}

// A non-blocking open-file-description lock on the whole file.
bool LockFile(int fd, short type) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// The file system type of the mount that holds the open folder, as
// /proc/self/mountinfo names it ("fuse.sshfs", "fuseblk"); "" when unknown.
std::string MountType(int dirFd) {
  struct stat st;
  if (::fstat(dirFd, &st) != 0) return {};
  std::FILE* f = std::fopen("/proc/self/mountinfo", "re");
  if (!f) return {};
  const std::string device = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::string type;
  char line[4096];
  while (type.empty() && std::fgets(line, sizeof line, f)) {
    // "id parent major:minor root point options [optional...] - type source ..."
    char id[32], parent[32], dev[64];
    if (std::sscanf(line, "%31s %31s %63s", id, parent, dev) != 3 || device != dev) continue;
    const char* dash = std::strstr(line, " - ");
    char fstype[256];
    if (dash && std::sscanf(dash + 3, "%255s", fstype) == 1) type = fstype;
  }
  std::fclose(f);
  return type;
}

// A FUSE server of a disk in this machine (a block device, or a FAT card or
// image through fusefat): every writer that can reach it runs here, where
// the kernel keeps the locks as for any local disk.
bool LocalDiskFuse(int dirFd) {
  const std::string type = MountType(dirFd);
  if (type == "fuseblk") return true;
  static const char* const kLocal[] = {"fuse.fusefat", "fuse.fuse2fs", "fuse.fuse-ext2", "fuse.exfat",
                                       "fuse.ntfs-3g", "fuse.lowntfs-3g"};
  for (const char* local : kLocal)
    if (type == local) return true;
  return false;
}

// File systems whose locks may not reach other machines or are kept by a
// user-space server: there a free lock proves nothing.
bool LocksUnsure(int dirFd) {
  struct statfs sf;
  if (::fstatfs(dirFd, &sf) != 0) return true;
  switch (static_cast<uint64_t>(static_cast<uint32_t>(sf.f_type))) {
    case 0x65735546:  // FUSE
      return !LocalDiskFuse(dirFd);
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x01021997:  // 9p
    case 0x00C36400:  // Ceph
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x73757245:  // Coda
    case 0x01161970:  // GFS2
    case 0x7461636F:  // OCFS2
    case 0x0BD00BD0:  // Lustre
    case 0x47504653:  // GPFS
    case 0x564C:      // NCP
    case 0x19830326:  // FhGFS / BeeGFS
      return true;
    default:
      return false;
  }
}

// The locks this process holds on its temporaries: path -> descriptor.
class HeldTemps {
 public:
  static HeldTemps& Get() {
    static HeldTemps* held = new HeldTemps;  // never destroyed: writers may run at exit
    return *held;
  }
  void Hold(const std::string& path, int fd) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto [it, added] = fds_.emplace(path, fd);
    if (!added) {
      ::close(it->second);
      it->second = fd;
    }
  }
  void Release(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto it = fds_.find(path); it != fds_.end()) {
      ::close(it->second);
      fds_.erase(it);
    }
  }
  void Renamed(const std::string& from, const std::string& to) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = fds_.find(from);
    if (it == fds_.end() || from == to) return;
    const int fd = it->second;
    fds_.erase(it);
    if (auto target = fds_.find(to); target != fds_.end()) {
      ::close(target->second);
      target->second = fd;
    } else {
      ::close(fd);
    }
  }
  int Count() {
    std::lock_guard<std::mutex> guard(mutex_);
    return int(fds_.size());
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, int> fds_;
};

// The whole file, from its start.
std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    text.append(buf, size_t(n));
    at += n;
  }
  return text;
}

// The lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

void SweepOnce(const std::string& folder) {
  static std::mutex lock;
  static std::set<std::string> swept;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!swept.insert(folder).second) return;
  }
  SweepTemps(folder);
}

// The journal of unfinished writes (see SetWriterTempJournal).
class Journal {
 public:
  static Journal& Get() {
    static Journal* journal = new Journal;  // never destroyed: writers may run at exit
    return *journal;
  }
  void SetPath(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    path_ = path;
    swept_ = false;
  }
  std::string Path() {
    std::lock_guard<std::mutex> guard(mutex_);
    return path_;
  }
  // True once: whether this process is still to sweep the journal's folders.
  bool TakeFirstSweep() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (path_.empty() || swept_) return false;
    swept_ = true;
    return true;
  }
  void MarkSwept() {
    std::lock_guard<std::mutex> guard(mutex_);
    swept_ = true;
  }

  // The journal open and locked (flock, exclusive: between processes and
  // between the threads of this one); -1 without a journal.
  static int OpenLocked(const std::string& path) {
    if (path.empty()) return -1;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    while (::flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) {
        ::close(fd);
        return -1;
      }
    return fd;
  }
  // Its folders, in order, each once; lines that are no absolute path are left out.
  static std::vector<std::string> Read(int fd) {
    std::vector<std::string> folders;
    std::set<std::string> seen;
    for (std::string& line : Lines(ReadAll(fd)))
      if (!line.empty() && line[0] == '/' && seen.insert(line).second) folders.push_back(std::move(line));
    return folders;
  }
  static bool Write(int fd, const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& f : folders) text += f + "\n";
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, off_t(done));
      if (n <= 0) return false;
      done += size_t(n);
    }
    return ::ftruncate(fd, off_t(text.size())) == 0;
  }

 private:
  std::mutex mutex_;
  std::string path_;
  bool swept_ = false;
};

// The folder as the journal names it: absolute, without a trailing "/".
std::string JournalName(const std::string& dir) {
  std::string path = dir;
  if (path.empty() || path[0] != '/') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return {};
    path = std::string(cwd) + "/" + (dir == "." ? std::string() : dir);
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Whether the folder holds a temporary of ours.
bool HoldsTemps(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* e = ::readdir(dir))
    if (WriterTempChecks(e->d_name)) {
      found = true;
      break;
    }
  ::closedir(dir);
  return found;
}

class TempNamer {
 public:
  TempNamer(const std::string& dir, const std::string& name)
      : pid_(std::to_string(::getpid())), name_(FittingName(name)) {
    head_ = dir;
    if (head_.back() != '/') head_ += '/';
    head_.append(kPrefix).append(pid_).append(1, '-');
  }
  std::string Next() {
    const std::string random = letters_.Next(kRandom);
    return head_ + random + CheckLetters(pid_, random, name_) + "-" + name_;
  }

 private:
  std::string pid_, name_, head_;
  LetterSource letters_;
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A locked temporary made nameless and then linked to its name, so that no
// sweep ever sees it unlocked. -1 when the file system can't.
int CreateNamelessFirst(const std::string& dir, TempNamer& namer, std::string* path) {
  // 0666: the kernel applies the umask (and a default ACL).
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (!LockFile(fd, F_WRLCK)) {
    ::close(fd);
    return -1;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int tries = 0; tries < 100; ++tries) {
    std::string temp = namer.Next();
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      *path = std::move(temp);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  ::close(fd);
  return -1;
}

// Created by name (from next) and locked at once; made anew should a
// sweep have taken it in between.
template <typename Next>
int CreateNamedFirst(const Next& next, mode_t mode, std::string* path) {
  for (int tries = 0; tries < 100; ++tries) {
    std::string temp = next();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    const bool locked = LockFile(fd, F_WRLCK);
    if (!locked && errno == EAGAIN) {  // a sweep has it
      ::close(fd);
      continue;
    }
    struct stat mine, named;
    if (::fstat(fd, &mine) != 0 || mine.st_nlink == 0 || ::lstat(temp.c_str(), &named) != 0 ||
        !SameFile(mine, named)) {
      ::close(fd);
      continue;
    }
    *path = std::move(temp);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

int CreateHeld(const std::string& folder, const std::string& name, std::string* path, bool keepFd) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  if (Journal::Get().TakeFirstSweep()) SweepJournalFolders();
  SweepOnce(dir);
  TempNamer namer(dir, name);
  std::string temp;
  // The folder is in the journal before its temporary exists; the lock
  // keeps a sweep of the journal from taking it out in between.
  const int journal = Journal::OpenLocked(Journal::Get().Path());
  if (journal >= 0) {
    std::vector<std::string> folders = Journal::Read(journal);
    const std::string named = JournalName(dir);
    if (!named.empty() && std::find(folders.begin(), folders.end(), named) == folders.end()) {
      folders.push_back(named);
      Journal::Write(journal, folders);
    }
  }
  int fd = CreateNamelessFirst(dir, namer, &temp);
  if (fd < 0) fd = CreateNamedFirst([&] { return namer.Next(); }, 0666, &temp);
  if (journal >= 0) {
    const int err = errno;
    ::close(journal);
    errno = err;
  }
  if (fd < 0) return -1;
  if (!keepFd) {
    HeldTemps::Get().Hold(temp, fd);
    *path = std::move(temp);
    return 0;
  }
  // The caller's descriptor shares the lock; the kept one holds it on.
  const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    ::close(fd);
    errno = err;
    return -1;
  }
  HeldTemps::Get().Hold(temp, kept);
  *path = std::move(temp);
  return fd;
}

// Removes one entry of folder when nobody holds it (see SweepTemps).
bool SweepOne(int dirFd, const std::string& name, bool unsure, int64_t now) {
  struct stat st;
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != ::geteuid())
    return false;
  // A read lock needs no write permission and conflicts with a writer's lock.
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !SameFile(st, opened)) {
      ::close(fd);
      return false;
    }
    if (!LockFile(fd, F_RDLCK)) {
      if (errno == EAGAIN || errno == EACCES) {  // a live writer's
        ::close(fd);
        return false;
      }
      unsure = true;
    }
  } else if (errno == ELOOP || errno == ENOENT) {
    return false;
  } else {
    unsure = true;
  }
  bool removed = false;
  if (!unsure || now - int64_t(st.st_mtime) >= kUnsureTempAge) {
    struct stat still;
    removed = ::fstatat(dirFd, name.c_str(), &still, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, still) &&
              ::unlinkat(dirFd, name.c_str(), 0) == 0;
  }
  if (fd >= 0) ::close(fd);
  return removed;
}

std::string FolderPart(const std::string& target) {
  const size_t slash = target.rfind('/');
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}
std::string NamePart(const std::string& target) { return target.substr(target.rfind('/') + 1); }


// The records of runs (WriterRun) lie beside the journal, named after it:
// "<journal's name>.run-<letters>". A record's lines, in the order made:
// "d <folder>" before the folder is made, "f <identity> <file>" (see
// FileIdentity) before the file gets its name; the path last, '\\' and a line end in it
// escaped.
constexpr char kRunInfix[] = ".run-";
constexpr size_t kRunLetters = 10;

std::string Escaped(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

// path made absolute against the current folder.
std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return {};
  return std::string(cwd) + "/" + path;
}

// Whether every entry of folder is a temporary of ours.
bool OnlyTemps(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool only = true;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != ".." && !WriterTempChecks(name)) only = false;
  }
  ::closedir(dir);
  return only;
}

// What tells the open file from one made later under the same name, as
// "<inode> <generation> <size> <modified: seconds> <nanoseconds>": a
// file system may give a new file the inode number of one removed just
// before (ext4), but then with another generation ("-" where there is none
// to ask).
std::string FileIdentity(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return {};
  int generation = 0;
  const bool known = ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0;
  return std::to_string(uint64_t(st.st_ino)) + " " + (known ? std::to_string(unsigned(generation)) : "-") + " " +
         std::to_string(uint64_t(st.st_size)) + " " + std::to_string(int64_t(st.st_mtim.tv_sec)) + " " +
         std::to_string(int64_t(st.st_mtim.tv_nsec));
}

// Takes away one line's file or folder while it is still the one the run
// made. True when the line is to be kept for a later sweep: a folder that
// holds nothing but temporaries not yet swept.
bool UndoLine(const std::string& line, int* removed) {
  struct stat st;
  if (line.compare(0, 2, "d ") == 0) {
    const std::string path = Unescaped(line.substr(2));
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (::rmdir(path.c_str()) == 0) {
      ++*removed;
      return false;
    }
    return (errno == ENOTEMPTY || errno == EEXIST) && OnlyTemps(path);
  }
  if (line.compare(0, 2, "f ") != 0) return false;
  // "f <identity, five fields> <path>"
  size_t at = 2;
  for (int field = 0; field < 5; ++field) {
    const size_t space = line.find(' ', at);
    if (space == std::string::npos) return false;
    at = space + 1;
  }
  const std::string identity = line.substr(2, at - 3), path = Unescaped(line.substr(at));
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened;
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && FileIdentity(fd) == identity &&
      ::lstat(path.c_str(), &st) == 0 && SameFile(st, opened) && ::unlink(path.c_str()) == 0)
    ++*removed;
  ::close(fd);
  return false;
}

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Undoes the record name in the open folder when its run has ended (its
// lock can be taken; where locks prove nothing, once it is old): the last
// made first. The record goes, unless a line is kept.
int UndoRun(int dirFd, const std::string& name, bool unsure, int64_t now) {
  struct stat st;
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != ::geteuid())
    return 0;
  const int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !SameFile(st, opened)) {
    ::close(fd);
    return 0;
  }
  if (!LockFile(fd, F_WRLCK)) {
    if (errno == EAGAIN || errno == EACCES) {  // the run goes on
      ::close(fd);
      return 0;
    }
    unsure = true;
  }
  if (unsure && now - int64_t(st.st_mtime) < kUnsureTempAge) {
    ::close(fd);
    return 0;
  }
  const std::vector<std::string> lines = Lines(ReadAll(fd));
  int removed = 0;
  std::string kept;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (UndoLine(*it, &removed)) kept = *it + "\n" + kept;
  struct stat still;
  if (kept.empty()) {
    if (::fstatat(dirFd, name.c_str(), &still, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, still))
      ::unlinkat(dirFd, name.c_str(), 0);
  } else if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
    WriteAll(fd, kept);
  }
  ::close(fd);
  return removed;
}

// Undoes every ended run recorded beside the journal; how many files and
// folders went.
int UndoEndedRuns(const std::string& journal) {
  const size_t slash = journal.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : journal.substr(0, slash);
  const std::string prefix = journal.substr(slash + 1) + kRunInfix;
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return 0;
  }
  std::vector<std::string> records;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() == prefix.size() + kRunLetters && name.compare(0, prefix.size(), prefix) == 0)
      records.push_back(name);
  }
  const bool unsure = LocksUnsure(dirFd);
  const int64_t now = int64_t(std::time(nullptr));
  int removed = 0;
  for (const std::string& name : records) removed += UndoRun(dirFd, name, unsure, now);
  ::closedir(dir);
  return removed;
}

}  // namespace

int WriterTempOwner(const std::string& fileName) {
  std::string pid;
  return SplitTempName(fileName, &pid, nullptr, nullptr) ? std::stoi(pid) : 0;
}

bool WriterTempChecks(const std::string& fileName) {
  std::string pid, letters, name;
  return SplitTempName(fileName, &pid, &letters, &name) &&
         letters.substr(kRandom) == CheckLetters(pid, letters.substr(0, kRandom), name);
}

int CreateWriterTemp(const std::string& folder, const std::string& name, std::string* path) {
  return CreateHeld(folder, name, path, true);
}

std::string MakeWriterTemp(const std::string& folder, const std::string& name) {
  std::string path;
  return CreateHeld(folder, name, &path, false) < 0 ? std::string() : path;
}

int CreateWriterTempBeside(const std::string& target, std::string* path) {
  return CreateWriterTemp(FolderPart(target), NamePart(target), path);
}

std::string MakeWriterTempBeside(const std::string& target) {
  return MakeWriterTemp(FolderPart(target), NamePart(target));
}

void ReleaseWriterTemp(const std::string& temp) { HeldTemps::Get().Release(temp); }

void WriterTempRenamed(const std::string& temp, const std::string& target) { HeldTemps::Get().Renamed(temp, target); }

bool RenameWriterTemp(const std::string& temp, const std::string& target) {
  if (::rename(temp.c_str(), target.c_str()) != 0) return false;
  WriterTempRenamed(temp, target);
  return true;
}

bool RemoveWriterTemp(const std::string& temp) {
  const bool ok = ::unlink(temp.c_str()) == 0;
  const int err = errno;
  ReleaseWriterTemp(temp);
  errno = err;
  return ok;
}

int HeldWriterTemps() { return HeldTemps::Get().Count(); }

void SetWriterTempJournal(const std::string& path) { Journal::Get().SetPath(path); }

int SweepJournalFolders() {
  const std::string path = Journal::Get().Path();
  Journal::Get().MarkSwept();
  std::vector<std::string> folders;
  {
    const int fd = Journal::OpenLocked(path);
    if (fd < 0) return 0;
    folders = Journal::Read(fd);
    ::close(fd);
  }
  // Swept without the lock (a slow folder holds up no writer); a folder
  // leaves the journal only when, under the lock, it holds no temporary.
  int removed = 0;
  std::set<std::string> emptied;
  for (const std::string& folder : folders) removed += SweepTemps(folder);
  // Then what killed runs made (their temporaries gone, their folders may
  // be empty now).
  removed += UndoEndedRuns(path);
  for (const std::string& folder : folders)
    if (!HoldsTemps(folder)) emptied.insert(folder);
  const int fd = Journal::OpenLocked(path);
  if (fd < 0) return removed;
  std::vector<std::string> kept;
  for (std::string& folder : Journal::Read(fd))
    if (!emptied.count(folder) || HoldsTemps(folder)) kept.push_back(std::move(folder));
  Journal::Write(fd, kept);
  ::close(fd);
  return removed;
}

int SweepTemps(const std::string& folder, const SweepOptions& options) {
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return 0;
  }
  const bool unsure = options.unsureLocks || LocksUnsure(dirFd);
  const int64_t now = options.now ? options.now : int64_t(std::time(nullptr));
  // Only names whose check letters prove them ours: a file of the user's
  // that merely looks like one stays, however old.
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(dir))
    if (WriterTempChecks(e->d_name)) found.emplace_back(e->d_name);
  int removed = 0;
  for (const std::string& name : found) removed += SweepOne(dirFd, name, unsure, now);
  ::closedir(dir);
  return removed;
}

}  // namespace plat

namespace plat {

WriterRun::WriterRun() : journal_(Journal::Get().Path()) {}

WriterRun::~WriterRun() {
  if (fd_ < 0) return;
  ::unlink(record_.c_str());
  ::close(fd_);
}

void WriterRun::Note(const std::string& line) {
  if (journal_.empty() || broken_) return;
  if (fd_ < 0) {
    const std::string prefix = journal_ + kRunInfix;
    LetterSource letters;
    fd_ = CreateNamedFirst([&] { return prefix + letters.Next(kRunLetters); }, 0600, &record_);
    if (fd_ < 0) {
      broken_ = true;
      return;
    }
  }
  if (!WriteAll(fd_, line + "\n")) broken_ = true;
}

void WriterRun::MakingFolder(const std::string& path) {
  const std::string absolute = AbsolutePath(path);
  if (!absolute.empty()) Note("d " + Escaped(absolute));
}

void WriterRun::PlacingFile(int fd, const std::string& path) {
  const std::string absolute = AbsolutePath(path), identity = FileIdentity(fd);
  if (!absolute.empty() && !identity.empty()) Note("f " + identity + " " + Escaped(absolute));
}

}  // namespace plat
