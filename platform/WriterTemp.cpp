#include "platform/WriterTemp.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

namespace plat {

namespace {

constexpr char kPrefix[] = ".kx-";
constexpr size_t kPrefixLen = sizeof(kPrefix) - 1;
constexpr size_t kLetters = 6;
// Room left for the name within a file name of 255 bytes.
constexpr size_t kMaxName = 255 - kPrefixLen - 10 - 1 - kLetters - 1;

std::string Readlink(const std::string& path) {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
  return n > 0 && size_t(n) < buf.size() ? std::string(buf.data(), size_t(n)) : std::string();
}

std::string FolderOfExe(const std::string& exe) {
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

const std::string& OwnProgramFolder() {
  static const std::string folder = FolderOfExe(Readlink("/proc/self/exe"));
  return folder;
}

// A running program of ours: alive, and its executable in our program folder.
bool WriterRuns(int pid) {
  if (pid == ::getpid()) return true;
  if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
  const std::string exe = Readlink("/proc/" + std::to_string(pid) + "/exe");
  return !exe.empty() && !OwnProgramFolder().empty() && FolderOfExe(exe) == OwnProgramFolder();
}

// The tail of name that fits, cut at a character's first byte.
std::string FittingName(const std::string& name) {
  if (name.size() <= kMaxName) return name;
  size_t from = name.size() - kMaxName;
  while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) ++from;
  return name.substr(from);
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

}  // namespace

int WriterTempOwner(const std::string& fileName) {
  if (fileName.compare(0, kPrefixLen, kPrefix) != 0) return 0;
  size_t at = kPrefixLen;
  int64_t pid = 0;
  while (at < fileName.size() && fileName[at] >= '0' && fileName[at] <= '9' && pid < (int64_t(1) << 31))
    pid = pid * 10 + (fileName[at++] - '0');
  if (at == kPrefixLen || pid <= 0 || pid >= (int64_t(1) << 31) || at >= fileName.size() || fileName[at] != '-')
    return 0;
  if (fileName.size() < at + 1 + kLetters + 1 || fileName[at + 1 + kLetters] != '-') return 0;
  return int(pid);
}

int CreateWriterTemp(const std::string& folder, const std::string& name, std::string* path) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  SweepOnce(dir);
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<uint64_t> counter{0};
  uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  (uint64_t(::getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  std::string head = dir;
  if (head.back() != '/') head += '/';
  head.append(kPrefix).append(std::to_string(::getpid())).append(1, '-');
  std::string tail(1, '-');
  tail += FittingName(name);
  for (int tries = 0; tries < 100; ++tries) {
    std::string temp = head;
    for (size_t i = 0; i < kLetters; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;  // a step of a 64-bit LCG
      temp += kChars[(seed >> 33) % (sizeof(kChars) - 1)];
    }
    temp += tail;
    // 0666: the kernel applies the umask (and a default ACL).
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *path = std::move(temp);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

std::string MakeWriterTemp(const std::string& folder, const std::string& name) {
  std::string path;
  const int fd = CreateWriterTemp(folder, name, &path);
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

namespace {
std::string FolderPart(const std::string& target) {
  const size_t slash = target.rfind('/');
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}
std::string NamePart(const std::string& target) { return target.substr(target.rfind('/') + 1); }
}  // namespace

int CreateWriterTempBeside(const std::string& target, std::string* path) {
  return CreateWriterTemp(FolderPart(target), NamePart(target), path);
}

std::string MakeWriterTempBeside(const std::string& target) {
  return MakeWriterTemp(FolderPart(target), NamePart(target));
}

int SweepTemps(const std::string& folder) {
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return 0;
  }
  std::vector<std::string> gone;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const int pid = WriterTempOwner(name);
    if (pid == 0 || WriterRuns(pid)) continue;
    struct stat st;
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    gone.push_back(name);
  }
  int removed = 0;
  for (const std::string& name : gone) removed += ::unlinkat(dirFd, name.c_str(), 0) == 0;
  ::closedir(dir);
  return removed;
}

}  // namespace plat
