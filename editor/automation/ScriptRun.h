#pragma once
// One run of a script: the script thread it runs on, the blocking calls
// back to the user-interface thread, and Stop. Nested scripts run on the
// same thread and share the run, so Stop reaches every engine of it.
//
// While the script runs, the user-interface thread waits for either a call
// of the script or the end of the run, and serves its own events (paint,
// timers, the input guard's Escape) at least every few milliseconds, so a
// call costs one thread hand-over, not a trip through the event queue.
#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class IScriptEngine;
class IScriptUi;
class QObject;

class CScriptRun {
 public:
  // Made on the user-interface thread; ui (may be null) guards the input
  // while Execute waits.
  explicit CScriptRun(IScriptUi* ui);
  ~CScriptRun();
  CScriptRun(const CScriptRun&) = delete;
  CScriptRun& operator=(const CScriptRun&) = delete;

  // Runs work on a new script thread and waits for it, serving the calls
  // of OnUi and the thread's events. User-interface thread only.
  void Execute(const std::function<void()>& work);
  // Runs fn on the user-interface thread and waits for it (directly when
  // called there).
  void OnUi(const std::function<void()>& fn);

  // The most the program's resident memory may grow during the run (bytes,
  // 0 = no limit), counted from the least it was since the run began: what
  // was resident at the start and is given back during the run (freed
  // memory the allocator held) is no room for the script. Execute checks it
  // every few milliseconds and stops the run when it is passed;
  // OutOfMemory() then tells.
  void SetMemoryLimit(size_t bytes) { memoryLimit_ = bytes; }
  bool OutOfMemory() const { return outOfMemory_.load(); }
  // Any thread, before the run makes something of `bytes` in one piece:
  // false, and the run stopped out of memory, when it would pass the limit.
  bool MayGrow(size_t bytes);
  // The program's resident memory in bytes (0 when unknown).
  static size_t ResidentBytes();

  // Any thread: interrupts every engine of the run and any that joins it;
  // on the user-interface thread it also ends the waits of the hosts'
  // dialogs, so a script waiting on one goes on to its stop.
  void Stop();
  bool Stopped() const { return stopped_.load(); }

  // The engines running now, innermost last, each with what ends its
  // host's dialog waits (may be empty; called on the user-interface thread).
  void Enter(IScriptEngine* engine, std::function<void()> endWaits = {});
  void Leave(IScriptEngine* engine);

 private:
  IScriptUi* ui_;
  std::unique_ptr<QObject> anchor_;  // lives on the user-interface thread
  std::mutex lock_;
  struct Entered {
    IScriptEngine* engine;
    std::function<void()> endWaits;
  };
  std::vector<Entered> engines_;
  std::atomic<bool> stopped_{false};
  size_t memoryLimit_ = 0;
  // The least resident memory since the run began, given the size now.
  size_t Base(size_t resident);
  std::atomic<size_t> startResident_{0};  // the least resident memory since the run began
  std::atomic<bool> outOfMemory_{false};

  // The hand-over of OnUi: one call at a time (the script thread waits).
  // Each side spins a little before it sleeps, since in a loop of calls
  // the next one comes within microseconds.
  std::mutex callLock_;
  std::condition_variable callWake_;  // a call is waiting, or the run ended
  std::condition_variable callDone_;
  std::atomic<const std::function<void()>*> call_{nullptr};
  std::atomic<bool> finished_{false};
  bool uiSleeping_ = false;      // under callLock_
  bool scriptSleeping_ = false;  // under callLock_
};
