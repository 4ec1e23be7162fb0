/*
 * Runs a compiled script by walking its syntax tree. Compile parses the text into program_ and
 * gives the global variables their slots; Run then sets up a top frame and sends the global
 * statements through ExecBlock and Exec, which call Eval and its helpers for values. A name is
 * bound by Resolve at its first use and the binding is kept in the tree. Errors, interrupts and
 * limits travel as C++ exceptions, and frame_, line_ and column_ hold the running scope and
 * position for both script and error reports. Compile has to succeed before Run does anything.
 */
#include "editor/automation/vbscript/Interpreter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "editor/automation/vbscript/Conversions.h"
#include "editor/automation/vbscript/Lexer.h"
#include "editor/automation/vbscript/Operators.h"
#include "editor/automation/vbscript/Parser.h"

namespace vbs {

namespace {

// Thrown when an interrupt or a limit ends the run; nothing in the script
// catches it.
struct InterruptSignal {
  // True when a step or time limit ended the run: Run then reports kErrRunLimit. False means
  // Interrupt was called, and Run reports the error stored there.
  bool limit = false;
  int line = 0, column = 0;  // the statement it ended
};

// Where the outermost run on this thread began.
thread_local const char* t_stackBase = nullptr;

// The first line that holds more than blanks and a comment.
int FirstCodeLine(std::string_view text) {
  // Text of an empty line, a line with only a quote comment and then x = 1 gives 3. On a blank
  // line the search stops at the newline itself, so code equals end and the line is passed over.
  int line = 1;
  for (size_t at = 0; at < text.size(); ++line) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const size_t code = text.find_first_not_of(" \t\r", at);
    if (code < end && text[code] != '\'') return line;
    at = end + 1;
  }
  return 1;
}

// A number or a string written in the text (comparisons treat them apart).
bool IsLiteral(const Expr& e) {
  // A minus sign before a number arrives as a Unary node over a Literal, so -5 has to be
  // recognised here to count as written in the text just like 5.
  if (e.kind == Expr::Kind::Literal) return e.numericLiteral || e.stringLiteral;
  return e.kind == Expr::Kind::Unary && e.negate && e.left->kind == Expr::Kind::Literal && e.left->numericLiteral;
}

}  // namespace

// Err is held by a shared pointer because a script can take it as an object value, which shares
// ownership with the interpreter.
Interpreter::Interpreter() : err_(std::make_shared<ErrObject>()) {}

Interpreter::~Interpreter() = default;

void Interpreter::AddNamedItem(std::string name, std::shared_ptr<ScriptObject> item, bool globalMembers) {
  // Names are kept in lower case, because Resolve compares them exactly with the name in the tree.
  // Items are searched in the order they were added, so the first of two with the same name wins.
  items_.push_back({Lower(name), std::move(item), globalMembers});
}

void Interpreter::AddBuiltin(Builtin builtin) {
  std::string key = Lower(builtin.name);
  auto it = builtinIndex_.find(key);
  if (it != builtinIndex_.end()) {
    // The replacement takes over the old index, so names in the tree already bound to that index
    // reach the new function.
    builtins_[size_t(it->second)] = std::move(builtin);
    return;
  }
  builtinIndex_.emplace(key, int(builtins_.size()));
  builtins_.push_back(std::move(builtin));
}

void Interpreter::AddConstant(std::string name, Variant value) {
  std::string key = Lower(name);
  auto it = constantIndex_.find(key);
  if (it != constantIndex_.end()) {
    // Overwritten in place for the same reason as a builtin: bindings store the index, not the
    // value.
    constants_[size_t(it->second)] = std::move(value);
    return;
  }
  constantIndex_.emplace(key, int(constants_.size()));
  constants_.push_back(std::move(value));
}

bool Interpreter::Compile(std::string_view text) {
  const ScopedClock clock(clock_);
  // The old program goes before parsing starts, so after a failed compile Run finds no program and
  // returns false.
  error_ = ScriptError();
  program_.reset();
  try {
    // The parser gets the address of the interrupt flag, so that Interrupt can also end a long
    // compile.
    program_ = Parser(text, &interrupted_).Parse();
  } catch (const CompileStopped&) {
    // A stop while the text compiles is a stop at its first line of code.
    std::lock_guard<std::mutex> lock(interruptMutex_);
    error_ = interruptError_;
    error_.line = FirstCodeLine(text);
    error_.column = 1;
    return false;
  } catch (const CompileError& e) {
    error_ = e.error;
    return false;
  } catch (const RuntimeError& e) {
    error_ = e.error;
    // Some errors raised during parsing are run-time ones; their number and text are kept, but the
    // source is changed to show that nothing had run yet.
    error_.source = kCompileSource;
    return false;
  } catch (const std::bad_alloc&) {
    error_ = {kErrOutOfMemory, ErrorDescription(kErrOutOfMemory), kCompileSource, 0, 0};
    return false;
  }
  // Slot numbers follow the order of program_->globals, and globals_ and globalConstant_ must stay
  // the same length: IsConstant and Slot use one index for both.
  globals_.clear();
  globalIndex_.clear();
  globalConstant_.clear();
  for (size_t i = 0; i < program_->globals.size(); ++i) {
    globalIndex_.emplace(program_->globals[i], int(i));
    globals_.emplace_back();
    globalConstant_.push_back(program_->globalConstant[i]);
  }
  return true;
}

void Interpreter::Interrupt(int number, std::string description, std::string source) {
  // The error is filled in before the flag is raised, and both under the lock, so whoever sees the
  // flag and then takes the lock finds the matching number and text.
  std::lock_guard<std::mutex> lock(interruptMutex_);
  interruptError_.number = number;
  interruptError_.description = std::move(description);
  interruptError_.source = source.empty() ? std::string(kRuntimeSource) : std::move(source);
  interrupted_.store(true);
}

void Interpreter::ClearInterrupt() {
  std::lock_guard<std::mutex> lock(interruptMutex_);
  // Flag and error are reset together under the lock, so an Interrupt from another thread falls
  // either wholly before or wholly after this.
  interrupted_.store(false);
  interruptError_ = ScriptError();
}

// Charges a whole period of steps at once, so a step limit is noticed at the first multiple of the
// period above it: with a period of 100 and maxSteps 250, the third call sees 300 and ends the
// run. A limit of zero means no limit.
void Interpreter::CheckLimits() {
  tick_ = period_;
  steps_ += uint64_t(period_);
  if (limits_.maxSteps && steps_ > limits_.maxSteps) StopRun(true);
  if (limits_.maxTime.count() && std::chrono::steady_clock::now() > deadline_) StopRun(true);
}

// The line is taken here: leaving a procedure puts its caller's line back.
void Interpreter::StopRun(bool limit) { throw InterruptSignal{limit, line_, column_}; }

void Interpreter::AskGrowth(size_t bytes) {
  if (growth_(bytes)) return;
  // Set before raising, so that Resumed rethrows the error even under On Error Resume Next. It
  // stays set until the next Run, which means a script can't carry on after its host has refused
  // it memory.
  refused_ = true;
  Raise(kErrOutOfMemory);
}

// Copies the value out, and leaves out untouched when there is no such variable. Variables the
// script created by using them are found too, since Resolve adds them to the same index.
bool Interpreter::GetGlobal(std::string_view name, Variant& out) const {
  auto it = globalIndex_.find(Lower(name));
  if (it == globalIndex_.end()) return false;
  out = globals_[size_t(it->second)];
  return true;
}

bool Interpreter::Run() {
  if (!program_) return false;
  const ScopedClock clock(clock_);
  error_ = ScriptError();
  // A second run starts from Empty variables again.
  for (Variant& g : globals_) g = Variant();
  // The top frame lives on this function's stack and has no procedure, which is how Resolve and
  // ExecConst tell global code from a procedure's. frame_ is cleared again before returning.
  Frame top;
  frame_ = &top;
  callDepth_ = 0;
  // The stack is counted from the outermost run on this thread, so that a
  // script whose member runs another script shares one budget with it.
  char base = 0;
  struct StackBase {
    // Read before the constructor body sets the pointer, so a nested run sees a base already
    // there, leaves it alone and doesn't clear it at its end.
    bool outermost = t_stackBase == nullptr;
    explicit StackBase(const char* b) {
      if (outermost) t_stackBase = b;
    }
    ~StackBase() {
      if (outermost) t_stackBase = nullptr;
    }
  } stackBase(&base);
  line_ = column_ = 0;
  // With a time limit the period is 1, so the clock is compared at each limit check; otherwise
  // checks are spread out to cost less.
  period_ = limits_.maxTime.count() ? 1 : kLimitPeriod;
  tick_ = period_;
  steps_ = 0;
  // With no time limit this is simply the present moment, which does no harm because CheckLimits
  // skips the comparison when maxTime is zero.
  deadline_ = std::chrono::steady_clock::now() + limits_.maxTime;
  refused_ = false;
  bool ok = false;
  try {
    // A nested run may start with the shared stack budget already spent. Raising inside the try
    // turns that into an ordinary failed run.
    if (StackUsed() > limits_.stackBytes) Raise(kErrOutOfStack);
    // Constants of the global code hold from the start.
    for (const StmtPtr& s : program_->global)
      if (s->kind == Stmt::Kind::Const) ExecConst(*s);
    // The Const statements run again here in their place. That works because ExecConst writes the
    // slot directly and does not go through the check that refuses assignment to a constant.
    ExecBlock(program_->global);
    ok = true;
  } catch (RuntimeError& e) {
    // A line of 0 means the error was raised without a position; one that already has its position
    // keeps it.
    if (e.error.line == 0) e.error.line = line_, e.error.column = column_;
    error_ = e.error;
    err_->Set(error_);
  } catch (const InterruptSignal& signal) {
    // InterruptSignal is a separate type from RuntimeError, so the handlers in ExecBlock and
    // Condition let it through and On Error Resume Next can't hold it back.
    if (signal.limit) {
      error_ = {kErrRunLimit, ErrorDescription(kErrRunLimit), kRuntimeSource, 0, 0};
    } else {
      // Interrupt may be writing this error from another thread, so it is copied under the same
      // lock.
      std::lock_guard<std::mutex> lock(interruptMutex_);
      error_ = interruptError_;
    }
    error_.line = signal.line;
    error_.column = signal.column;
  } catch (const std::bad_alloc&) {
    error_ = {kErrOutOfMemory, ErrorDescription(kErrOutOfMemory), kRuntimeSource, line_, column_};
  }
  frame_ = nullptr;
  return ok;
}

// Must be called from inside a catch block, because the bare throw passes on the exception being
// handled. e refers to that same exception, so the position filled in here travels with it, and
// outer blocks, finding a line already set, leave the innermost one in place. Returning normally
// means the error was recorded in Err and the script goes on.
void Interpreter::Resumed(RuntimeError& e) {
  if (e.error.line == 0) e.error.line = line_, e.error.column = column_;
  if (!frame_->resumeNext || refused_) throw;
  err_->Set(e.error);
}

// Runs statements until one returns something other than Normal, then hands that flow to the
// enclosing loop or procedure. A failing procedure without its own Resume Next throws out of its
// blocks, its frame is taken down, and the caller's block then decides with the caller's flag:
// execution resumes after the calling statement, not inside the procedure.
Interpreter::Flow Interpreter::ExecBlock(const Block& block) {
  for (const StmtPtr& s : block) {
    // A stop before anything ran is a stop at the first statement.
    if (line_ == 0) line_ = s->line, column_ = s->column;
    // Checked before line_ moves on, so a stop noticed here is reported at the position reached so
    // far and not at a statement that hasn't begun.
    CheckInterrupt();
    line_ = s->line;
    column_ = s->column;
    try {
      Flow f = Exec(*s);
      if (f != Flow::Normal) return f;
    } catch (RuntimeError& e) {
      Resumed(e);
    } catch (const std::bad_alloc&) {
      // Running out of memory becomes an ordinary script error, so it obeys On Error Resume Next
      // and gets this statement's position.
      RuntimeError e{{kErrOutOfMemory, ErrorDescription(kErrOutOfMemory), kRuntimeSource, line_, column_}};
      if (!frame_->resumeNext) throw e;
      err_->Set(e.error);
    }
  }
  return Flow::Normal;
}

bool Interpreter::Condition(const Expr& e) {
  try {
    Variant v = Eval(e);
    // Null counts as false, and is tested first so that ToBoolean isn't given it.
    return !v.IsNull() && ToBoolean(v);
  } catch (RuntimeError& err) {
    // Resuming after a failed condition runs the statements it guards.
    Resumed(err);
    return true;
  }
}

Interpreter::Flow Interpreter::Exec(const Stmt& s) {
  switch (s.kind) {
    case Stmt::Kind::Assign: Assign(s, false); return Flow::Normal;
    case Stmt::Kind::Set: Assign(s, true); return Flow::Normal;
    // Access::Call marks a call whose result is dropped; EvalCall uses it to refuse a bare
    // variable as a statement.
    case Stmt::Kind::Call: EvalCall(*s.target, Access::Call); return Flow::Normal;
    case Stmt::Kind::Dim: ExecDim(s); return Flow::Normal;
    case Stmt::Kind::ReDim: ExecReDim(s); return Flow::Normal;
    case Stmt::Kind::Const: ExecConst(s); return Flow::Normal;
    case Stmt::Kind::Erase: {
      ArrayData* lock = nullptr;
      Variant* v = VariableRef(*s.target, &lock);
      // The target may be a variable or an array element that itself holds an array. VariableRef
      // gives null for anything else, such as a procedure's name.
      if (!v || !v->IsArray()) Raise(kErrTypeMismatch);
      v->Arr().Erase();
      return Flow::Normal;
    }
    case Stmt::Kind::If:
      for (const IfBranch& b : s.branches) {
        // The position moves to each tested condition, so an error in an ElseIf is reported on its
        // own line and not on the If.
        line_ = b.condition->line;
        column_ = b.condition->column;
        if (Condition(*b.condition)) return ExecBlock(b.body);
      }
      if (s.hasElse) return ExecBlock(s.elseBody);
      return Flow::Normal;
    case Stmt::Kind::Select: {
      Flow flow = Flow::Normal;
      ExecSelect(s, flow);
      return flow;
    }
    case Stmt::Kind::For: return ExecFor(s);
    case Stmt::Kind::ForEach: return ExecForEach(s);
    case Stmt::Kind::Do:
    case Stmt::Kind::While: return ExecDo(s);
    case Stmt::Kind::Exit:
      switch (s.exit) {
        case Stmt::Exit::Do: return Flow::ExitDo;
        case Stmt::Exit::For: return Flow::ExitFor;
        // Leaving a procedure early clears Err. ExitProc passes out through the enclosing blocks
        // and loops until CallProcedure, or Run for global code, drops it.
        default: err_->Clear(); return Flow::ExitProc;
      }
    case Stmt::Kind::OnErrorResumeNext:
      // The flag belongs to the frame, so it ends with the procedure that set it, and a procedure
      // called from here starts without it.
      frame_->resumeNext = true;
      err_->Clear();
      return Flow::Normal;
    case Stmt::Kind::OnErrorGoto0:
      frame_->resumeNext = false;
      err_->Clear();
      return Flow::Normal;
    case Stmt::Kind::Randomize: {
      // A hook, when set, replaces the built-in seeding. It receives null when the statement gave
      // no number, which differs from giving zero.
      if (randomize_) {
        Variant v = s.value ? Eval(*s.value) : Variant();
        randomize_(*this, s.value ? &v : nullptr);
        return Flow::Normal;
      }
      uint32_t seed;
      if (s.value) {
        double d = ToDouble(Eval(*s.value));
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        // The two halves of the double are folded together, since a small whole number has only
        // zeros in its lower half. For 1.0 the bits are 0x3FF0000000000000, so the seed is
        // 0x3FF00000 and random_ becomes 0xF00000 ^ 0x50000 = 0xF50000.
        seed = uint32_t(bits ^ (bits >> 32));
      } else {
        seed = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
      }
      random_ = (seed & 0xFFFFFF) ^ 0x50000;
      return Flow::Normal;
    }
  }
  return Flow::Normal;
}

// The subject is evaluated once, and the tests in order only until one matches, so calls in later
// cases don't run. Without a match flow is left as the caller set it. An error in a test leaves
// the whole Select, unlike a failed If condition, which enters its branch.
void Interpreter::ExecSelect(const Stmt& s, Flow& flow) {
  Variant subject = Eval(*s.value);
  bool subjectLiteral = IsLiteral(*s.value);
  for (const CaseClause& c : s.cases) {
    bool match = c.isElse;
    for (const CaseTest& t : c.tests) {
      if (match) break;
      Variant v = Eval(*t.value);
      bool lit = IsLiteral(*t.value);
      Variant r;
      if (t.kind == CaseTest::Kind::Value) {
        r = Apply(BinaryOp::Eq, subject, v, subjectLiteral, lit);
      } else if (t.kind == CaseTest::Kind::Is) {
        r = Apply(t.op, subject, v, subjectLiteral, lit);
      } else {
        Variant hi = Eval(*t.upper);
        Variant lo = Apply(BinaryOp::Ge, subject, v, subjectLiteral, lit);
        // Both ends are inclusive and both are evaluated, even when the first already fails. For
        // Case 1 To 5 and a subject of 7 the lower test is True, the upper False, and And gives
        // False.
        r = Apply(BinaryOp::And, lo, Apply(BinaryOp::Le, subject, hi, subjectLiteral, IsLiteral(*t.upper)));
      }
      // A comparison with Null gives Null, which is no match.
      match = !r.IsNull() && ToBoolean(r);
    }
    if (match) {
      flow = ExecBlock(c.body);
      return;
    }
  }
}

// Start, limit and step are read once, before the loop variable is set, so changing them in the
// body has no effect on the number of turns. For i = 1 To 3 runs the body with 1, 2 and 3 and
// leaves i at 4; For i = 5 To 1 without a step doesn't run it at all.
Interpreter::Flow Interpreter::ExecFor(const Stmt& s) {
  // The bounds are numbers: a string among them is read as one (else the
  // loop would compare a number with a string at every step).
  auto number = [](Variant v) { return v.IsString() ? Variant::Double(ToDouble(v)) : v; };
  Variant start = number(Eval(*s.value));
  Variant limit = number(Eval(*s.limit));
  Variant step = s.step ? number(Eval(*s.step)) : Variant::Integer(1);
  double stepValue = ToDouble(step);
  ToDouble(limit);
  bool literal = IsLiteral(*s.limit);
  ArrayData* lock = nullptr;
  {
    Variant* v = VariableRef(*s.target, &lock);
    if (!v) Raise(kErrIllegalAssignment);
    Store(*v, std::move(start));
  }
  for (;;) {
    CheckInterrupt();
    // The target is looked up again at each use, because the body may have resized or replaced the
    // array it is an element of. Its subscripts are evaluated again too.
    Variant* v = VariableRef(*s.target, &lock);
    // The sign of the step picks the direction. A step of zero counts as upward, so such a loop
    // goes on until the body changes the variable or leaves.
    Variant past = Apply(stepValue >= 0 ? BinaryOp::Gt : BinaryOp::Lt, *v, limit, false, literal);
    if (!past.IsNull() && ToBoolean(past)) break;
    Flow f = ExecBlock(s.body);
    if (f == Flow::ExitFor) break;
    if (f != Flow::Normal) return f;
    v = VariableRef(*s.target, &lock);
    // The body has moved the position; it is put back so that an overflow in the addition is
    // reported at the For statement.
    line_ = s.line;
    column_ = s.column;
    Store(*v, Apply(BinaryOp::Add, *v, step));
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::ExecForEach(const Stmt& s) {
  Variant collection = Eval(*s.value);
  // Only arrays can be walked; an object is refused as well.
  if (!collection.IsArray()) Raise(kErrNotCollection);
  // The loop reads its own share of the array: changes in the body go to
  // the variable's copy.
  const ArrayData& items = std::as_const(collection).Arr();
  for (const Variant& item : items.items) {
    CheckInterrupt();
    ArrayData* lock = nullptr;
    // Found anew for each item, as in ExecFor. With an empty array this is not reached and the
    // variable keeps its old value.
    Variant* v = VariableRef(*s.target, &lock);
    if (!v) Raise(kErrIllegalAssignment);
    Store(*v, item);
    Flow f = ExecBlock(s.body);
    if (f == Flow::ExitFor) break;
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::ExecDo(const Stmt& s) {
  // While and Do share this code; While tests at the top whatever conditionFirst says.
  const bool first = s.kind == Stmt::Kind::While || s.conditionFirst;
  auto test = [&] {
    line_ = s.condition->line;
    column_ = s.condition->column;
    bool b = Condition(*s.condition);
    // A condition that failed under Resume Next comes back as true, so a Do While enters its body
    // again while a Do Until ends.
    return s.until ? !b : b;
  };
  for (;;) {
    // Checked on each turn here as well as in ExecBlock, since an empty body has no statement to
    // check at and the loop could otherwise not be stopped.
    CheckInterrupt();
    if (s.condition && first && !test()) break;
    Flow f = ExecBlock(s.body);
    // Exit Do inside a While passes through it and ends the Do loop around it.
    if (f == Flow::ExitDo && s.kind == Stmt::Kind::Do) break;
    if (f != Flow::Normal) return f;
    if (s.condition && !first && !test()) break;
  }
  return Flow::Normal;
}

// A plain variable needs no work here, as its slot comes from elsewhere. Dim a() gives the
// variable an array without bounds, and Dim a(5) one of fixed size.
void Interpreter::ExecDim(const Stmt& s) {
  for (const DimItem& d : s.dims) {
    if (!d.isArray || d.bounds.empty()) {
      if (d.isArray) {
        // A temporary Name node lets VariableRef find the slot by the usual rules; its binding is
        // thrown away with it.
        Expr name;
        name.kind = Expr::Kind::Name;
        name.name = d.name;
        ArrayData* lock = nullptr;
        Variant* v = VariableRef(name, &lock);
        if (v && !v->IsArray()) *v = Variant::Array(std::make_unique<ArrayData>());
      }
      continue;
    }
    std::vector<int32_t> bounds;
    for (const ExprPtr& b : d.bounds) bounds.push_back(ToLong(Eval(*b)));
    Expr name;
    name.kind = Expr::Kind::Name;
    name.name = d.name;
    ArrayData* lock = nullptr;
    Variant* v = VariableRef(name, &lock);
    // A Dim reached again, in a loop for instance, keeps the array and its contents, although its
    // bounds have been evaluated once more.
    if (!v || v->IsArray()) continue;
    auto array = std::make_unique<ArrayData>();
    array->Resize(bounds, false);
    // Marked after Resize has given it its size. Arrays made by ReDim or by Dim a() don't get this
    // mark.
    array->fixed = true;
    *v = Variant::Array(std::move(array));
  }
}

void Interpreter::ExecReDim(const Stmt& s) {
  for (const DimItem& d : s.dims) {
    std::vector<int32_t> bounds;
    for (const ExprPtr& b : d.bounds) bounds.push_back(ToLong(Eval(*b)));
    // Passing true lets ReDim declare a new name even under Option Explicit. The binding is stored
    // in the node, so the Resolve inside VariableRef then returns at once.
    Resolve(*d.target, true);
    ArrayData* lock = nullptr;
    Variant* v = VariableRef(*d.target, &lock);
    if (!v) Raise(kErrIllegalAssignment);
    if (v->IsArray()) {
      v->Arr().Resize(bounds, s.preserve);
      continue;
    }
    // Preserve has nothing to keep in an Empty variable, but any other value that isn't an array
    // is an error. Without Preserve the old value is simply replaced.
    if (s.preserve && !v->IsEmpty()) Raise(kErrTypeMismatch);
    auto array = std::make_unique<ArrayData>();
    array->Resize(bounds, false);
    *v = Variant::Array(std::move(array));
  }
}

// Const keeps its value expression in bounds[0]. Each name must already have a slot, in the
// procedure's locals or in globalIndex_: none is created here.
void Interpreter::ExecConst(const Stmt& s) {
  for (const DimItem& d : s.dims) {
    Variant value = Eval(*d.bounds[0]);
    if (frame_->proc) {
      auto it = frame_->proc->locals.find(d.name);
      // The binding is built by hand so that Slot adds the place taken by a Function's result.
      Binding b{Binding::Kind::Local, it->second, nullptr};
      Slot(b) = std::move(value);
    } else {
      globals_[size_t(globalIndex_.at(d.name))] = std::move(value);
    }
  }
}

void Interpreter::Undefined(const Expr& e, int number) {
  // Shows the name as the script wrote it when that is known, otherwise the name used for lookup.
  Raise(number, std::string(ErrorDescription(number)) + ": '" + (e.spelling.empty() ? e.name : e.spelling) + "'");
}

// Decides what a name means, once for each place it is written, and keeps the answer in the tree
// for later runs. The order is the hiding rule: the function's own name, locals, globals,
// procedures, host constants, err, builtins, named items, then members of items with global
// members. A script variable called len therefore hides a builtin of that name. Names are expected
// in lower case.
void Interpreter::Resolve(const Expr& e, bool declare) {
  Binding& b = e.binding;
  if (b.kind != Binding::Kind::Unresolved) return;
  const std::string& n = e.name;
  Procedure* proc = frame_->proc;
  if (proc) {
    // Only a Function's own name stands for its result; in a Sub the name goes on to the procedure
    // lookup and means a call.
    if (proc->isFunction && n == proc->name) {
      b.kind = Binding::Kind::ReturnValue;
      return;
    }
    auto it = proc->locals.find(n);
    if (it != proc->locals.end()) {
      b.kind = Binding::Kind::Local;
      b.index = it->second;
      return;
    }
  }
  if (auto it = globalIndex_.find(n); it != globalIndex_.end()) {
    b.kind = Binding::Kind::Global;
    b.index = it->second;
    return;
  }
  if (auto it = program_->byName.find(n); it != program_->byName.end()) {
    b.kind = Binding::Kind::Procedure;
    b.proc = it->second;
    return;
  }
  if (auto it = constantIndex_.find(n); it != constantIndex_.end()) {
    b.kind = Binding::Kind::Constant;
    b.index = it->second;
    return;
  }
  if (n == "err") {
    b.kind = Binding::Kind::Err;
    return;
  }
  if (auto it = builtinIndex_.find(n); it != builtinIndex_.end()) {
    b.kind = Binding::Kind::Builtin;
    b.index = it->second;
    return;
  }
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].name == n) {
      b.kind = Binding::Kind::Item;
      b.index = int(i);
      return;
    }
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].globalMembers && items_[i].object && items_[i].object->HasMember(n)) {
      b.kind = Binding::Kind::Member;
      b.index = int(i);
      return;
    }
  if (program_->optionExplicit && !declare) Undefined(e, kErrUndefinedVariable);
  // A new variable of the running scope.
  if (proc) {
    // The constant list has one entry for each parameter and local, so its size is the next free
    // index. The new name belongs to the procedure and not to one call: frames already running are
    // too short for it until Slot extends them.
    int slot = int(proc->constant.size());
    proc->locals.emplace(n, slot);
    proc->constant.push_back(false);
    b.kind = Binding::Kind::Local;
    b.index = slot;
    return;
  }
  // Bindings hold indexes, so appending a global leaves the earlier ones valid: with three globals
  // the new one gets index 3.
  int slot = int(globals_.size());
  globalIndex_.emplace(n, slot);
  globals_.emplace_back();
  globalConstant_.push_back(false);
  b.kind = Binding::Kind::Global;
  b.index = slot;
}

// Takes only Global, ReturnValue and Local bindings; other kinds would be read as a local index.
// In a Function with two parameters, local index 2 is found at vars[3], because the result takes
// the first place.
Variant& Interpreter::Slot(const Binding& b) {
  if (b.kind == Binding::Kind::Global) return globals_[size_t(b.index)];
  Frame& f = *frame_;
  if (b.kind == Binding::Kind::ReturnValue) return *f.vars[0];
  // Slot 0 of a Function is its result; the parameters and locals follow.
  size_t i = size_t(b.index) + (f.proc->isFunction ? 1 : 0);
  // Extends the frame for names that Resolve added after the call began. vars points into storage,
  // so storage must be a container whose elements don't move when it grows at the end.
  while (f.vars.size() <= i) {
    f.storage.emplace_back();
    f.vars.push_back(&f.storage.back());
  }
  return *f.vars[i];
}

// Finds the place an expression stands for, or returns null when it is not a variable or an
// element of one. Null comes back before any subscript has run, so a caller can then evaluate the
// expression as a value without running them twice. It does not look at whether the name is a
// constant.
Variant* Interpreter::VariableRef(const Expr& e, ArrayData** lockedArray) {
  if (e.kind == Expr::Kind::Name) {
    Resolve(e);
    switch (e.binding.kind) {
      case Binding::Kind::Local:
      case Binding::Kind::Global:
      case Binding::Kind::ReturnValue: return &Slot(e.binding);
      default: return nullptr;
    }
  }
  if (e.kind == Expr::Kind::Call && e.left->kind == Expr::Kind::Name && !e.args.empty()) {
    Resolve(*e.left);
    Binding::Kind k = e.left->binding.kind;
    // The function's own name is left out: followed by arguments it is a recursive call and not an
    // element.
    if (k != Binding::Kind::Local && k != Binding::Kind::Global) return nullptr;
    Variant& array = Slot(e.left->binding);
    if (!array.IsArray()) return nullptr;
    Variant& element = ElementRef(array, e.args);
    if (lockedArray) *lockedArray = &array.Arr();
    return &element;
  }
  return nullptr;
}

// A subscript left out, as in a(,1), is an error and does not default to anything.
int64_t Interpreter::Subscript(const Expr& e) {
  if (e.omitted) Raise(kErrSubscript);
  return ToLong(Eval(e));
}

Variant& Interpreter::ElementRef(Variant& array, const std::vector<ExprPtr>& args) {
  int64_t idx[kMaxDimensions];
  // Guards the fixed-size idx array; it must come before the loop that fills it.
  if (args.size() > size_t(kMaxDimensions)) Raise(kErrSubscript);
  // The indexes are read before the element is taken: they may call code.
  ArrayData& a = array.Arr();
  // While the subscripts run, the lock makes Store refuse to replace this array, so a stays valid.
  // The count is taken back on failure too, or the variable would stay locked for good.
  ++a.locks;
  try {
    for (size_t i = 0; i < args.size(); ++i) idx[i] = Subscript(*args[i]);
  } catch (...) {
    --a.locks;
    throw;
  }
  --a.locks;
  return a.At(idx, args.size());
}

// Returns a copy of an element. It takes no lock, unlike ElementRef, and fetches the array only
// after the subscripts have run, so code in them may change the variable.
Variant Interpreter::Index(Variant& array, const std::vector<ExprPtr>& args) {
  int64_t idx[kMaxDimensions];
  if (args.size() > size_t(kMaxDimensions)) Raise(kErrSubscript);
  for (size_t i = 0; i < args.size(); ++i) idx[i] = Subscript(*args[i]);
  // The indexes may have run code that changed the variable.
  if (!array.IsArray()) Raise(kErrTypeMismatch);
  return std::as_const(array).Arr().At(idx, args.size());
}

void Interpreter::Store(Variant& slot, Variant value) {
  // A variable whose array has an element passed by reference keeps it.
  if (slot.IsArray() && std::as_const(slot).Arr().locks > 0) Raise(kErrArrayLocked);
  slot = std::move(value);
}

// Expects a resolved binding. The local index is used without the shift for a Function's result,
// which has no entry in the constant list.
bool Interpreter::IsConstant(const Binding& b) const {
  if (b.kind == Binding::Kind::Global) return globalConstant_[size_t(b.index)];
  if (b.kind == Binding::Kind::Local) return frame_->proc->constant[size_t(b.index)];
  return false;
}

void Interpreter::Assign(const Stmt& s, bool isSet) {
  const Expr& t = *s.target;
  const Expr& value = *s.value;
  // s = s & x appends in place instead of copying s.
  if (!isSet && t.kind == Expr::Kind::Name && value.kind == Expr::Kind::Binary && value.op == BinaryOp::Concat &&
      value.left->kind == Expr::Kind::Name && value.left->name == t.name && !value.left->parenthesized) {
    Resolve(t);
    Binding::Kind k = t.binding.kind;
    // A constant fails this test and goes on to AssignTo, which raises the error.
    if ((k == Binding::Kind::Local || k == Binding::Kind::Global || k == Binding::Kind::ReturnValue) &&
        !IsConstant(t.binding) && Slot(t.binding).IsString()) {
      Variant temp;
      const Variant& right = Operand(*value.right, temp);
      // The slot is fetched and its type tested again, because evaluating the right side may have
      // run code that assigned to this same variable.
      Variant& dst = Slot(t.binding);
      if (dst.IsString()) {
        // Appending Null leaves the string as it is.
        if (!right.IsNull()) {
          std::string converted;
          const std::string& add = right.IsString() ? right.Str() : (converted = ToString(right));
          std::string& text = dst.MutableStr();
          // When the text no longer fits, at least twice the capacity is asked for: with a
          // capacity of 100 and 90 + 20 bytes, the request is for 200 and not 110.
          const size_t size = text.size() + add.size();
          if (size > kMaxStringBytes) Raise(kErrOutOfStringSpace);
          // Only a new buffer is asked for; it grows as the string does.
          if (size > text.capacity()) MayGrow(std::max(size, 2 * text.capacity()));
          text += add;
        }
        return;
      }
      // Reached when the right side's own code left something other than a string in the variable;
      // the result is then built as a new value.
      MayGrow(StringBytes(BinaryOp::Concat, dst, right));
      Store(dst, Apply(BinaryOp::Concat, dst, right));
      return;
    }
  }
  // Set uses EvalArg so that Set x = Err stores the object; a plain assignment stores its number.
  Variant v = isSet ? EvalArg(value) : Eval(value);
  if (isSet) {
    if (!v.IsObject()) Raise(kErrObjectRequired);
  } else if (v.IsObject()) {
    // Without Set an object can't be assigned, as no default member is read from it. An empty
    // reference gets its own error.
    if (!v.Obj()) Raise(kErrObjectNotSet);
    Raise(kErrNoSuchMember);
  }
  AssignTo(t, std::move(v));
}

// The value is already computed when this runs, so subscripts, arguments and the target object are
// evaluated after it. Members receive Access::Set for both kinds of assignment and can tell them
// apart only by the value.
void Interpreter::AssignTo(const Expr& t, Variant value) {
  if (t.kind == Expr::Kind::Name) {
    Resolve(t);
    switch (t.binding.kind) {
      case Binding::Kind::Local:
      case Binding::Kind::Global:
        if (IsConstant(t.binding)) Undefined(t, kErrIllegalAssignment);
        [[fallthrough]];
      case Binding::Kind::ReturnValue: Store(Slot(t.binding), std::move(value)); return;
      case Binding::Kind::Member: {
        std::vector<Variant> args;
        args.push_back(std::move(value));
        InvokeObject(*items_[size_t(t.binding.index)].object, t.name, Access::Set, args);
        return;
      }
      default: Undefined(t, kErrIllegalAssignment);
    }
  }
  if (t.kind == Expr::Kind::Member) {
    std::shared_ptr<ScriptObject> object = EvalObject(*t.left);
    std::vector<Variant> args;
    args.push_back(std::move(value));
    InvokeObject(*object, t.name, Access::Set, args);
    return;
  }
  if (t.kind != Expr::Kind::Call) Raise(kErrIllegalAssignment);
  const Expr& callee = *t.left;
  if (callee.kind == Expr::Kind::Name) {
    Resolve(callee);
    switch (callee.binding.kind) {
      case Binding::Kind::Local:
      case Binding::Kind::Global: {
        Variant& array = Slot(callee.binding);
        if (!array.IsArray()) Undefined(callee, kErrTypeMismatch);
        ElementRef(array, t.args) = std::move(value);
        return;
      }
      case Binding::Kind::Member: {
        std::vector<Variant> args = EvalArgs(t.args);
        // The new value goes last, after the arguments: obj.Item(1) = 5 reaches the object as 1,
        // 5.
        args.push_back(std::move(value));
        InvokeObject(*items_[size_t(callee.binding.index)].object, callee.name, Access::Set, args);
        return;
      }
      default: Undefined(callee, kErrIllegalAssignment);
    }
  }
  if (callee.kind == Expr::Kind::Member) {
    std::shared_ptr<ScriptObject> object = EvalObject(*callee.left);
    std::vector<Variant> args = EvalArgs(t.args);
    args.push_back(std::move(value));
    InvokeObject(*object, callee.name, Access::Set, args);
    return;
  }
  Raise(kErrIllegalAssignment);
}

// Evaluates from left to right, and passes Err on as an object.
std::vector<Variant> Interpreter::EvalArgs(const std::vector<ExprPtr>& args) {
  std::vector<Variant> values;
  values.reserve(args.size());
  for (const ExprPtr& a : args) values.push_back(EvalArg(*a));
  return values;
}

Variant Interpreter::Eval(const Expr& e) {
  switch (e.kind) {
    case Expr::Kind::Literal: return e.value;
    case Expr::Kind::Name: return EvalName(e, Access::Get);
    case Expr::Kind::Member: {
      std::shared_ptr<ScriptObject> object = EvalObject(*e.left);
      std::vector<Variant> args;
      return InvokeObject(*object, e.name, Access::Get, args);
    }
    case Expr::Kind::Call: return EvalCall(e, Access::Get);
    case Expr::Kind::Unary: {
      Variant v = Eval(*e.left);
      return e.negate ? Negate(v) : Not(v);
    }
    case Expr::Kind::Binary: {
      // Is compares objects, so both sides go through EvalArg; Eval would turn Err into a number.
      if (e.op == BinaryOp::Is) return Apply(e.op, EvalArg(*e.left), EvalArg(*e.right));
      Variant ta, tb;
      // The left value is taken before the right side runs: a right side
      // that calls code may change the left variable.
      bool rightIsPlain = e.right->kind == Expr::Kind::Literal || e.right->kind == Expr::Kind::Name;
      const Variant& a = rightIsPlain ? Operand(*e.left, ta) : (ta = Eval(*e.left));
      const Variant& b = Operand(*e.right, tb);
      // The size of the result is asked for before it is built, so a refusal comes before the
      // memory is used.
      if (e.op == BinaryOp::Concat || e.op == BinaryOp::Add) MayGrow(StringBytes(e.op, a, b));
      return Apply(e.op, a, b, IsLiteral(*e.left), IsLiteral(*e.right));
    }
  }
  return {};
}

// Avoids copying a variable or a literal. The reference may point into a live slot or into temp,
// so it must be used before other code can change that slot and while temp still exists.
const Variant& Interpreter::Operand(const Expr& e, Variant& temp) {
  if (e.kind == Expr::Kind::Literal) return e.value;
  if (e.kind == Expr::Kind::Name) {
    Resolve(e);
    Binding::Kind k = e.binding.kind;
    if (k == Binding::Kind::Local || k == Binding::Kind::Global || k == Binding::Kind::ReturnValue) return Slot(e.binding);
  }
  temp = Eval(e);
  return temp;
}

Variant Interpreter::EvalArg(const Expr& e) {
  // Brackets make the difference: Err passes the object, (Err) its number.
  if (e.kind == Expr::Kind::Name && !e.parenthesized) {
    Resolve(e);
    if (e.binding.kind == Binding::Kind::Err) return Variant::Object(err_);
  }
  return Eval(e);
}

Variant Interpreter::EvalName(const Expr& e, Access access) {
  Resolve(e);
  const Binding& b = e.binding;
  switch (b.kind) {
    case Binding::Kind::Local:
    case Binding::Kind::Global:
    case Binding::Kind::ReturnValue: {
      // The value is a copy (an argument, another variable's).
      const Variant& v = Slot(b);
      if (v.IsString()) MayGrow(v.Str().size());
      return v;
    }
    // A procedure's name alone is a call without arguments, so it fails if the procedure has
    // parameters.
    case Binding::Kind::Procedure: return CallProcedure(*b.proc, {});
    case Binding::Kind::Constant: return constants_[size_t(b.index)];
    case Binding::Kind::Builtin: return CallBuiltin(builtins_[size_t(b.index)], {});
    case Binding::Kind::Member: {
      std::vector<Variant> args;
      return InvokeObject(*items_[size_t(b.index)].object, e.name, access, args);
    }
    case Binding::Kind::Item: return Variant::Object(items_[size_t(b.index)].object);
    case Binding::Kind::Err: return Variant::Long(err_->Number());
    default: return {};
  }
}

// Brackets after a name may mean an element, a call or a member with arguments; the binding
// decides which. A variable with empty brackets is read as the variable itself, except in a call
// statement, where it is an error.
Variant Interpreter::EvalCall(const Expr& e, Access access) {
  const Expr& callee = *e.left;
  if (callee.kind == Expr::Kind::Name) {
    Resolve(callee);
    const Binding& b = callee.binding;
    switch (b.kind) {
      case Binding::Kind::Local:
      case Binding::Kind::Global:
      case Binding::Kind::Constant: {
        Variant& v = b.kind == Binding::Kind::Constant ? constants_[size_t(b.index)] : Slot(b);
        if (e.args.empty() && access != Access::Call) return v;
        if (!e.args.empty() && v.IsArray()) return Index(v, e.args);
        Undefined(callee, kErrTypeMismatch);
      }
      // Inside function f, a bare f reads the result so far, while f(n) or f() calls it again.
      case Binding::Kind::ReturnValue: return CallProcedure(*frame_->proc, e.args);
      case Binding::Kind::Procedure: return CallProcedure(*b.proc, e.args);
      case Binding::Kind::Builtin: return CallBuiltin(builtins_[size_t(b.index)], e.args);
      case Binding::Kind::Member: {
        std::vector<Variant> args = EvalArgs(e.args);
        return InvokeObject(*items_[size_t(b.index)].object, callee.name, access, args);
      }
      case Binding::Kind::Item:
        if (e.args.empty() && access != Access::Call) return Variant::Object(items_[size_t(b.index)].object);
        Raise(kErrNoSuchMember);
      case Binding::Kind::Err:
        if (e.args.empty() && access != Access::Call) return Variant::Long(err_->Number());
        Raise(kErrNoSuchMember);
      default: Raise(kErrTypeMismatch);
    }
  }
  if (callee.kind == Expr::Kind::Member) {
    std::shared_ptr<ScriptObject> object = EvalObject(*callee.left);
    std::vector<Variant> args = EvalArgs(e.args);
    return InvokeObject(*object, callee.name, access, args);
  }
  // Covers a callee that is itself a call, such as a(1)(2): the inner part gives an array, which
  // is then indexed.
  Variant v = Eval(callee);
  if (!e.args.empty() && v.IsArray()) return Index(v, e.args);
  Raise(kErrTypeMismatch);
}

// Returns an owning pointer, so the object outlives the call made on it even if the script drops
// its last variable for it meanwhile.
std::shared_ptr<ScriptObject> Interpreter::EvalObject(const Expr& e) {
  if (e.kind == Expr::Kind::Name) {
    Resolve(e);
    // Handled before Eval, which would give Err's number and make Err.Description fail as not an
    // object.
    if (e.binding.kind == Binding::Kind::Err) return err_;
    if (e.binding.kind == Binding::Kind::Item) return items_[size_t(e.binding.index)].object;
  }
  Variant v = Eval(e);
  if (!v.IsObject()) {
    if (e.kind == Expr::Kind::Name) Undefined(e, kErrObjectRequired);
    Raise(kErrObjectRequired);
  }
  if (!v.Obj()) Raise(kErrObjectNotSet);
  return v.Obj();
}

Variant Interpreter::InvokeObject(ScriptObject& object, const std::string& member, Access access,
                                  std::vector<Variant>& args) {
  Variant r = object.Invoke(member, access, std::span<Variant>(args));
  // A member that failed through the interrupt stops at its own line.
  CheckInterrupt();
  return r;
}

Variant Interpreter::CallBuiltin(const Builtin& b, const std::vector<ExprPtr>& args) {
  // Arguments left out at the end count as not given; one left out in the
  // middle arrives as Missing (lib::Has is false), the function's default.
  size_t given = args.size();
  while (given > 0 && args[given - 1]->omitted) --given;
  // The minimum is checked against the arguments really given, the maximum against the places
  // written. For f(1,,) given is 1 but args.size() is 3, so a function with a maximum of 2 refuses
  // it.
  if (int(given) < b.minArgs || int(args.size()) > b.maxArgs) Raise(kErrWrongArgs);
  std::vector<Variant> values;
  values.reserve(given);
  for (size_t i = 0; i < given; ++i) {
    if (!args[i]->omitted) {
      values.push_back(EvalArg(*args[i]));
      continue;
    }
    // A required argument can't be left out even when later ones are given, as in f(,2) with a
    // minimum of 1.
    if (int(i) < b.minArgs) Raise(kErrWrongArgs);
    values.push_back(Variant::Missing());
  }
  Variant r = b.call(*this, std::span<Variant>(values));
  CheckInterrupt();
  return r;
}

// Measures how far the stack has moved from the outermost Run by comparing the addresses of two
// locals. Either direction of growth works. The base is set only during a run.
size_t Interpreter::StackUsed() const {
  char here = 0;
  auto base = reinterpret_cast<uintptr_t>(t_stackBase);
  auto now = reinterpret_cast<uintptr_t>(&here);
  return base > now ? base - now : now - base;
}

Variant Interpreter::CallProcedure(Procedure& proc, const std::vector<ExprPtr>& args) {
  if (args.size() != proc.params.size()) Raise(kErrWrongArgs);
  // Two separate limits: the depth counts calls, while the stack check also covers deep
  // expressions and nested runs on the same thread.
  if (callDepth_ + 1 > limits_.maxCallDepth || StackUsed() > limits_.stackBytes) Raise(kErrOutOfStack);
  // The new frame is filled while frame_ still points to the caller, so the arguments are resolved
  // and evaluated in the caller's scope.
  Frame f;
  f.proc = &proc;
  // Unlocks the arrays whose elements went by reference, on every exit.
  struct Unlock {
    // Declared after f and so destroyed before it, while the list of locked arrays still exists.
    Frame& f;
    ~Unlock() {
      for (ArrayData* a : f.locked) --a->locks;
    }
  } unlock{f};
  if (proc.isFunction) {
    f.storage.emplace_back();
    f.vars.push_back(&f.storage.back());
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const Expr& a = *args[i];
    Variant* ref = nullptr;
    // Brackets round an argument force a copy, so f (x) can't change x even when the parameter is
    // by reference. Constants are passed as copies too.
    if (proc.params[i].byRef && !a.parenthesized) {
      if (a.kind == Expr::Kind::Name) {
        Resolve(a);
        Binding::Kind k = a.binding.kind;
        if ((k == Binding::Kind::Local || k == Binding::Kind::Global || k == Binding::Kind::ReturnValue) &&
            !IsConstant(a.binding))
          ref = &Slot(a.binding);
      } else if (a.kind == Expr::Kind::Call) {
        ArrayData* lock = nullptr;
        ref = VariableRef(a, &lock);
        if (ref && lock) {
          // The element's address stays in the new frame for the whole call, so the array is
          // locked at once, before later arguments run code that might replace it.
          ++lock->locks;
          f.locked.push_back(lock);
        }
      }
    }
    if (ref) {
      f.vars.push_back(ref);
    } else {
      f.storage.push_back(EvalArg(a));
      f.vars.push_back(&f.storage.back());
    }
  }
  // Gives the remaining locals Empty values, in the layout Slot expects.
  size_t total = size_t(proc.SlotCount()) + (proc.isFunction ? 1 : 0);
  while (f.vars.size() < total) {
    f.storage.emplace_back();
    f.vars.push_back(&f.storage.back());
  }
  Frame* caller = frame_;
  int line = line_, column = column_;
  struct Restore {
    Interpreter& in;
    Frame* caller;
    int line, column;
    // Runs on errors as well as normal returns. An error inside the body has its own position by
    // then, so putting the caller's line back doesn't change where it is reported.
    ~Restore() {
      in.frame_ = caller;
      in.line_ = line;
      in.column_ = column;
      --in.callDepth_;
    }
  } restore{*this, caller, line, column};
  frame_ = &f;
  ++callDepth_;
  // Constants of the procedure hold from its start.
  for (const StmtPtr& s : proc.body)
    if (s->kind == Stmt::Kind::Const) ExecConst(*s);
  // The returned flow is dropped: Exit Sub and Exit Function have done their work once the body
  // ends.
  ExecBlock(proc.body);
  // vars[0] is the result slot. A Function that didn't assign to its name returns Empty, as does a
  // Sub.
  return proc.isFunction ? std::move(*f.vars[0]) : Variant();
}

}  // namespace vbs
