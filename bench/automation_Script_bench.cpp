// The script host's call costs: a script-thread member in a loop beside the
// same loop over a plain Q_INVOKABLE on a bare QJSEngine and in VBScript, a member that
// runs on the user-interface thread, and a 24-megapixel load and save
// through the script beside CDib directly; 1,000,000 additions; the
// latency of a script dialog's OK. Each script run's fixed cost
// (engine, binding, thread) is measured by an empty run and taken off.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QJSEngine>
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "bench/BenchImages.h"
#include "bench/OffscreenApp.h"
#include "editor/automation/Script.h"
#include "editor/automation/ui/DynScript.h"
#include "editor/automation/vbscript/EncodedScript.h"
#include "editor/view/ImageDocument.h"

namespace {

constexpr int kCalls = 10000;

class BareObject : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE int width() const { return 6000; }
};

struct Host {
  explicit Host(bool keepLines = false) : keepLines_(keepLines) {}
  bool keepLines_;
  CImageDocument doc;
  CScript script{Env()};
  ScriptEnv Env() {
    ScriptEnv env;
    env.keepLines = keepLines_;
    env.programFolder = QDir::tempPath().toStdString();
    env.view = [this] { return &doc; };
    env.currentFolder = [] { return std::string("/pictures"); };
    return env;
  }
  double Seconds(const std::string& text, const char* engine = "JScript") {
    script.Create(engine);
    const auto start = std::chrono::steady_clock::now();
    if (!script.Run(text, nullptr)) std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

std::string Loop(const char* call) {
  return "var s = 0; for (var i = 0; i < " + std::to_string(kCalls) + "; i++) s += " + call + ";";
}

void BM_Script_GetImageWidthLoop(benchmark::State& state) {
  bench::OffscreenApp();
  Host h;
  h.doc.m_Image.Create(64, 48, 24);
  for (auto _ : state) {
    const double loop = h.Seconds(Loop("KX_GetImageWidth()"));
    const double empty = h.Seconds("var s = 0;");
    state.SetIterationTime(loop - empty);
  }
  state.counters["ns_per_call"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_Script_GetImageWidthLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same loop in VBScript through the same member table.
void BM_VbsScript_GetImageWidthLoop(benchmark::State& state) {
  bench::OffscreenApp();
  Host h;
  h.doc.m_Image.Create(64, 48, 24);
  const std::string loop = "s = 0\nFor i = 1 To " + std::to_string(kCalls) + "\ns = s + KX_GetImageWidth\nNext";
  for (auto _ : state) {
    const double seconds = h.Seconds(loop, "VBScript");
    const double empty = h.Seconds("s = 0", "VBScript");
    state.SetIterationTime(seconds - empty);
  }
  state.counters["ns_per_call"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_VbsScript_GetImageWidthLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Decoding an encoded script of 1 MB.
void BM_EncodedScript_Decode1MB(benchmark::State& state) {
  std::string script;
  while (script.size() < (size_t(1) << 20)) script += "n = KX_GetImageWidth * 2 ' <width> @ twice\r\n";
  const std::string block = vbs::EncodedScript::Encode(script);
  std::string out;
  for (auto _ : state) {
    if (!vbs::EncodedScript::Decode(block, out, nullptr)) std::abort();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_EncodedScript_Decode1MB)->Unit(benchmark::kMillisecond);

void BM_BareQJSEngine_InvokableLoop(benchmark::State& state) {
  bench::OffscreenApp();
  QJSEngine engine;
  BareObject object;
  QJSEngine::setObjectOwnership(&object, QJSEngine::CppOwnership);
  engine.globalObject().setProperty("o", engine.newQObject(&object));
  const QString text = QString::fromStdString(Loop("o.width()"));
  for (auto _ : state) benchmark::DoNotOptimize(engine.evaluate(text).toInt());
  state.counters["ns_per_call"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareQJSEngine_InvokableLoop)->Unit(benchmark::kMicrosecond);

void BM_Script_UiMemberGetImagePath(benchmark::State& state) {
  bench::OffscreenApp();
  Host h;
  for (auto _ : state) {
    const double loop = h.Seconds(Loop("KX_GetImagePath().length"));
    const double empty = h.Seconds("var s = 0;");
    state.SetIterationTime(loop - empty);
  }
  state.counters["ns_per_call"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_Script_UiMemberGetImagePath)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 1,000,000 additions through the host (thread, binding, memory watch)
// beside the same loop on a bare QJSEngine.
const char kJsAdd[] = "(function () { var s = 0; for (var i = 1; i <= 1000000; i++) { s = s + i; } return s; })()";

void BM_Script_JsAdditions(benchmark::State& state) {
  bench::OffscreenApp();
  Host h;
  for (auto _ : state) {
    const double loop = h.Seconds(kJsAdd);
    const double empty = h.Seconds("var s = 0;");
    state.SetIterationTime(loop - empty);
  }
}
BENCHMARK(BM_Script_JsAdditions)->UseManualTime()->Unit(benchmark::kMillisecond);

// 10,000,000 additions in a function, run as outside the script editor
// (compiled, 0) and as in it (Qt's interpreter keeping every line, 1).
const char kJsAddMany[] =
    "(function () { var s = 0; for (var i = 1; i <= 10000000; i++) { s = s + i; } return s; })()";

void BM_Script_JsAdditionsCompiledOrInTheEditor(benchmark::State& state) {
  bench::OffscreenApp();
  Host h(state.range(0) != 0);
  for (auto _ : state) {
    const double loop = h.Seconds(kJsAddMany);
    const double empty = h.Seconds("var s = 0;");
    state.SetIterationTime(loop - empty);
  }
}
BENCHMARK(BM_Script_JsAdditionsCompiledOrInTheEditor)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareQJSEngine_JsAdditions(benchmark::State& state) {
  bench::OffscreenApp();
  QJSEngine engine;
  for (auto _ : state) benchmark::DoNotOptimize(engine.evaluate(QString::fromLatin1(kJsAdd)).toNumber());
}
BENCHMARK(BM_BareQJSEngine_JsAdditions)->Unit(benchmark::kMillisecond);

// A script dialog's OK: from the button's click to the script's next
// member call after KX_ShowDialog returned, over 50 waits.
void BM_ScriptDialog_OkReachesTheScript(benchmark::State& state) {
  bench::OffscreenApp();
  Host h;
  h.script.m_Dialogs.SetViewFactory(CDynScript::Factory());
  using Clock = std::chrono::steady_clock;
  Clock::time_point clicked;
  double worst = 0, sum = 0;
  int waits = 0;
  h.script.env.currentFolder = [&] {
    if (clicked != Clock::time_point()) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - clicked).count();
      worst = std::max(worst, ms);
      sum += ms;
      ++waits;
      clicked = {};
    }
    return std::string("/pictures");
  };
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    ScriptDialogRecord* d = h.script.m_Dialogs.FindDialog("D");
    auto* w = d && d->running ? dynamic_cast<CDynScript*>(d->window.get()) : nullptr;
    if (!w || !w->isVisible() || clicked != Clock::time_point()) return;
    clicked = Clock::now();
    static_cast<QPushButton*>(w->Control(0))->click();
  });
  user.start(1);
  for (auto _ : state) {
    h.script.Create("JScript");
    if (!h.script.Run("KX_AddDialog('D', 80, 40); KX_AddControl('D', 'OK', 'BUTTON', 6, 6, 50, 14);"
                      "for (var i = 0; i < 50; i++) { KX_ShowDialog('D'); KX_GetImagePath(); }"
                      "KX_CloseDialog('D');",
                      nullptr))
      std::abort();
  }
  state.counters["mean_ms"] = waits ? sum / waits : 0;
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_ScriptDialog_OkReachesTheScript)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string BigJpeg() {
  static const std::string path = [] {
    const std::string p = QDir::tempPath().toStdString() + "/kalvero-bench-24mp.jpg";
    bench::Picture24().SaveFile(p.c_str(), 0, 90);
    return p;
  }();
  return path;
}

void BM_Script_LoadSave24MP(benchmark::State& state) {
  bench::OffscreenApp();
  const std::string in = BigJpeg();
  const std::string out = QDir::tempPath().toStdString() + "/kalvero-bench-script-out.jpg";
  Host h;
  for (auto _ : state) {
    const double run = h.Seconds("KX_LoadImage('" + in + "'); KX_SaveImage('" + out + "', 90);");
    const double empty = h.Seconds("var s = 0;");
    state.SetIterationTime(run - empty);
  }
}
BENCHMARK(BM_Script_LoadSave24MP)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Dib_LoadSave24MP(benchmark::State& state) {
  const std::string in = BigJpeg();
  const std::string out = QDir::tempPath().toStdString() + "/kalvero-bench-dib-out.jpg";
  for (auto _ : state) {
    CDib dib;
    dib.LoadFile(in.c_str());
    dib.SaveFile(out.c_str(), 0, 90);
  }
}
BENCHMARK(BM_Dib_LoadSave24MP)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same on a fresh thread each time, as a script runs: what the thread
// alone costs.
void BM_Dib_LoadSave24MP_FreshThread(benchmark::State& state) {
  const std::string in = BigJpeg();
  const std::string out = QDir::tempPath().toStdString() + "/kalvero-bench-thread-out.jpg";
  for (auto _ : state) {
    std::thread worker([&] {
      CDib dib;
      dib.LoadFile(in.c_str());
      dib.SaveFile(out.c_str(), 0, 90);
    });
    worker.join();
  }
}
BENCHMARK(BM_Dib_LoadSave24MP_FreshThread)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

#include "automation_Script_bench.moc"
