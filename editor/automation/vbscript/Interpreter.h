#pragma once
// The VBScript interpreter: compiles a text to a syntax tree and walks it.
//
// Names a script does not declare are looked up, in this order, among the
// constants and built-in functions registered by the host, the named items
// (an item's own name gives the item; with global members its members are
// reached by their bare names), and are otherwise an undefined variable
// (error 500 under Option Explicit, else a new Empty variable).
//
// Threads: Compile and Run on one thread (the script thread); Interrupt
// from any thread. An interrupt ends the run at the next statement or loop
// step, also under On Error Resume Next, with the error it was given.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/automation/vbscript/Ast.h"
#include "editor/automation/vbscript/Builtin.h"
#include "editor/automation/vbscript/Conversions.h"
#include "editor/automation/vbscript/ErrObject.h"
#include "editor/automation/vbscript/Errors.h"
#include "editor/automation/vbscript/ScriptObject.h"
#include "editor/automation/vbscript/Variant.h"

namespace vbs {

struct Limits {
  int maxCallDepth = 2000;                 // nested procedure calls
  size_t stackBytes = size_t(2) << 20;     // machine stack the runs of one thread may use
  // Statements and loop steps a run may take, and its time; 0 for no limit.
  // Past either the run ends with kErrRunLimit, also under On Error Resume
  // Next. The time is read at every step when it is limited.
  uint64_t maxSteps = 0;
  std::chrono::milliseconds maxTime{0};
};

class Interpreter {
public:
  Interpreter();
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Host set-up, before Run.
  void AddNamedItem(std::string name, std::shared_ptr<ScriptObject> item, bool globalMembers);
  void AddBuiltin(Builtin builtin);
  void AddConstant(std::string name, Variant value);
  void SetLimits(const Limits& limits) { limits_ = limits; }
  // Asked before a string of kGrowthCheckBytes or more is made in one piece
  // (bytes: what will be allocated); false refuses it. Unset, all may grow.
  using GrowthCheck = std::function<bool(size_t bytes)>;
  void SetGrowthCheck(GrowthCheck check) { growth_ = std::move(check); }

  // Parses the text; false with Error() holding the first syntax error.
  bool Compile(std::string_view text);
  // Runs the compiled global code; false with Error() on an error that
  // ended it (a run-time error not resumed, or an interrupt).
  bool Run();
  // Compile and Run.
  bool Execute(std::string_view text) { return Compile(text) && Run(); }
  const ScriptError& Error() const { return error_; }

  // Thread-safe: the running script (or compile) stops with this error.
  // Stays set until ClearInterrupt, so a later Compile or Run stops at once.
  void Interrupt(int number, std::string description, std::string source = {});
  void ClearInterrupt();
  bool Interrupted() const { return interrupted_.load(std::memory_order_relaxed); }

  // A global variable of the script by name: after a run, or during one
  // from the script thread (a member or a built-in).
  bool GetGlobal(std::string_view name, Variant& out) const;
  ErrObject& Err() { return *err_; }
  // The 1-based line of the statement running now.
  int CurrentLine() const { return line_; }
  // The state of the random numbers, seeded by Randomize.
  uint32_t& RandomState() { return random_; }
  // What Randomize does (seed null without an argument); unset, it seeds
  // RandomState from the clock or from the number's bits.
  using RandomizeHook = std::function<void(Interpreter&, const Variant* seed)>;
  void SetRandomize(RandomizeHook hook) { randomize_ = std::move(hook); }
  // Local time now as a date serial, for Now, Date, Time, Timer and the
  // year of a date text without one; unset, the system's local time.
  void SetClock(DateClock clock) { clock_ = std::move(clock); }

  // From the script thread, before a string of `bytes` is made in one
  // piece: a refusal of the growth check is error 7, which ends the run
  // (On Error Resume Next does not go on after it). Below
  // kGrowthCheckBytes nothing is asked; past kMaxStringBytes neither, the
  // maker's own check (error 14) comes first.
  void MayGrow(size_t bytes) {
    if (bytes >= kGrowthCheckBytes && bytes <= kMaxStringBytes && growth_) AskGrowth(bytes);
  }
  static constexpr size_t kGrowthCheckBytes = size_t(1) << 20;

private:
  enum class Flow { Normal, ExitDo, ExitFor, ExitProc };
  struct Frame {
    Procedure* proc = nullptr;
    std::deque<Variant> storage;
    std::vector<Variant*> vars;
    std::vector<ArrayData*> locked;
    bool resumeNext = false;
  };
  struct NamedItem {
    std::string name;
    std::shared_ptr<ScriptObject> object;
    bool globalMembers;
  };

  Flow ExecBlock(const Block& block);
  Flow Exec(const Stmt& s);
  Flow ExecFor(const Stmt& s);
  Flow ExecForEach(const Stmt& s);
  Flow ExecDo(const Stmt& s);
  void ExecDim(const Stmt& s);
  void ExecReDim(const Stmt& s);
  void ExecConst(const Stmt& s);
  void ExecSelect(const Stmt& s, Flow& flow);
  void Assign(const Stmt& s, bool isSet);
  void AssignTo(const Expr& target, Variant value);
  bool IsConstant(const Binding& b) const;
  std::vector<Variant> EvalArgs(const std::vector<ExprPtr>& args);
  size_t StackUsed() const;
  bool Condition(const Expr& e);
  void Resumed(RuntimeError& e);
  void CheckInterrupt() {
    if (--tick_ == 0) CheckLimits();
    if (interrupted_.load(std::memory_order_relaxed)) StopRun(false);
  }
  void CheckLimits();
  [[noreturn]] void StopRun(bool limit);
  void AskGrowth(size_t bytes);

  // Finds what a name stands for; declare: an undefined name becomes a
  // variable even under Option Explicit (ReDim declares).
  void Resolve(const Expr& name, bool declare = false);
  Variant& Slot(const Binding& b);
  Variant* VariableRef(const Expr& e, ArrayData** lockedArray);
  Variant Eval(const Expr& e);
  Variant EvalArg(const Expr& e);
  // The value of an operand: a variable's own slot, a literal, or temp.
  const Variant& Operand(const Expr& e, Variant& temp);
  Variant EvalName(const Expr& e, Access access);
  Variant EvalCall(const Expr& e, Access access);
  Variant Index(Variant& array, const std::vector<ExprPtr>& args);
  // An index's value; one left out is error 9.
  int64_t Subscript(const Expr& e);
  // Assigns to a variable, refusing (error 10) while an element of the
  // array it holds is passed by reference.
  void Store(Variant& slot, Variant value);
  Variant& ElementRef(Variant& array, const std::vector<ExprPtr>& args);
  std::shared_ptr<ScriptObject> EvalObject(const Expr& e);
  Variant InvokeObject(ScriptObject& object, const std::string& member, Access access, std::vector<Variant>& args);
  Variant CallProcedure(Procedure& proc, const std::vector<ExprPtr>& args);
  Variant CallBuiltin(const Builtin& b, const std::vector<ExprPtr>& args);
  [[noreturn]] void Undefined(const Expr& e, int number);

  std::unique_ptr<Program> program_;
  std::deque<Variant> globals_;
  std::unordered_map<std::string, int> globalIndex_;
  std::vector<bool> globalConstant_;
  std::unordered_map<std::string, int> constantIndex_;
  std::vector<Variant> constants_;
  std::unordered_map<std::string, int> builtinIndex_;
  std::vector<Builtin> builtins_;
  std::vector<NamedItem> items_;
  std::shared_ptr<ErrObject> err_;

  Frame* frame_ = nullptr;
  int callDepth_ = 0;
  int line_ = 0;
  int column_ = 0;
  Limits limits_;
  ScriptError error_;
  uint32_t random_ = 0x50000;
  // Steps between two looks at the limits.
  static constexpr int kLimitPeriod = 64;
  int period_ = kLimitPeriod;
  int tick_ = kLimitPeriod;
  uint64_t steps_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  RandomizeHook randomize_;
  DateClock clock_;
  GrowthCheck growth_;
  bool refused_ = false;  // a growth was refused: the error is not resumed

  std::atomic<bool> interrupted_{false};
  mutable std::mutex interruptMutex_;
  ScriptError interruptError_;
};

}  // namespace vbs
