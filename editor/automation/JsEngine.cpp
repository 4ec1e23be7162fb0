#include "editor/automation/JsEngine.h"

#include <QJSEngine>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "editor/automation/ScriptMembers.h"
#include "editor/shell/KalveroStrings.h"

// The engine's own stack: a QJSEngine error made by an interrupt carries no
// line.
#include <private/qv4compileddata_p.h>
#include <private/qv4debugging_p.h>
#include <private/qv4engine_p.h>
#include <private/qv4function_p.h>
#include <private/qv4stackframe_p.h>

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>

// The one object the bound functions call: cN(number, N arguments). Each
// global member is cN bound to its number, so a call costs one native call.
class CJsBridge : public QObject {
  Q_OBJECT

 public:
  explicit CJsBridge(CJsEngine& engine) : engine_(engine) {}

  Q_INVOKABLE QVariant c0(int n) { return Call(n, {}); }
  Q_INVOKABLE QVariant c1(int n, const QJSValue& a) { return Call(n, {&a}); }
  Q_INVOKABLE QVariant c2(int n, const QJSValue& a, const QJSValue& b) { return Call(n, {&a, &b}); }
  Q_INVOKABLE QVariant c3(int n, const QJSValue& a, const QJSValue& b, const QJSValue& c) {
    return Call(n, {&a, &b, &c});
  }
  Q_INVOKABLE QVariant c4(int n, const QJSValue& a, const QJSValue& b, const QJSValue& c, const QJSValue& d) {
    return Call(n, {&a, &b, &c, &d});
  }
  Q_INVOKABLE QVariant c5(int n, const QJSValue& a, const QJSValue& b, const QJSValue& c, const QJSValue& d,
                          const QJSValue& e) {
    return Call(n, {&a, &b, &c, &d, &e});
  }
  Q_INVOKABLE QVariant c6(int n, const QJSValue& a, const QJSValue& b, const QJSValue& c, const QJSValue& d,
                          const QJSValue& e, const QJSValue& f) {
    return Call(n, {&a, &b, &c, &d, &e, &f});
  }
  Q_INVOKABLE QVariant c7(int n, const QJSValue& a, const QJSValue& b, const QJSValue& c, const QJSValue& d,
                          const QJSValue& e, const QJSValue& f, const QJSValue& g) {
    return Call(n, {&a, &b, &c, &d, &e, &f, &g});
  }
  // Ten arguments do not fit moc's limit of ten parameters with the number:
  // the longest members take their arguments as one array.
  Q_INVOKABLE QVariant cv(int n, const QJSValue& list) {
    std::vector<QJSValue> held;
    const int count = list.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) held.push_back(list.property(static_cast<quint32>(i)));
    std::vector<const QJSValue*> args;
    for (const QJSValue& v : held) args.push_back(&v);
    return Call(n, args);
  }
  // Whether a string of `chars` characters may be made; a refusal stops the
  // run out of memory at the script's line.
  Q_INVOKABLE bool room(double chars) {
    if (!(chars < 4e9) || engine_.site_.MayGrow(static_cast<size_t>(chars) * sizeof(QChar))) return true;
    engine_.StopAt(engine_.CurrentLine());
    return false;
  }
  // Assigning a long property.
  Q_INVOKABLE void set(int n, const QJSValue& v) {
    const ScriptMember& m = ScriptMembers()[static_cast<size_t>(n - 1)];
    ScriptArgs args;
    args.values.push_back(ScriptValue::Long(ScriptNumberToLong(v.toNumber())));
    engine_.site_.CallMember(m, args);
  }

 private:
  QVariant Call(int n, std::initializer_list<const QJSValue*> in) {
    return Call(n, std::vector<const QJSValue*>(in));
  }
  QVariant Call(int n, const std::vector<const QJSValue*>& in) {
    const ScriptMember& m = ScriptMembers()[static_cast<size_t>(n - 1)];
    ScriptArgs args;
    args.values.resize(m.args.size());
    for (size_t i = 0; i < m.args.size() && i < in.size(); ++i) args.values[i] = Convert(m.args[i], *in[i]);
    engine_.inCall_.store(true);
    const QVariant result = ToJs(engine_.site_.CallMember(m, args));
    engine_.inCall_.store(false);
    // A stop during the call ends the run at the call's line.
    if (engine_.interrupted_.load()) engine_.StopAt(engine_.CurrentLine());
    return result;
  }
  static ScriptValue Convert(ScriptKind kind, const QJSValue& v) {
    switch (kind) {
      case ScriptKind::Text:
        return ScriptValue::Text(v.isUndefined() || v.isNull() ? std::string() : v.toString().toStdString());
      case ScriptKind::Double: return ScriptValue::Real(v.toNumber());
      case ScriptKind::ULong: return {ScriptKind::ULong, ScriptNumberToULong(v.toNumber()), 0, {}};
      case ScriptKind::Bool: return ScriptValue::Bool(v.toBool() || ScriptNumberToLong(v.toNumber()) != 0);
      default: return ScriptValue::Long(ScriptNumberToLong(v.toNumber()));
    }
  }
  // A QVariant, not a QJSValue: a returned QJSValue holding a string costs
  // the engine a persistent handle per call.
  static QVariant ToJs(const ScriptValue& r) {
    switch (r.kind) {
      case ScriptKind::Text: return QVariant(QString::fromStdString(r.text));
      case ScriptKind::Double: return QVariant(r.real);
      case ScriptKind::Long:
      case ScriptKind::ULong:
      case ScriptKind::Bool: return QVariant(static_cast<double>(r.number));
      default: return QVariant();
    }
  }

  CJsEngine& engine_;
};

namespace {

// A frame's instruction offset is stored only where an instruction may call
// out or throw, so in a loop that does neither the frame's line is stale
// (the function's first line). With a debugger attached the engine compiles
// a Debug instruction at each new line, which stores it: the line is the
// one running. This one never pauses.
//
// The QML library is delay-loaded, which gives its functions but not its
// data, so QV4::Debugging::Debugger's vtable and type information can't be
// linked. The keeper is a QObject with the same virtual functions in the
// same order (that class adds exactly these five to QObject's and no data),
// which is the layout the engine calls through; the engine deletes it.
class CLineKeeper : public QObject {
 public:
  virtual bool pauseAtNextOpportunity() const { return false; }
  virtual void maybeBreakAtInstruction() {}
  virtual void enteringFunction() {}
  virtual void leavingFunction(const QV4::ReturnedValue&) {}
  virtual void aboutToThrow() {}
};
static_assert(sizeof(CLineKeeper) == sizeof(QV4::Debugging::Debugger));

struct ErrorCode {
  const char* name;
  int code;
};
// The engine's error kinds and the codes our error texts give them.
constexpr ErrorCode kErrorCodes[] = {
    {"SyntaxError", 1002}, {"ReferenceError", 5009}, {"TypeError", 5002},
    {"RangeError", 5029},  {"URIError", 5016},
};
constexpr int kUncaughtCode = 5022;  // any other error or thrown value
constexpr int kRefusedCode = 2003;   // the host's own errors

// QJSEngine compiles a text in one piece that an interrupt can't end, in a
// time that grows with the square of an array literal's length (1.1 s for
// 500 KB of numbers, 75 s for 7.6 MB): a larger text is refused before it
// runs, so a Stop always acts within a second.
constexpr size_t kMaxScriptBytes = size_t(256) << 10;
constexpr int kTooLargeText = 67057;

int CodeOf(const QString& name) {
  for (const ErrorCode& e : kErrorCodes)
    if (name == QLatin1String(e.name)) return e.code;
  return kUncaughtCode;
}

// The binding's glue runs under this file name; a line in it is never the
// script's.
const QString kBindingFile = QStringLiteral("kalvero-binding");

// "function:line:column:file" of a frame, the innermost first.
int LineOfTrace(const QStringList& trace, qsizetype frame = 0) {
  if (trace.size() <= frame) return 0;
  const QStringList parts = trace[frame].split(QLatin1Char(':'));
  return parts.size() > 1 ? parts[1].toInt() : 0;
}

// The engine's error for a call that finds no room on the stack, raised
// as the new frame starts (the frame gives no line of its own).
bool IsStackOverflow(const QString& name, const QString& message) {
  return name == QLatin1String("RangeError") && message.startsWith(QLatin1String("Maximum call stack size exceeded"));
}

// The engine makes the result of these string builders in one piece, so a
// string that doubles would pass the memory limit by a whole doubling
// before the run's watch sees it. Each is asked first whether a result of
// the size its string arguments give may be made; a refusal gives "" and
// the run stops. Only primitive strings and numbers are measured, so no
// conversion of the script's runs twice.
const char kGrowthGuards[] = R"(
(function(){
  'use strict';
  var big = 1048576;
  var own = Object.getOwnPropertyDescriptor, define = Object.defineProperty;
  var isArray = Array.isArray, finite = isFinite, bind = Function.prototype.bind, call = Function.prototype.call;
  function count(v) { return typeof v === 'number' && finite(v) && v > 0 ? v : 0; }
  function put(proto, name, make) {
    var f = proto[name];
    var w = make(bind.call(call, f), bind.call(Function.prototype.apply, f));
    try { define(w, 'length', {value: f.length}); define(w, 'name', {value: name}); } catch (e) {}
    define(proto, name, {value: w, writable: true, configurable: true, enumerable: false});
  }
  // Past an int's range the engine's own RangeError comes first.
  function fits(n) { return n < big || n >= 2147483648 || k.room(n); }
  put(String.prototype, 'repeat', function(f) {
    return function(n) { return typeof this !== 'string' || fits(this.length * count(n)) ? f(this, n) : ''; };
  });
  put(String.prototype, 'padStart', function(f) {
    return function(n, fill) { return fits(count(n)) ? f(this, n, fill) : ''; };
  });
  put(String.prototype, 'padEnd', function(f) {
    return function(n, fill) { return fits(count(n)) ? f(this, n, fill) : ''; };
  });
  put(String.prototype, 'concat', function(f, apply) {
    return function() {
      var n = typeof this === 'string' ? this.length : 0;
      for (var i = 0; i < arguments.length; i++) if (typeof arguments[i] === 'string') n += arguments[i].length;
      return fits(n) ? apply(this, arguments) : '';
    };
  });
  put(Array.prototype, 'join', function(f) {
    return function(sep) {
      if (!isArray(this)) return f(this, sep);
      var m = this.length, n = m > 0 ? (m - 1) * (sep === undefined ? 1 : typeof sep === 'string' ? sep.length : 0) : 0;
      for (var i = 0; i < m && i < 16; i++) {
        var d = own(this, i);
        if (d && typeof d.value === 'string') n += d.value.length;
      }
      return fits(n) ? f(this, sep) : '';
    };
  });
})();
)";

// The glue the binding evaluates once: each member bound to its number.
QString BindingText() {
  QString text = QStringLiteral("(function(k, g){ var K = {}; g.Kalvero = K;\n");
  for (const ScriptMember& m : ScriptMembers()) {
    const QString name = QString::fromLatin1(m.name);
    const QString num = QString::number(m.number);
    if (m.property) {
      text += QStringLiteral("[g, K].forEach(function(o){ Object.defineProperty(o, '%1', {get: k.c0.bind(k, %2), "
                             "set: k.set.bind(k, %2), enumerable: true}); });\n")
                  .arg(name, num);
    } else if (m.args.size() > 7) {
      text += QStringLiteral("K.%1 = g.%1 = function(){ return k.cv(%2, Array.prototype.slice.call(arguments)); };\n")
                  .arg(name, num);
    } else {
      text += QStringLiteral("K.%1 = g.%1 = k.c%3.bind(k, %2);\n").arg(name, num).arg(m.args.size());
    }
  }
  text += QString::fromLatin1(kGrowthGuards);
  text += QStringLiteral("})");
  return text;
}

// The first line that holds code: where a stop that comes before the text
// runs (or while it is compiled) ends it.
int FirstCodeLine(const std::string& text) {
  int line = 1;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const size_t code = text.find_first_not_of(" \t\r", at);
    if (code < end && text.compare(code, 2, "//") != 0) return line;
    at = end + 1;
    ++line;
  }
  return 1;
}

// The innermost frame of the script's own text from frame on: the binding's
// functions (a string builder's check, a member of many arguments) have a
// file name, the script's text has none.
const QV4::CppStackFrame* ScriptFrame(const QV4::CppStackFrame* frame) {
  while (frame && (!frame->v4Function || !frame->v4Function->sourceFile().isEmpty())) frame = frame->parentFrame();
  return frame;
}

// Whether a function's code has a line mark other than its first line's.
bool GoesOnPastFirstLine(const QV4::CompiledData::Function& f) {
  const QV4::CompiledData::CodeOffsetToLine* table = f.lineNumberTable();
  for (quint32 i = 0; i < f.nLineNumbers; ++i)
    if (std::abs(static_cast<qint32>(quint32(table[i].line))) != static_cast<qint32>(f.location.line())) return true;
  return false;
}

// The line the innermost script frame runs, read without allocating; 0
// when none is known. A frame's instruction offset is 0 until it first
// stores one (a line's negative mark is its return). Compiled code stores
// it only where it calls out: a frame that has not called yet gives its
// function's first line. Keeping lines, the first mark a function passes
// is its own first line, before its body's: a frame there (or not even
// there) gives its caller's line, the call that made it.
int RunningLine(const QV4::CppStackFrame* innermost, bool keepLines) {
  for (const QV4::CppStackFrame* frame = ScriptFrame(innermost); frame;) {
    const QV4::CppStackFrame* caller = ScriptFrame(frame->parentFrame());
    const QV4::CompiledData::Function& code = *frame->v4Function->compiledFunction;
    const int first = static_cast<int>(code.location.line());
    const int line = frame->instructionPointer > 0 ? std::abs(frame->lineNumber()) : 0;
    if (!keepLines) return line > 0 ? line : caller ? first : 0;
    if (!caller || (line > 0 && (line != first || !GoesOnPastFirstLine(code)))) return line;
    frame = caller;
  }
  return 0;
}

// The signal that makes the script thread read its own innermost frame's
// line (a realtime signal nothing else here uses).
const int kLineSignal = SIGRTMIN + 5;
// The engine running JavaScript on this thread now, innermost.
thread_local CJsEngine* t_running = nullptr;

}  // namespace

// On the script thread, between two of its instructions: the frame's line
// comes from the frame's instruction offset and the function's line table,
// read without allocating.
void CJsEngine::OnLineSignal(int) {
  const int saved = errno;
  if (CJsEngine* e = t_running) {
    e->signalLine_.store(RunningLine(e->js_->handle()->currentStackFrame, e->keepLines_));
    sem_post(&e->lineTaken_);
  }
  errno = saved;
}

CJsEngine::CJsEngine(IScriptSite& site, bool keepLines) : site_(site), keepLines_(keepLines) {
  sem_init(&lineTaken_, 0, 0);
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_handler = &CJsEngine::OnLineSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(kLineSignal, &action, nullptr);
  });
}

CJsEngine::~CJsEngine() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    js_.reset();
  }
  bridge_.reset();
  sem_destroy(&lineTaken_);
}

bool CJsEngine::Bind() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    js_ = std::make_unique<QJSEngine>();
    if (keepLines_) js_->handle()->setDebugger(reinterpret_cast<QV4::Debugging::Debugger*>(new CLineKeeper));
  }
  bridge_ = std::make_unique<CJsBridge>(*this);
  QJSEngine::setObjectOwnership(bridge_.get(), QJSEngine::CppOwnership);
  QJSValue glue = js_->evaluate(BindingText(), kBindingFile);
  if (glue.isError()) return false;
  QJSValue done = glue.call({js_->newQObject(bridge_.get()), js_->globalObject()});
  return !done.isError();
}

bool CJsEngine::Run(const std::string& text) {
  if (text.size() > kMaxScriptBytes) {
    const int kb = static_cast<int>((text.size() + 1023) >> 10), most = static_cast<int>(kMaxScriptBytes >> 10);
    // Refused before it runs: where a stop before the run ends it.
    site_.OnScriptError(
        {KalveroStrings().Format(kTooLargeText, {kb, most}), "Kalvero", FirstCodeLine(text), kRefusedCode, 0, false});
    return false;
  }
  if (!js_ && !Bind()) {
    // A Stop while the engine was being made is a stop, not a failure.
    ScriptError error{"The script engine could not be started", "Kalvero", FirstCodeLine(text), kUncaughtCode, 0, false};
    error.interrupted = interrupted_.load();
    site_.OnScriptError(error);
    return false;
  }
  CJsEngine* const outer = t_running;
  {
    std::lock_guard<std::mutex> hold(lock_);
    firstLine_ = FirstCodeLine(text);
    thread_ = pthread_self();
    t_running = this;
    textStarted_ = true;
    // A stop that came before ends the run at its first line.
    if (interrupted_.load()) StopAt(firstLine_);
  }
  QStringList trace;
  const QJSValue result = js_->evaluate(QString::fromStdString(text), QString(), 1, &trace);
  {
    std::lock_guard<std::mutex> hold(lock_);
    textStarted_ = false;
    t_running = outer;
  }
  if (!result.isError() && trace.isEmpty()) return true;
  ScriptError error;
  if (interrupted_.load()) {
    error.interrupted = true;
    error.line = stopLine_.load() > 0 ? stopLine_.load() : firstLine_;
  } else if (result.isError()) {
    const QString name = result.property(QStringLiteral("name")).toString();
    const QString message = result.property(QStringLiteral("message")).toString();
    error.description = message.toStdString();
    error.code = CodeOf(name);
    error.source = error.code == 1002 ? "JavaScript compilation error" : "JavaScript runtime error";
    // A call past the stack's end fails at the call's line, in the caller.
    error.line = IsStackOverflow(name, message) ? LineOfTrace(trace, 1)
                                                : result.property(QStringLiteral("lineNumber")).toInt();
    if (error.line <= 0) error.line = LineOfTrace(trace);
  } else {
    error.description = "Exception thrown and not caught: " + result.toString().toStdString();
    error.source = "JavaScript runtime error";
    error.code = kUncaughtCode;
    error.line = LineOfTrace(trace);
  }
  if (!error.interrupted) error.scode = 0x800A0000u | static_cast<uint32_t>(error.code);
  site_.OnScriptError(error);
  return false;
}

void CJsEngine::Interrupt() {
  interrupted_.store(true);
  std::lock_guard<std::mutex> hold(lock_);
  // Before the text runs, Run stops it at its first line; during a member
  // call the bridge stops it at the call's line.
  if (!js_ || !textStarted_) return;
  if (!inCall_.load() && !pthread_equal(thread_, pthread_self()) && pthread_kill(thread_, kLineSignal) == 0) {
    // The handler answers within microseconds; the bound only guards
    // against a thread that can take no signal.
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 1;
    int rc;
    while ((rc = sem_timedwait(&lineTaken_, &until)) == -1 && errno == EINTR) {
    }
    if (rc == 0) StopAt(signalLine_.load() > 0 ? signalLine_.load() : firstLine_);
  }
  js_->setInterrupted(true);
}

void CJsEngine::StopAt(int line) {
  int none = 0;
  stopLine_.compare_exchange_strong(none, line);
  js_->setInterrupted(true);
}

int CJsEngine::CurrentLine() {
  if (!js_) return 0;
  // "name@file:line" a frame, innermost first: the first frame of the
  // script's own text (a member of many arguments is called through a
  // function of the binding).
  const QString stack = js_->newErrorObject(QJSValue::GenericError).property(QStringLiteral("stack")).toString();
  for (const QString& frame : stack.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (frame.contains(kBindingFile)) continue;
    return frame.mid(frame.lastIndexOf(QLatin1Char(':')) + 1).toInt();
  }
  return 0;
}

#include "JsEngine.moc"
