#pragma once
// The thumbnail worker: a thread that builds the thumbnails the cache
// misses, spread over helper threads, and stores them through
// CThumbCache::Append; a file already stored (by another program) is
// skipped, one that can't be read is reported to the cache as failed, so it
// is not asked for again. When its queue has run empty and no helper is busy
// (and once when it first waits) it posts "KX_NEWTHUMBS" to the cache's
// broadcast registry. A path already waiting or in work is not queued again;
// one asked for again comes first again.
//
// The cache asks while it paints the cells in view, so the newest requests
// come first, on one helper per core at normal priority: the user waits for
// them. A request asked for last a while before the newest one is for a cell
// scrolled out of view; low-priority helpers (one per core) make those.
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class CDib;
class CThumbCache;
class WindowBroadcast;

class CThumbThread : public QThread {
 public:
  // Queues a request, starting the worker when none runs; false when the
  // worker can't be started (nothing queued).
  static bool Post(const std::string& path, CThumbCache* cache);
  // Before a cache goes: the worker finishes what is queued and ends.
  static void Stop();
  // The running worker or null.
  static CThumbThread* Current() { return s_Worker.load(); }

  // The thumbnail of one file as the cache's configuration builds it, with
  // the source size; null when the file can't be read.
  static std::unique_ptr<CDib> Build(const std::string& path, const CThumbCache& cache, int& width, int& height);

  // The JPEG decoding scale: the largest of 8, 4, 2 for which both sides
  // reach n times the box (turned for portrait pictures), else 1.
  static int JpegScale(int w, int h, int boxW, int boxH);
  // Lowers the calling thread to the helpers' priority (nice 10), so that
  // the user-interface thread goes first.
  static void LowerThisThread();
  // The JPEG 2000 resolution levels to leave out: the most (up to
  // kMaxJp2Reduce) for which both sides stay at least the box (turned for
  // portrait pictures).
  static constexpr int kMaxJp2Reduce = 5;
  static int Jp2Reduce(int w, int h, int boxW, int boxH);

  ~CThumbThread() override;

 protected:
  void run() override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Job {
    std::string path;
    CThumbCache* cache;
    Clock::time_point asked;
  };
  // Which requests a helper takes: those in view, those out of view, or
  // every one (the worker alone when no helper could start).
  enum class Lane { kInView, kOutOfView, kAny };
  explicit CThumbThread(WindowBroadcast* broadcast);
  void Helper(Lane lane);
  void Notify();
  // Under m_Lock: the request is out of view; the index of the next one a
  // helper of the lane takes, or -1.
  bool OutOfView(const Job& job) const;
  int NextFor(Lane lane) const;

  static std::atomic<CThumbThread*> s_Worker;
  static std::mutex s_StartLock;

  WindowBroadcast* m_Broadcast;
  std::mutex m_Lock;
  std::condition_variable m_Wake;    // helpers in view: work or quit
  std::condition_variable m_WakeOut;  // helpers out of view: work or quit
  std::condition_variable m_Idle;    // dispatcher: batch done or quit
  std::deque<Job> m_Queue;           // the newest request first
  std::set<std::string> m_Pending;   // waiting or in work
  Clock::time_point m_Newest{};      // of the newest request
  int m_Busy = 0;
  bool m_Done = false;  // a request finished since the last notification
  bool m_Quit = false;
  std::vector<std::thread> m_Helpers;
};
