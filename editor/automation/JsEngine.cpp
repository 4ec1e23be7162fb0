#include "editor/automation/JsEngine.h"

#include <QJSEngine>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstring>

#include "editor/automation/ScriptMembers.h"

// The engine's own stack and its per-line hook: a QJSEngine error made by an
// interrupt carries no line.
#include <private/qv4debugging_p.h>
#include <private/qv4engine_p.h>
#include <private/qv4stackframe_p.h>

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
    const QVariant result = ToJs(engine_.site_.CallMember(m, args));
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

int CodeOf(const QString& name) {
  for (const ErrorCode& e : kErrorCodes)
    if (name == QLatin1String(e.name)) return e.code;
  return kUncaughtCode;
}

// The binding's glue runs under this file name; a line in it is never the
// script's.
const QString kBindingFile = QStringLiteral("kalvero-binding");

// "function:line:column:file" of the innermost frame.
int LineOfTrace(const QStringList& trace) {
  if (trace.isEmpty()) return 0;
  const QStringList parts = trace.front().split(QLatin1Char(':'));
  return parts.size() > 1 ? parts[1].toInt() : 0;
}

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
  text += QStringLiteral("})");
  return text;
}

// Per line: nothing but blanks and closing brackets (the engine gives a
// loop's jump back the line of its closing brace).
std::vector<bool> ClosingOnlyLines(const std::string& text) {
  std::vector<bool> lines(1, true);
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(true);
    } else if (!std::strchr(" \t\r}]);", c)) {
      lines.back() = false;
    }
  }
  return lines;
}

}  // namespace

// The library is delay-loaded, which reaches its functions only. Of its data
// the stopper names just two: the base's vtable, stored by the base's
// inline constructor and overwritten by ours at once, and the base's type
// information, which nothing reads. Weak, they link as null.
asm(".weak _ZTVN3QV49Debugging8DebuggerE\n.weak _ZTIN3QV49Debugging8DebuggerE");

// The engine asks it at the start of every line while a stop is wanted (an
// engine with a debugger compiles a check per line and does not compile to
// machine code), and tells it when a function is left.
class CJsStopper : public QV4::Debugging::Debugger {
 public:
  explicit CJsStopper(CJsEngine& engine) : engine_(engine) {}
  bool pauseAtNextOpportunity() const override {
    engine_.linesSeen_.store(true, std::memory_order_relaxed);
    return engine_.interrupted_.load(std::memory_order_relaxed);
  }
  void maybeBreakAtInstruction() override {
    const QV4::CppStackFrame* frame = engine_.js_->handle()->currentStackFrame;
    if (!frame || frame->source().endsWith(kBindingFile)) return;
    const int line = frame->lineNumber();
    const size_t at = static_cast<size_t>(line - 1);
    if (line > 0 && at < engine_.closingOnly_.size() && engine_.closingOnly_[at]) return;
    engine_.StopAt(line);
  }
  void enteringFunction() override {}
  // A stop forced where no line starts: the innermost frame's line, as it
  // unwinds.
  void leavingFunction(const QV4::ReturnedValue&) override {
    const QV4::CppStackFrame* frame = engine_.js_->handle()->currentStackFrame;
    if (!engine_.stopLine_.load() && engine_.js_->isInterrupted() && frame &&
        !frame->source().endsWith(kBindingFile))
      engine_.stopLine_.store(frame->lineNumber());
  }
  void aboutToThrow() override {}

 private:
  CJsEngine& engine_;
};

CJsEngine::CJsEngine(IScriptSite& site) : site_(site) {}

CJsEngine::~CJsEngine() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    js_.reset();
  }
  bridge_.reset();
}

bool CJsEngine::Bind() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    js_ = std::make_unique<QJSEngine>();
    js_->handle()->setDebugger(new CJsStopper(*this));  // owned by the engine
  }
  bridge_ = std::make_unique<CJsBridge>(*this);
  QJSEngine::setObjectOwnership(bridge_.get(), QJSEngine::CppOwnership);
  QJSValue glue = js_->evaluate(BindingText(), kBindingFile);
  if (glue.isError()) return false;
  QJSValue done = glue.call({js_->newQObject(bridge_.get()), js_->globalObject()});
  return !done.isError();
}

bool CJsEngine::Run(const std::string& text) {
  if (!js_ && !Bind()) {
    // A Stop while the engine was being made is a stop, not a failure.
    ScriptError error{"The script engine could not be started", "Kalvero", 0, kUncaughtCode, 0, false};
    error.interrupted = interrupted_.load();
    site_.OnScriptError(error);
    return false;
  }
  closingOnly_ = ClosingOnlyLines(text);
  {
    // A stop forced before the text's first line waits for that line.
    std::lock_guard<std::mutex> hold(lock_);
    linesSeen_.store(false);
    textStarted_ = true;
    js_->setInterrupted(false);
  }
  QStringList trace;
  const QJSValue result = js_->evaluate(QString::fromStdString(text), QString(), 1, &trace);
  if (!result.isError() && trace.isEmpty()) return true;
  ScriptError error;
  if (interrupted_.load()) {
    error.interrupted = true;
    error.line = stopLine_.load();
  } else if (result.isError()) {
    const QString name = result.property(QStringLiteral("name")).toString();
    error.description = result.property(QStringLiteral("message")).toString().toStdString();
    error.code = CodeOf(name);
    error.source = error.code == 1002 ? "JavaScript compilation error" : "JavaScript runtime error";
    error.line = result.property(QStringLiteral("lineNumber")).toInt();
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

void CJsEngine::Interrupt() { interrupted_.store(true); }

void CJsEngine::InterruptNow() {
  interrupted_.store(true);
  std::lock_guard<std::mutex> hold(lock_);
  // Before the text's first line (also while the binding is made) the stop
  // at that line comes anyway.
  if (js_ && textStarted_ && linesSeen_.load()) js_->setInterrupted(true);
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
