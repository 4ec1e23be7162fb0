#include "editor/browse/ThumbThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "editor/browse/ThumbCache.h"
#include "editor/shell/VideoGrabber.h"
#include "editor/shell/WindowBroadcast.h"
#include "imagelib/core/Exif.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/Jpeg2K.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/File.h"

std::atomic<CThumbThread*> CThumbThread::s_Worker{nullptr};

// Linux thread priorities under the normal scheduler are nice values.
void CThumbThread::LowerThisThread() { ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 10); }
std::mutex CThumbThread::s_StartLock;

namespace {

// A request asked for last this long before the newest one is out of view:
// the cells in view are asked for at every paint of the list.
constexpr std::chrono::milliseconds kOutOfView{1000};

}  // namespace

int CThumbThread::JpegScale(int w, int h, int boxW, int boxH) {
  const int bw = w > h ? boxW : boxH, bh = w > h ? boxH : boxW;
  for (int n : {8, 4, 2})
    if (w >= n * bw && h >= n * bh) return n;
  return 1;
}

CThumbThread::CThumbThread(WindowBroadcast* broadcast) : m_Broadcast(broadcast) {}

CThumbThread::~CThumbThread() {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Quit = true;
  }
  m_Wake.notify_all();
  m_WakeOut.notify_all();
  m_Idle.notify_all();
  wait();
}

bool CThumbThread::Post(const std::string& path, CThumbCache* cache) {
  std::lock_guard<std::mutex> start(s_StartLock);
  CThumbThread* w = s_Worker.load();
  const bool fresh = !w;
  if (fresh) {
    try {
      w = new CThumbThread(cache->GetConfig().broadcast);
    } catch (...) {
      return false;
    }
  }
  bool outOfView = false;
  {
    std::lock_guard<std::mutex> lock(w->m_Lock);
    const Clock::time_point now = Clock::now();
    w->m_Newest = now;
    if (w->m_Pending.insert(path).second) {
      w->m_Queue.push_front(Job{path, cache, now});
    } else {
      // Asked for again while it waits: in view again, first again.
      auto it = std::find_if(w->m_Queue.begin(), w->m_Queue.end(), [&](const Job& j) { return j.path == path; });
      if (it != w->m_Queue.end()) {
        Job job = std::move(*it);
        w->m_Queue.erase(it);
        job.asked = now;
        w->m_Queue.push_front(std::move(job));
      }
    }
    outOfView = !w->m_Queue.empty() && w->OutOfView(w->m_Queue.back());
  }
  if (fresh) {
    // The first request is queued before the thread starts, so its first
    // wait is not an empty one.
    w->start();
    if (!w->isRunning() && !w->isFinished()) {
      delete w;
      return false;
    }
    s_Worker.store(w);
  } else {
    w->m_Wake.notify_one();
    if (outOfView) w->m_WakeOut.notify_all();
  }
  return true;
}

bool CThumbThread::OutOfView(const Job& job) const { return job.asked + kOutOfView < m_Newest; }

int CThumbThread::NextFor(Lane lane) const {
  if (m_Queue.empty()) return -1;
  // Once quitting every helper finishes what is queued.
  if (lane == Lane::kAny || m_Quit) return 0;
  // The queue runs from the newest request to the oldest: the ones in view
  // lead, the ones out of view trail.
  if (lane == Lane::kInView) return OutOfView(m_Queue.front()) ? -1 : 0;
  return OutOfView(m_Queue.back()) ? int(m_Queue.size()) - 1 : -1;
}

void CThumbThread::Stop() {
  std::lock_guard<std::mutex> start(s_StartLock);
  CThumbThread* w = s_Worker.exchange(nullptr);
  delete w;  // finishes the queue, then joins
}

void CThumbThread::Notify() {
  if (m_Broadcast) m_Broadcast->PostToAll(WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs), 0, 0);
}

void CThumbThread::run() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  try {
    for (unsigned i = 0; i < cores; ++i) {
      m_Helpers.emplace_back([this] { Helper(Lane::kInView); });
      m_Helpers.emplace_back([this] {
        LowerThisThread();
        Helper(Lane::kOutOfView);
      });
    }
  } catch (...) {
    // run with the helpers that could be started
  }
  if (m_Helpers.empty()) {
    Helper(Lane::kAny);  // no helper could start: work here, without notifications
    return;
  }
  std::unique_lock<std::mutex> lock(m_Lock);
  if (m_Queue.empty() && m_Busy == 0 && !m_Done) {  // the first wait, unless a batch already ended
    lock.unlock();
    Notify();
    lock.lock();
  }
  for (;;) {
    m_Idle.wait(lock, [this] { return (m_Done && m_Queue.empty() && m_Busy == 0) || m_Quit; });
    if (m_Done && m_Queue.empty() && m_Busy == 0) {
      m_Done = false;
      lock.unlock();
      Notify();
      lock.lock();
      continue;
    }
    if (m_Quit) break;
  }
  lock.unlock();
  m_Wake.notify_all();
  m_WakeOut.notify_all();
  for (std::thread& t : m_Helpers) t.join();
  lock.lock();
  const bool last = m_Done;
  lock.unlock();
  if (last) Notify();
  CThumbThread* self = this;
  s_Worker.compare_exchange_strong(self, nullptr);
}

void CThumbThread::Helper(Lane lane) {
  std::condition_variable& wake = lane == Lane::kOutOfView ? m_WakeOut : m_Wake;
  std::unique_lock<std::mutex> lock(m_Lock);
  for (;;) {
    wake.wait(lock, [&] { return NextFor(lane) >= 0 || m_Quit; });
    const int next = NextFor(lane);
    if (next < 0) return;  // quit once the queue is done
    Job job = std::move(m_Queue[size_t(next)]);
    m_Queue.erase(m_Queue.begin() + next);
    ++m_Busy;
    if (NextFor(lane) >= 0) wake.notify_one();  // more for this lane: the next helper
    lock.unlock();
    int w = 0, h = 0;
    std::unique_ptr<CDib> thumb;
    try {
      // Another program on the same cache may have made it meanwhile.
      if (!job.cache->Has(job.path.c_str())) {
        thumb = Build(job.path, *job.cache, w, h);
        if (thumb) {
          ThumbRequest r;
          r.thumb = thumb.get();
          r.path = job.path.c_str();
          r.width = w;
          r.height = h;
          // Not stored (the cache files can't be written): asking again at
          // every paint would not change that.
          if (!job.cache->Append(r)) job.cache->Failed(job.path.c_str());
        } else {
          job.cache->Failed(job.path.c_str());
        }
      }
    } catch (...) {
      try {
        job.cache->Failed(job.path.c_str());
      } catch (...) {
        // not even remembered: asked for again at the next paint
      }
    }
    thumb.reset();
    lock.lock();
    --m_Busy;
    m_Pending.erase(job.path);
    m_Done = true;
    if (m_Queue.empty() && m_Busy == 0) m_Idle.notify_one();
  }
}

int CThumbThread::Jp2Reduce(int w, int h, int boxW, int boxH) {
  const int bw = w > h ? boxW : boxH, bh = w > h ? boxH : boxW;
  int levels = 0;
  while (levels < kMaxJp2Reduce && w >= (2 << levels) * bw && h >= (2 << levels) * bh) ++levels;
  return levels;
}

std::unique_ptr<CDib> CThumbThread::Build(const std::string& path, const CThumbCache& cache, int& width,
                                          int& height) {
  const CThumbCache::Config& cfg = cache.GetConfig();
  const int boxW = cache.m_BoxWidth, boxH = cache.m_BoxHeight;
  const int side = std::max(boxW, boxH);
  CDib24Work work;
  const int type = CDib::IdentifyContent(path.c_str());
  if (type == FT_JPEG) {
    CJpeg codec;
    int w = 0, h = 0;
    if (!codec.GetSize(path.c_str(), w, h) || w <= 0 || h <= 0) return nullptr;
    if (cfg.viewer || !cfg.noExifThumb) {
      CExif exif;
      if (exif.Read(path.c_str()) && exif.HasExif()) {
        if (std::unique_ptr<CDib> t = exif.ReadThumb()) {
          width = w, height = h;
          return t;
        }
      }
    }
    auto dib = std::make_unique<CDib>(codec.LoadJPG(path.c_str(), JpegScale(w, h, boxW, boxH)));
    if (!dib->m_hBitmap || !dib->Convert(24)) return nullptr;
    std::unique_ptr<CDib> t = cfg.viewer ? work.Scale(*dib, side, side, 1) : work.HQScale(*dib, side, side, 1);
    if (!t) return nullptr;
    width = w, height = h;
    return t;
  }
  if (type == FT_NONE && CDib::Identify(path.c_str()) == FT_JP2) {
    // A resolution level near the box: the whole code stream of a large (or
    // damaged) picture would cost seconds on several cores.
    int w = 0, h = 0;
    if (!CJpeg2K::GetSize(path.c_str(), w, h) || w <= 0 || h <= 0) return nullptr;
    auto dib = std::make_unique<CDib>();
    if (!dib->Init(CJpeg2K().LoadJP2(path.c_str(), Jp2Reduce(w, h, boxW, boxH))) || !dib->Convert(24)) return nullptr;
    if (dib->Width() > side || dib->Lines() > side) {
      dib = work.Scale(*dib, side, side, 1);
      if (!dib) return nullptr;
    }
    width = w, height = h;
    return dib;
  }
  if (!cfg.viewer && plat::FileExtension(path) == ".mpg") {
    CVideoGrabber video;
    if (!video.Open(path.c_str())) return nullptr;
    auto frame = std::make_unique<CDib>(video.GrabFrame());
    if (!frame->m_hBitmap) return nullptr;
    const int w = frame->Width(), h = frame->Lines();
    if (w > boxW || h > boxH) {
      frame = work.Scale(*frame, boxW, boxH, 1);
      if (!frame) return nullptr;
    }
    width = w, height = h;
    return frame;
  }
  auto dib = std::make_unique<CDib>();
  if (!dib->LoadFile(path.c_str())) return nullptr;
  const int w = dib->Width(), h = dib->Lines();
  if (w > side || h > side) {
    if (!dib->Convert(24)) return nullptr;
    dib = work.Scale(*dib, side, side, 1);
    if (!dib) return nullptr;
  }
  width = w, height = h;
  return dib;
}
