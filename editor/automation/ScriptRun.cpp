#include "editor/automation/ScriptRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include "editor/automation/ScriptEngine.h"
#include "editor/automation/ScriptEnv.h"

namespace {
// The longest the waiting thread goes without serving its events.
constexpr auto kEventSlice = std::chrono::milliseconds(4);
// How often the resident memory is read against the limit.
constexpr auto kMemoryCheck = std::chrono::milliseconds(5);
// How long a side spins for the other before it sleeps.
constexpr auto kSpin = std::chrono::microseconds(50);

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// True when ready() came true within the spin time.
template <class Ready>
bool SpinFor(const Ready& ready) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  do {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      Relax();
    }
  } while (std::chrono::steady_clock::now() < until);
  return ready();
}
}  // namespace

CScriptRun::CScriptRun(IScriptUi* ui) : ui_(ui), anchor_(std::make_unique<QObject>()) {}

size_t CScriptRun::ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  const bool read = std::fscanf(f, "%llu %llu", &size, &resident) == 2;
  std::fclose(f);
  const long page = sysconf(_SC_PAGESIZE);
  return read && page > 0 ? size_t(resident) * size_t(page) : 0;
}

CScriptRun::~CScriptRun() = default;

void CScriptRun::Execute(const std::function<void()>& work) {
  std::unique_ptr<QThread> thread(QThread::create([this, &work] {
    work();
    finished_.store(true);
    std::lock_guard<std::mutex> hold(callLock_);
    if (uiSleeping_) callWake_.notify_one();
  }));
  if (ui_) ui_->BeginRun([this] { Stop(); });
  const size_t start = memoryLimit_ ? ResidentBytes() : 0;
  startResident_.store(start);
  thread->start();
  auto served = std::chrono::steady_clock::now();
  auto checked = served;
  const auto pending = [this] { return call_.load() || finished_.load(); };
  for (;;) {
    if (!SpinFor(pending)) {
      std::unique_lock<std::mutex> hold(callLock_);
      uiSleeping_ = true;
      callWake_.wait_until(hold, served + kEventSlice, pending);
      uiSleeping_ = false;
    }
    if (const std::function<void()>* fn = call_.load()) {
      (*fn)();
      call_.store(nullptr);
      std::lock_guard<std::mutex> hold(callLock_);
      if (scriptSleeping_) callDone_.notify_one();
    }
    if (finished_.load()) break;
    const auto now = std::chrono::steady_clock::now();
    if (start && now >= checked + kMemoryCheck) {
      checked = now;
      const size_t resident = ResidentBytes();
      if (!outOfMemory_.load() && resident - Base(resident) > memoryLimit_) {
        outOfMemory_.store(true);
        Stop();
      }
    }
    if (now >= served + kEventSlice) {
      // Paint and timer events keep coming; the guard filters the input.
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      served = std::chrono::steady_clock::now();
    }
  }
  thread->wait();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (ui_) ui_->EndRun();
}

void CScriptRun::OnUi(const std::function<void()>& fn) {
  if (QThread::currentThread() == anchor_->thread()) {
    fn();
    return;
  }
  call_.store(&fn);
  {
    std::lock_guard<std::mutex> hold(callLock_);
    if (uiSleeping_) callWake_.notify_one();
  }
  const auto answered = [this] { return call_.load() == nullptr; };
  if (SpinFor(answered)) return;
  std::unique_lock<std::mutex> hold(callLock_);
  scriptSleeping_ = true;
  callDone_.wait(hold, answered);
  scriptSleeping_ = false;
}

size_t CScriptRun::Base(size_t resident) {
  size_t base = startResident_.load();
  while (resident < base && !startResident_.compare_exchange_weak(base, resident)) {
  }
  return std::min(base, resident);
}

bool CScriptRun::MayGrow(size_t bytes) {
  if (outOfMemory_.load()) return false;
  if (!startResident_.load()) return true;
  const size_t now = ResidentBytes(), grown = now - Base(now);
  if (grown <= memoryLimit_ && bytes <= memoryLimit_ - grown) return true;
  outOfMemory_.store(true);
  Stop();
  return false;
}

void CScriptRun::Stop() {
  stopped_.store(true);
  std::vector<std::function<void()>> waits;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (Entered& e : engines_) {
      e.engine->Interrupt();
      if (e.endWaits) waits.push_back(e.endWaits);
    }
  }
  if (QThread::currentThread() != anchor_->thread()) return;
  for (auto it = waits.rbegin(); it != waits.rend(); ++it) (*it)();
}

void CScriptRun::Enter(IScriptEngine* engine, std::function<void()> endWaits) {
  std::lock_guard<std::mutex> hold(lock_);
  engines_.push_back({engine, std::move(endWaits)});
  if (stopped_.load()) engine->Interrupt();
}

void CScriptRun::Leave(IScriptEngine* engine) {
  std::lock_guard<std::mutex> hold(lock_);
  std::erase_if(engines_, [engine](const Entered& e) { return e.engine == engine; });
}
