#include "platform/WrittenCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace plat {

namespace {

constexpr uint32_t kFuseMagic = 0x65735546;

uint64_t Hash(uint64_t h, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;  // FNV-1a
  return h;
}

}  // namespace

bool VolumeMayLoseWrites(int fd) {
  struct statfs sf {};
  return ::fstatfs(fd, &sf) == 0 && uint32_t(sf.f_type) == kFuseMagic;
}

void WrittenCheck::Append(const uint8_t* data, size_t n) {
  if (end_ < kHead) {
    const size_t in = std::min(n, size_t(kHead - end_));
    head_.append(reinterpret_cast<const char*>(data), in);
    data += in;
    n -= in;
    end_ += in;
  }
  hash_ = Hash(hash_, data, n);
  end_ += n;
}

void WrittenCheck::Note(uint64_t pos, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  static const uint8_t kZeros[4096] = {};
  while (pos > end_) Append(kZeros, size_t(std::min<uint64_t>(pos - end_, sizeof kZeros)));
  if (pos < end_) {
    const size_t over = size_t(std::min<uint64_t>(n, end_ - pos));
    if (pos + over <= head_.size()) std::memcpy(head_.data() + pos, p, over);
    else followed_ = false;
    p += over;
    n -= over;
  }
  Append(p, n);
}

bool WrittenCheck::Matches(const std::string& path) const {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Read from the volume, not from pages the kernel kept of the writes.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  struct stat st {};
  bool same = followed_ && ::fstat(fd, &st) == 0 && uint64_t(st.st_size) == end_;
  std::vector<uint8_t> buf(same ? size_t(1) << 20 : 0);
  uint64_t at = 0, hash = 0xcbf29ce484222325ull;
  while (same && at < end_) {
    const ssize_t got = ::pread(fd, buf.data(), size_t(std::min<uint64_t>(buf.size(), end_ - at)), off_t(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      same = false;
      break;
    }
    size_t n = size_t(got), skip = 0;
    if (at < head_.size()) {
      skip = std::min(n, size_t(head_.size() - at));
      same = std::memcmp(buf.data(), head_.data() + at, skip) == 0;
    }
    hash = Hash(hash, buf.data() + skip, n - skip);
    at += n;
  }
  same = same && hash == hash_;
  ::close(fd);
  if (!same) errno = EIO;
  return same;
}

}  // namespace plat
