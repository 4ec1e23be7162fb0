#pragma once
// The JavaScript engine on QJSEngine. Members become global functions (and
// functions of the global "Kalvero"), the long properties global accessors
// on both; a call converts its arguments by the member's declared kinds.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "editor/automation/ScriptEngine.h"

class QJSEngine;
class CJsBridge;
class CJsStopper;

class CJsEngine : public IScriptEngine {
 public:
  explicit CJsEngine(IScriptSite& site);
  ~CJsEngine() override;

  bool Run(const std::string& text) override;
  // The script stops at the start of its next line (a line of closing
  // brackets only is no stop), or right after the member call it is in;
  // the line goes with the error.
  void Interrupt() override;
  // Stops where the engine is, even inside a loop on one line.
  void InterruptNow() override;
  int CurrentLine() override;

 private:
  friend class CJsBridge;
  friend class CJsStopper;
  bool Bind();
  // Script thread: the run ends here, at line (the first stop's line wins).
  void StopAt(int line);

  IScriptSite& site_;
  std::unique_ptr<QJSEngine> js_;
  std::unique_ptr<CJsBridge> bridge_;
  std::mutex lock_;  // js_ against Interrupt from another thread
  std::atomic<bool> interrupted_{false};
  std::atomic<int> stopLine_{0};
  bool textStarted_ = false;            // under lock_
  std::atomic<bool> linesSeen_{false};  // a line has started since
  // Per line of the running text: true when it holds only closing brackets.
  std::vector<bool> closingOnly_;
};
