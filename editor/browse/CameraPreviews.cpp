#include "editor/browse/CameraPreviews.h"

#include <algorithm>

#include "editor/browse/ImageBytes.h"
#include "editor/browse/ThumbThread.h"
#include "imagelib/ops/RowParallel.h"

namespace {
constexpr unsigned kMaxDecoders = 4;       // below the window's priority
constexpr unsigned kMaxAskedDecoders = 8;  // the rows asked for: a screenful at once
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

std::unique_ptr<CDib> CCameraPreviews::Fetcher::Decode(const std::vector<uint8_t>& bytes, const std::string& name,
                                                       int side) const {
  return DecodeImageBytesFitted(bytes, name, side);
}

CCameraPreviews::CCameraPreviews(CCameraId camera, std::vector<CCameraImport::Picture> pictures, int side,
                                 uint64_t maxWhole)
    : CCameraPreviews(std::make_unique<CameraFetcher>(std::move(camera), std::move(pictures)), side, maxWhole) {}

CCameraPreviews::CCameraPreviews(std::unique_ptr<Fetcher> fetcher, int side, uint64_t maxWhole)
    : fetcher_(std::move(fetcher)),
      side_(side),
      maxWhole_(maxWhole),
      asked_(fetcher_->Rows(), 0),
      taken_(fetcher_->Rows(), 0) {}

CCameraPreviews::~CCameraPreviews() {
  Stop();
  for (std::thread& t : decoders_) t.join();
}

void CCameraPreviews::Start(std::function<void()> ready) {
  if (thread_.joinable() || stop_) return;
  ready_ = std::move(ready);
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const unsigned rows = unsigned(std::max<size_t>(1, std::min<size_t>(taken_.size(), kMaxAskedDecoders)));
  askedDecoders_ = std::min({kMaxAskedDecoders, cores - 1, rows});
  otherDecoders_ = std::min({kMaxDecoders, cores - 1, rows});
  for (size_t i = 0; i < askedDecoders_ + otherDecoders_; ++i) {
    lanes_.push_back(std::make_unique<Decoder>());
    lanes_.back()->asked = i < askedDecoders_;
  }
  decoding_ = unsigned(lanes_.size());
  for (const std::unique_ptr<Decoder>& lane : lanes_) {
    Decoder* me = lane.get();
    decoders_.emplace_back([this, me] {
      // The rows not asked for below the user-interface thread, as the
      // thumbnail worker's helpers for the cells out of view.
      if (!me->asked) CThumbThread::LowerThisThread();
      Decode(*me);
      --decoding_;
    });
  }
  // The fetching thread mostly waits for the camera, and Stop waits for it:
  // at the window's priority, so that on a busy machine the import or copy
  // that follows gets the camera at once.
  thread_ = std::thread([this] { Run(); });
}

void CCameraPreviews::Prefer(const std::vector<int>& rows) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    for (int row : preferred_)
      if (row >= 0 && size_t(row) < asked_.size()) asked_[size_t(row)] = 0;
    preferred_ = rows;
    for (int row : preferred_)
      if (row >= 0 && size_t(row) < asked_.size()) asked_[size_t(row)] = 1;
    // A decode in the wrong lane breaks off: a row asked for goes up, one
    // scrolled out of view gives the upper lane to the rows now in view.
    for (const std::unique_ptr<Decoder>& d : lanes_)
      if (d->row >= 0 && Asked(d->row) != d->asked) d->yield = true;
    // Pictures of rows no longer asked for beyond the lower lane's share
    // are fetched again later.
    size_t kept = 0;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if (Asked(it->row) || kept++ < otherDecoders_) {
        ++it;
        continue;
      }
      taken_[size_t(it->row)] = 0;
      next_ = std::min(next_, size_t(it->row));
      it = jobs_.erase(it);
    }
  }
  wake_.notify_all();
}

bool CCameraPreviews::Asked(int row) const { return row >= 0 && size_t(row) < asked_.size() && asked_[size_t(row)]; }

size_t CCameraPreviews::Queued(bool asked) const {
  return size_t(std::count_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return Asked(j.row) == asked; }));
}

bool CCameraPreviews::AskedWaiting() const {
  return std::any_of(preferred_.begin(), preferred_.end(),
                     [&](int row) { return row >= 0 && size_t(row) < taken_.size() && !taken_[size_t(row)]; });
}

int CCameraPreviews::JobFor(const Decoder& d) const {
  for (size_t i = 0; i < jobs_.size(); ++i)
    if (Asked(jobs_[i].row) == d.asked) return int(i);
  return -1;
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
  for (;;) {
    int row;
    {
      std::unique_lock<std::mutex> lock(lock_);
      // Memory holds only a few fetched pictures: one ahead per decoder of
      // the lane the next row goes to.
      wake_.wait(lock, [&] {
        return stop_ || (AskedWaiting() ? Queued(true) < askedDecoders_ : Queued(false) < otherDecoders_);
      });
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

void CCameraPreviews::Decode(Decoder& me) {
  // Stop ends the picture in hand too: on a busy machine its decode would
  // take the CPU an import or a copy that follows needs. A yield gives the
  // picture to the upper lane.
  struct StopSink : rastel::RowSink {
    StopSink(const std::atomic<bool>& s, const std::atomic<bool>& y) : stop(s), yield(y) {}
    bool Stop() override { return stop || yield; }
    const std::atomic<bool>& stop;
    const std::atomic<bool>& yield;
  } sink(stop_, me.yield);
  const rastel::RowSinkScope scope(&sink);
  const auto idle = [this] {
    return std::none_of(lanes_.begin(), lanes_.end(), [](const std::unique_ptr<Decoder>& d) { return d->row >= 0; });
  };
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(lock_);
      // Done once nothing is left to fetch, queued or in a hand (a yield
      // puts a picture back).
      wake_.wait(lock, [&] { return stop_ || JobFor(me) >= 0 || (fetched_ && jobs_.empty() && idle()); });
      const int at = JobFor(me);
      if (stop_ || at < 0) return;
      job = std::move(jobs_[size_t(at)]);
      jobs_.erase(jobs_.begin() + at);
      me.row = job.row;
      me.yield = false;
    }
    wake_.notify_all();  // room for the next fetch
    if (beforeDecode) beforeDecode(job.row);
    std::unique_ptr<CDib> image = fetcher_->Decode(job.bytes, job.name, side_);
    bool yielded = false;
    {
      std::lock_guard<std::mutex> lock(lock_);
      me.row = -1;
      if (me.yield.exchange(false) && !image && !stop_) {
        yielded = true;
        jobs_.insert(jobs_.begin(), std::move(job));
      }
    }
    if (!yielded) Deliver(job.row, std::move(image));
    wake_.notify_all();
  }
}
