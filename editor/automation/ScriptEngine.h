#pragma once
// A script language as the host drives it. An engine lives on the thread
// that created it and runs one text there; Interrupt may come from any
// thread. Errors go to the host as records; the host formats them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/automation/ScriptValue.h"

struct ScriptMember;

// One error as an engine reports it; line is 1-based (0 when unknown).
struct ScriptError {
  std::string description;
  std::string source;
  int line = 0;
  int code = 0;
  uint32_t scode = 0;
  bool interrupted = false;  // the engine stopped on Interrupt, not on the text
};

// What an engine calls back, on the engine's thread.
class IScriptSite {
 public:
  virtual ~IScriptSite() = default;
  // Runs one member; the engine has converted the arguments to the
  // member's kinds. May ask the engine to interrupt before it returns.
  virtual ScriptValue CallMember(const ScriptMember& member, const ScriptArgs& args) = 0;
  virtual void OnScriptError(const ScriptError& error) = 0;
  // A line of text from the user (the language's input box): text holds
  // the initial text and gets the answer; false when cancelled.
  virtual bool AskText(const std::string& prompt, const std::string& title, std::string& text) {
    (void)prompt;
    (void)title;
    (void)text;
    return false;
  }
  // Asked before the engine makes a value of `bytes` in one piece: false
  // when that would pass the run's memory limit (the run is then stopped).
  virtual bool MayGrow(size_t bytes) {
    (void)bytes;
    return true;
  }
};

class IScriptEngine {
 public:
  virtual ~IScriptEngine() = default;
  // Runs the text's global code; false when it ended with an error (then
  // reported through the site first).
  virtual bool Run(const std::string& text) = 0;
  // Stops the running text as soon as it can: not catchable by the script.
  // Any thread.
  virtual void Interrupt() = 0;
  // The 1-based line of the statement running now (inside a member call).
  virtual int CurrentLine() = 0;
};

// The engine for a program identifier ("JScript", "VBScript" and their
// ".Encode" forms), or null. Call on the thread that will run it.
// keepLines: JavaScript keeps the line it runs in every frame, so a Stop
// names the exact line also in a loop that calls nothing; its code then
// runs without the engine's compiler (see JsEngine.h).
std::unique_ptr<IScriptEngine> CreateScriptEngine(const std::string& programId, IScriptSite& site,
                                                  bool keepLines = false);
// Whether CreateScriptEngine would give an engine for the identifier.
bool HasScriptEngine(const std::string& programId);
// The identifier the extension of path picks (".js" "JScript", ".vbs"
// "VBScript", ".jse" "JScript.Encode", ".vbe" "VBScript.Encode", any case);
// empty for any other extension.
std::string EngineForScriptFile(const std::string& path);
