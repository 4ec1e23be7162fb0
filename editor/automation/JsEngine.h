#pragma once
// The JavaScript engine on QJSEngine. Members become global functions (and
// functions of the global "Kalvero"), the long properties global accessors
// on both; a call converts its arguments by the member's declared kinds.
#include <atomic>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>

#include "editor/automation/ScriptEngine.h"

class QJSEngine;
class CJsBridge;

class CJsEngine : public IScriptEngine {
 public:
  // keepLines: see CreateScriptEngine.
  CJsEngine(IScriptSite& site, bool keepLines);
  ~CJsEngine() override;

  bool Run(const std::string& text) override;
  // Stops the script where it is, with the line it runs: during a member
  // call the call's line; otherwise the script thread is asked (by a
  // signal) for its innermost frame's line; before the text runs its first
  // line of code. Compiled code stores a frame's line only where it calls
  // out: a frame that has called nothing yet gives its function's first
  // line. Keeping lines, a frame that has not passed its first line mark
  // gives its caller's line.
  void Interrupt() override;
  int CurrentLine() override;

 private:
  friend class CJsBridge;
  bool Bind();
  // The run ends at line (the first stop's line wins). Any thread.
  void StopAt(int line);
  static void OnLineSignal(int);

  IScriptSite& site_;
  const bool keepLines_;
  std::unique_ptr<QJSEngine> js_;
  std::unique_ptr<CJsBridge> bridge_;
  std::mutex lock_;  // js_ and the run's thread against Interrupt from another thread
  std::atomic<bool> interrupted_{false};
  std::atomic<bool> inCall_{false};  // a member call runs
  std::atomic<int> stopLine_{0};
  std::atomic<int> signalLine_{0};  // written by the signal handler
  sem_t lineTaken_;
  pthread_t thread_{};       // the script thread, while textStarted_
  bool textStarted_ = false;  // under lock_
  int firstLine_ = 1;
};
