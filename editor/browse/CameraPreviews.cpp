#include "editor/browse/CameraPreviews.h"

#include "editor/browse/ImageBytes.h"

CCameraPreviews::CCameraPreviews(CCameraId camera, std::vector<CCameraImport::Picture> pictures, int side,
                                 uint64_t maxWhole)
    : camera_(std::move(camera)),
      pictures_(std::move(pictures)),
      side_(side),
      maxWhole_(maxWhole),
      taken_(pictures_.size(), 0) {}

CCameraPreviews::~CCameraPreviews() { Stop(); }

void CCameraPreviews::Start(std::function<void()> ready) {
  if (thread_.joinable() || stop_) return;
  ready_ = std::move(ready);
  thread_ = std::thread([this] { Run(); });
}

void CCameraPreviews::Prefer(const std::vector<int>& rows) {
  std::lock_guard<std::mutex> lock(lock_);
  preferred_ = rows;
}

std::vector<CCameraPreviews::Result> CCameraPreviews::Take() {
  std::lock_guard<std::mutex> lock(lock_);
  return std::exchange(results_, {});
}

void CCameraPreviews::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

int CCameraPreviews::NextRow() {
  if (stop_) return -1;
  for (int row : preferred_)
    if (row >= 0 && size_t(row) < taken_.size() && !taken_[size_t(row)]) return taken_[size_t(row)] = 1, row;
  while (next_ < taken_.size() && taken_[next_]) ++next_;
  if (next_ >= taken_.size()) return -1;
  taken_[next_] = 1;
  return int(next_);
}

void CCameraPreviews::Run() {
  CGPhotoCamera camera;
  const bool connected = camera.Connect(camera_);
  // Stop ends a running download at its next report.
  camera.onProgress = [this, &camera](int) {
    if (stop_) camera.Cancel();
  };
  for (;;) {
    int row;
    {
      std::lock_guard<std::mutex> lock(lock_);
      row = NextRow();
    }
    if (row < 0) break;
    if (beforeFetch) beforeFetch(row);
    if (stop_) break;
    std::unique_ptr<CDib> image = connected ? Fetch(camera, pictures_[size_t(row)], side_, maxWhole_) : nullptr;
    if (stop_) break;  // a cancelled fetch is no answer
    bool first;
    {
      std::lock_guard<std::mutex> lock(lock_);
      first = results_.empty();
      results_.push_back({row, std::move(image)});
    }
    if (first && ready_) ready_();
  }
}

std::unique_ptr<CDib> CCameraPreviews::Fetch(CGPhotoCamera& camera, const CCameraImport::Picture& picture, int side,
                                             uint64_t maxWhole) {
  std::vector<uint8_t> bytes;
  if (camera.Download(picture.folder, picture.name, true, bytes))
    if (std::unique_ptr<CDib> preview = DecodeImageBytesFitted(bytes, ".jpg", side)) return preview;
  uint64_t size = 0;
  int64_t mtime = 0;
  if (!camera.FileInfo(picture.folder, picture.name, size, mtime) || size == 0 || size > maxWhole) return nullptr;
  if (!camera.Download(picture.folder, picture.name, false, bytes)) return nullptr;
  return DecodeImageBytesFitted(bytes, CCameraImport::TargetName(picture), side);
}
