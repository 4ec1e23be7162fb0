#include "platform/File.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace plat {

File::~File() { Close(); }

bool File::OpenRead(const std::string& path) {
  Close();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  f_ = std::fopen(path.c_str(), "rb");
  return f_ != nullptr;
}

bool File::CreateReplacing(const std::string& path) {
  Close();
  if (path.empty()) return false;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tmpl = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) return false;
  f_ = ::fdopen(fd, "wb");
  if (!f_) {
    ::close(fd);
    ::unlink(buf.data());
    return false;
  }
  temp_ = buf.data();
  target_ = path;
  failed_ = false;
  return true;
}

bool File::Commit() {
  if (!f_ || temp_.empty()) return false;
  bool ok = !failed_ && std::fflush(f_) == 0;
  mode_t mode = 0666;
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0) {
    // The data must be on disk before the rename replaces the old file.
    ok = ok && ::fdatasync(::fileno(f_)) == 0;
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ok = ok && ::fchmod(::fileno(f_), mode) == 0;
  ok = (std::fclose(f_) == 0) && ok;
  f_ = nullptr;
  if (ok) ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok) ::unlink(temp_.c_str());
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
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  target_.clear();
}

size_t File::Read(void* buf, size_t n) {
  if (!f_ || n == 0) return 0;
  return std::fread(buf, 1, n, f_);
}

bool File::Write(const void* buf, size_t n) {
  if (!f_) return false;
  if (n == 0) return true;
  if (std::fwrite(buf, 1, n, f_) != n) {
    failed_ = true;
    return false;
  }
  return true;
}

bool File::Seek(int64_t pos) { return f_ && pos >= 0 && ::fseeko(f_, off_t(pos), SEEK_SET) == 0; }

int64_t File::Position() const { return f_ ? int64_t(::ftello(f_)) : -1; }

int64_t File::Length() const {
  if (!f_) return -1;
  struct stat st;
  if (::fstat(::fileno(f_), &st) != 0) return -1;
  return int64_t(st.st_size);
}

bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes) {
  File f;
  if (!f.OpenRead(path)) return false;
  const int64_t len = f.Length();
  if (len < 0 || uint64_t(len) > maxBytes) return false;
  out->resize(size_t(len));
  return f.ReadExact(out->data(), size_t(len));
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace plat
