#include "editor/browse/CameraPreviews.h"

#include <algorithm>

#include "editor/browse/ImageBytes.h"
#include "editor/browse/ThumbThread.h"
#include "imagelib/ops/RowParallel.h"

namespace {
constexpr unsigned kMaxDecoders = 4;
constexpr size_t kAheadPerDecoder = 2;
}  // namespace

// The camera's preview, else the whole picture; one connection for all rows.
class CCameraPreviews::CameraFetcher : public Fetcher {
 public:
  CameraFetcher(CCameraId camera, std::vector<CCameraImport::Picture> pictures)
      : camera_(std::move(camera)), pictures_(std::move(pictures)) {}
  size_t Rows() const override { return pictures_.size(); }

  bool Begin(const std::atomic<bool>& stop) override {
    if (!connection_.Connect(camera_)) return false;
    // Stop ends a running download at its next report.
    connection_.onProgress = [this, &stop](int) {
      if (stop) connection_.Cancel();
    };
    return true;
  }

  bool NeedsWhole(int row, int side, uint64_t maxWhole, std::unique_ptr<CDib>& image, std::vector<uint8_t>& bytes,
                  std::string& name) override {
    const CCameraImport::Picture& picture = pictures_[size_t(row)];
    image.reset();
    bytes.clear();
    name = CCameraImport::TargetName(picture);
    if (connection_.Download(picture.folder, picture.name, true, bytes))
      if ((image = DecodeImageBytesFitted(bytes, ".jpg", side))) return false;
    uint64_t size = 0;
    int64_t mtime = 0;
    if (!connection_.FileInfo(picture.folder, picture.name, size, mtime) || size == 0 || size > maxWhole)
      return false;
    return connection_.Download(picture.folder, picture.name, false, bytes);
  }

 private:
  const CCameraId camera_;
  const std::vector<CCameraImport::Picture> pictures_;
  CGPhotoCamera connection_;
};

CCameraPreviews::CCameraPreviews(CCameraId camera, std::vector<CCameraImport::Picture> pictures, int side,
                                 uint64_t maxWhole)
    : CCameraPreviews(std::make_unique<CameraFetcher>(std::move(camera), std::move(pictures)), side, maxWhole) {}

CCameraPreviews::CCameraPreviews(std::unique_ptr<Fetcher> fetcher, int side, uint64_t maxWhole)
    : fetcher_(std::move(fetcher)), side_(side), maxWhole_(maxWhole), taken_(fetcher_->Rows(), 0) {}

CCameraPreviews::~CCameraPreviews() {
  Stop();
  for (std::thread& t : decoders_) t.join();
}

void CCameraPreviews::Start(std::function<void()> ready) {
  if (thread_.joinable() || stop_) return;
  ready_ = std::move(ready);
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const unsigned decoders = std::min({kMaxDecoders, cores - 1, unsigned(std::max<size_t>(1, taken_.size()))});
  // The decoders below the user-interface thread, as the thumbnail
  // worker's helpers.
  decoding_ = decoders;
  for (unsigned i = 0; i < decoders; ++i) decoders_.emplace_back([this] {
    CThumbThread::LowerThisThread();
    Decode();
    --decoding_;
  });
  // The fetching thread mostly waits for the camera, and Stop waits for it:
  // at the window's priority, so that on a busy machine the import or copy
  // that follows gets the camera at once.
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
  {
    std::lock_guard<std::mutex> lock(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  // The decoders touch no camera: they drop the picture in hand and end on
  // their own, below the window's priority, which on a busy machine may take
  // a while the caller need not wait.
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

void CCameraPreviews::Deliver(int row, std::unique_ptr<CDib> image) {
  bool first;
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (stop_) return;  // a cancelled fetch is no answer
    first = results_.empty();
    results_.push_back({row, std::move(image)});
  }
  if (first && ready_) ready_();
}

void CCameraPreviews::Run() {
  const bool begun = fetcher_->Begin(stop_);
  const size_t ahead = kAheadPerDecoder * std::max<size_t>(1, decoders_.size());
  for (;;) {
    int row;
    {
      std::unique_lock<std::mutex> lock(lock_);
      // Memory holds only a few fetched pictures.
      wake_.wait(lock, [&] { return stop_ || jobs_.size() < ahead; });
      row = NextRow();
    }
    if (row < 0) break;
    if (beforeFetch) beforeFetch(row);
    if (stop_) break;
    std::unique_ptr<CDib> image;
    Job job{row, {}, {}};
    if (!begun || !fetcher_->NeedsWhole(row, side_, maxWhole_, image, job.bytes, job.name)) {
      Deliver(row, std::move(image));
      continue;
    }
    if (stop_) break;
    {
      std::lock_guard<std::mutex> lock(lock_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(lock_);
    fetched_ = true;
  }
  wake_.notify_all();
}

void CCameraPreviews::Decode() {
  // Stop ends the picture in hand too: on a busy machine its decode would
  // take the CPU an import or a copy that follows needs.
  struct StopSink : rastel::RowSink {
    explicit StopSink(const std::atomic<bool>& s) : stop(s) {}
    bool Stop() override { return stop; }
    const std::atomic<bool>& stop;
  } sink(stop_);
  const rastel::RowSinkScope scope(&sink);
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(lock_);
      wake_.wait(lock, [&] { return stop_ || fetched_ || !jobs_.empty(); });
      if (stop_ || jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.erase(jobs_.begin());
    }
    wake_.notify_all();  // room for the next fetch
    Deliver(job.row, DecodeImageBytesFitted(job.bytes, job.name, side_));
  }
}
