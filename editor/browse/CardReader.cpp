#include "editor/browse/CardReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QThread>
#include <algorithm>
#include <filesystem>

#include "editor/browse/CameraPreviews.h"
#include "editor/browse/CameraTargetFile.h"
#include "editor/browse/ImageBytes.h"
#include "editor/browse/MountList.h"
#include "editor/browse/ThumbThread.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/NameOrder.h"
#include "editor/shell/VideoGrabber.h"
#include "imagelib/core/Exif.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/RowParallel.h"
#include "platform/File.h"

namespace fs = std::filesystem;

namespace {



class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Errors that only the written side gives.
bool WriteSideError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS; }

// One block from in to out at the current offsets: the number of bytes, -1
// on an error (errno set; writing true when the write failed). In-kernel
// where the file systems allow it.
ssize_t CopyBlock(int in, int out, size_t n, bool& kernel, bool& writing) {
  writing = false;
  if (kernel) {
    const ssize_t r = ::copy_file_range(in, nullptr, out, nullptr, n, 0);
    if (r >= 0) return r;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
      errno = plat::WriteErrorOf(out, errno);
      writing = WriteSideError(errno);
      return -1;
    }
    kernel = false;
  }
  static thread_local std::vector<char> buffer(CCardReader::kBlock);
  ssize_t r;
  do r = ::read(in, buffer.data(), n);
  while (r < 0 && errno == EINTR);
  if (r <= 0) return r;
  for (ssize_t written = 0; written < r;) {
    const ssize_t w = ::write(out, buffer.data() + written, size_t(r - written));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      errno = w == 0 ? EIO : plat::WriteErrorOf(out, errno);
      writing = true;
      return -1;
    }
    written += w;
  }
  return r;
}

}  // namespace

CCardReader::CCardReader(const CCameraEnv& env, const CMountList& mounts, std::function<void(int)> sleep)
    : CCameraSource(env), m_Mounts(mounts), m_Sleep(std::move(sleep)) {
  if (!m_Sleep) m_Sleep = [](int ms) { QThread::msleep(unsigned(ms)); };
}

bool CCardReader::IsPictureName(const std::string& name) {
  return HasExtension(name, {".jpg", ".jpe", ".jpeg", ".jp2", ".tif", ".bmp", ".png", ".mpg", ".gif"});
}

bool CCardReader::FindCardDrive(std::string& root) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (attempt > 0) m_Sleep(100);
    const std::vector<CMount> mounts = m_Mounts.Mounts();
    if (mounts.empty()) return false;
    for (const CMount& m : mounts) {
      std::error_code ec;
      if (m.removable && fs::is_directory(JoinPath(m.mountPoint, "DCIM"), ec)) {
        root = m_RootPath = m.mountPoint;
        return true;
      }
    }
  }
  return false;
}

bool CCardReader::Open(ICameraTree& tree) {
  tree.DeleteAllItems();
  m_Files.clear();
  std::string root;
  if (!FindCardDrive(root)) return false;
  return BuildTree(tree, [&](ICameraTree::Item item) {
    ScanFolder(tree, root, item);
    return true;
  });
}

void CCardReader::ScanFolder(ICameraTree& tree, const std::string& folder, ICameraTree::Item parent) {
  std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::file_status st = it->symlink_status(ec);
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (fs::is_directory(st))
      entries.emplace_back(name, true);
    else if (fs::is_regular_file(st) && IsPictureName(name))
      entries.emplace_back(name, false);
  }
  const CNameOrder& order = CNameOrder::Current();
  std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) { return order(a.first, b.first); });
  for (const auto& [name, isFolder] : entries) {
    const std::string path = JoinPath(folder, name);
    if (isFolder) {
      const ICameraTree::Item child = tree.InsertItem(name, 0, parent);
      if (!child) return;
      ScanFolder(tree, path, child);
    } else {
      m_Files.push_back(path);
      tree.SetItemImage(parent, 1);
    }
  }
}

int CCardReader::FillList(ICameraTree& tree, ICameraList& list) { return FillListOf(list, GetSelectedFolder(tree)); }

std::unique_ptr<CDib> CCardReader::GetThumbnail(int index) {
  return ValidIndex(index) ? ThumbnailOf(m_Files[size_t(index)], m_Env.thumbWidth) : nullptr;
}

std::unique_ptr<CDib> CCardReader::ThumbnailOf(const std::string& path, int side) {
  if (PathExtension(path).empty()) return nullptr;
  if (CDib::IdentifyContent(path.c_str()) == FT_JPEG) {
    CJpeg codec;
    int w = 0, h = 0;
    if (!codec.GetSize(path.c_str(), w, h) || w <= 0 || h <= 0) return nullptr;
    CExif exif;
    if (exif.Read(path.c_str()) && exif.HasExif())
      if (std::unique_ptr<CDib> thumb = exif.ReadThumb(); thumb && thumb->m_hBitmap) return To24(std::move(thumb));
    const int s = std::max(1, side);
    auto decoded = To24(std::make_unique<CDib>(codec.LoadJPG(path.c_str(), CThumbThread::JpegScale(w, h, s, s))));
    if (!decoded) return nullptr;
    CDib24Work work;
    return To24(work.Scale(*decoded, s, s, 1));
  }
  if (HasExtension(path, {".mpg"})) {
    CVideoGrabber video;
    if (!video.Open(path.c_str())) return nullptr;
    return To24(std::make_unique<CDib>(video.GrabFrame()));
  }
  return nullptr;
}

namespace {
// The card's files: the fetching thread only hands each path over, and the
// decoders read it (its EXIF thumbnail, else decoded reduced, else the
// whole file), so the card's previews use the decoders' lanes as a
// camera's do.
class CardFetcher : public CCameraPreviews::Fetcher {
 public:
  CardFetcher(std::vector<std::string> paths, uint64_t maxWhole) : paths_(std::move(paths)), maxWhole_(maxWhole) {}
  size_t Rows() const override { return paths_.size(); }
  bool Begin(const std::atomic<bool>&) override { return true; }
  bool NeedsWhole(int row, int, uint64_t, std::unique_ptr<CDib>& image, std::vector<uint8_t>& bytes,
                  std::string& name) override {
    image.reset();
    bytes.clear();
    name = paths_[size_t(row)];
    return true;
  }
  std::unique_ptr<CDib> Decode(const std::vector<uint8_t>&, const std::string& path, int side) const override {
    if (std::unique_ptr<CDib> image = CCardReader::ThumbnailOf(path, side)) return image;
    // Stopped or given over to the other lane: the whole file is not read.
    if (rastel::RowSink* sink = rastel::CurrentRowSink(); sink && sink->Stop())
      return nullptr;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > maxWhole_) return nullptr;
    std::string data;
    if (!plat::ReadWholeFile(path, &data, size_t(maxWhole_))) return nullptr;
    return DecodeImageBytesFitted(std::vector<uint8_t>(data.begin(), data.end()), path, side);
  }

 private:
  const std::vector<std::string> paths_;
  const uint64_t maxWhole_;
};
}  // namespace

std::unique_ptr<CCameraPreviews> CCardReader::MakePreviews(const std::vector<int>& indexes) {
  std::vector<std::string> paths;
  for (int index : indexes) {
    if (!ValidIndex(index)) return nullptr;
    paths.push_back(m_Files[size_t(index)]);
  }
  return std::make_unique<CCameraPreviews>(std::make_unique<CardFetcher>(std::move(paths), kMaxWholeForThumb),
                                           m_Env.thumbWidth, kMaxWholeForThumb);
}

std::unique_ptr<CDib> CCardReader::LoadImage(int index) {
  if (!ValidIndex(index)) return nullptr;
  auto image = std::make_unique<CDib>();
  if (!image->LoadFile(m_Files[size_t(index)].c_str())) return nullptr;
  return To24(std::move(image));
}

int CCardReader::GetSelection(ICameraList& list, const std::string& folder, std::vector<std::string>& sources,
                              std::vector<std::string>& targets) {
  for (int index : list.SelectedIndexes()) {
    if (!ValidIndex(index)) continue;
    sources.push_back(m_Files[size_t(index)]);
    targets.push_back(JoinPath(folder, GetFileName(index)));
  }
  return int(sources.size());
}

void CCardReader::PrepareTransfer(const std::vector<std::string>& sources) {
  m_Done = m_Total = 0;
  m_Finished = 0;
  for (const std::string& s : sources) {
    Fd fd(::open(s.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0) m_Total += uint64_t(st.st_size);
  }
}

bool CCardReader::CopyFile(const std::string& source, const std::string& target) {
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    m_CopyError = errno == ENOENT ? camerareason::Gone() : camerareason::Unreadable();
    return false;
  }
  // A camera refuses a file of no bytes; so does the card.
  if (st.st_size == 0) {
    m_CopyError = camerareason::Empty();
    return false;
  }
  CCameraTargetFile out;
  if (!out.Create(target)) {
    m_CopyError = out.Reason();
    return false;
  }
  plat::ReserveFileSpace(out.Fd(), uint64_t(st.st_size));
  bool kernel = true;
  uint64_t copied = 0;
  for (const uint64_t size = uint64_t(st.st_size); copied < size;) {
    const size_t n = size_t(std::min<uint64_t>(size - copied, kBlock));
    bool writing = false;
    const ssize_t got = CopyBlock(in.get(), out.Fd(), n, kernel, writing);
    if (got != ssize_t(n)) {
      const int error = errno;
      m_CopyError = writing    ? out.WriteReason(error)
                    : got < 0 ? out.Abandon(size, camerareason::Unreadable())
                              : out.Abandon(size, camerareason::Short(copied + uint64_t(got), size));
      return false;
    }
    copied += n;
    m_Done += n;
    UpdateProgress();
  }
  if (out.Commit(uint64_t(st.st_size))) return true;
  m_CopyError = out.Reason();
  return false;
}

std::string CCardReader::ThumbKey(int index) const {
  if (!ValidIndex(index)) return {};
  const std::string& path = m_Files[size_t(index)];
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return path;
  return path + "|" + std::to_string(st.st_size) + "|" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

uint64_t CCardReader::FileSize(int index) const {
  struct stat st {};
  if (!ValidIndex(index) || ::stat(m_Files[size_t(index)].c_str(), &st) != 0) return 0;
  return uint64_t(st.st_size);
}

bool CCardReader::DeleteFiles(const std::vector<std::string>& sources) {
  for (const std::string& s : sources) {
    // A read-only file stays, as the card's read-only attribute keeps it.
    struct stat st {};
    if (::lstat(s.c_str(), &st) != 0 || !(st.st_mode & S_IWUSR) || ::unlink(s.c_str()) != 0) return false;
  }
  return true;
}
