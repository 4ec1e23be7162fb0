// The file-list pane's thumbnails on a large folder (Qt offscreen):
// - FirstPaintEmptyCache: from showing the folder to the paint in which
//   every visible cell has its thumbnail, the cache empty;
// - FirstPaintFromCache: the same after a restart (a new pane and cache on
//   the files the first one wrote);
// - IdleWithBrokenFiles: CPU used over 10 s of idling while 50 files that
//   cannot be read are visible (counter: percent of one core).
// --folder=DIR names the folder of pictures (bench/thumbs_folder_compare.sh
// makes 1,000 of them); without it the first two are skipped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <memory>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbThread.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ThumbCellDelegate.h"
#include "bench/OffscreenApp.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/WindowBroadcast.h"

namespace {

std::string g_Folder;

QApplication& App() { return bench::OffscreenApp(); }

// One temporary folder for the run.
const std::string& Temp() {
  static QTemporaryDir dir;
  static const std::string path = dir.path().toStdString();
  return path;
}

double CpuSeconds() {
  struct rusage ru;
  ::getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// A pane of 1,100 x 900 pixels (a main window's file list on a 1600 x 900
// screen holds about as many cells) over folder, with its cache at base.
struct PaneOn {
  CProgramSettings settings;
  std::string folder;
  std::unique_ptr<CComputerList> pane;
  PaneOn(std::string dir, const std::string& base) : folder(std::move(dir)) {
    App();
    settings.ThumbLoad = 0;
    CComputerList::Env env;
    env.settings = &settings;
    env.thumbBase = base;
    env.currentFolder = [this] { return folder; };
    pane = std::make_unique<CComputerList>();
    pane->Attach(env);
    pane->resize(1100, 900);
    pane->show();
    pane->Refresh();
  }
  std::vector<std::string> Visible() {
    std::vector<std::string> out;
    for (int i = 0; i < pane->View().Count(); ++i)
      if (pane->List()->visualRect(pane->List()->model()->index(i, 0)).intersects(pane->List()->viewport()->rect()))
        out.push_back(pane->View().Path(i));
    return out;
  }
  bool AllCached(const std::vector<std::string>& files) {
    for (const auto& f : files)
      if (!pane->Cache()->Has(f.c_str())) return false;
    return true;
  }
};

// Notes the arrival of "KX_NEWTHUMBS" at the pane.
struct NewThumbsSeen : QObject {
  bool seen = false;
  bool eventFilter(QObject*, QEvent* e) override {
    static const QEvent::Type newThumbs = WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs);
    if (e->type() == newThumbs) seen = true;
    return false;
  }
};

// Shows the folder and waits for the paint with every visible thumbnail; the
// seconds taken and the visible cells.
double FirstPaint(const std::string& base, int& cells, int& requests) {
  QElapsedTimer t;
  t.start();
  PaneOn p(g_Folder, base);
  p.pane->List()->viewport()->repaint();
  const std::vector<std::string> visible = p.Visible();
  // Idle until the worker's notifications, as the program is.
  NewThumbsSeen seen;
  p.pane->installEventFilter(&seen);
  while (!p.AllCached(visible) && t.elapsed() < 60000) {
    seen.seen = false;
    while (!seen.seen && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  p.pane->List()->viewport()->repaint();
  const double s = double(t.nsecsElapsed()) / 1e9;
  cells = int(visible.size());
  requests = p.pane->Cache()->Requests();
  return s;
}

void BM_FirstPaintEmptyCache(benchmark::State& state) {
  if (g_Folder.empty()) return state.SkipWithError("no --folder");
  int cells = 0, requests = 0, run = 0;
  for (auto _ : state) {
    const std::string base = Temp() + "/empty" + std::to_string(run++) + "/KXThumb";
    state.SetIterationTime(FirstPaint(base, cells, requests));
  }
  state.counters["cells"] = cells;
}
BENCHMARK(BM_FirstPaintEmptyCache)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_FirstPaintFromCache(benchmark::State& state) {
  if (g_Folder.empty()) return state.SkipWithError("no --folder");
  const std::string base = Temp() + "/restart/KXThumb";
  int cells = 0, requests = 0;
  FirstPaint(base, cells, requests);  // the first run fills the cache
  for (auto _ : state) state.SetIterationTime(FirstPaint(base, cells, requests));
  state.counters["cells"] = cells;
  state.counters["requests"] = requests;  // 0: every visible cell a hit
}
BENCHMARK(BM_FirstPaintFromCache)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_IdleWithBrokenFiles(benchmark::State& state) {
  const std::string dir = Temp() + "/broken";
  QDir().mkpath(QString::fromStdString(dir));
  for (int i = 0; i < 50; ++i) {
    QFile f(QString::fromStdString(dir) + QStringLiteral("/b%1.jpg").arg(i, 2, 10, QChar('0')));
    if (f.open(QIODevice::WriteOnly)) f.write("\xFF\xD8\xFF\xE0 not a picture");
  }
  PaneOn p(dir, Temp() + "/idle/KXThumb");
  p.pane->resize(1500, 1300);
  for (int i = 0; i < 3; ++i) {
    p.pane->List()->viewport()->repaint();
    CThumbThread::Stop();
    QApplication::processEvents();
  }
  double percent = 0;
  for (auto _ : state) {
    const int before = p.pane->Cache()->Requests();
    const double cpu0 = CpuSeconds();
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    percent = 100 * (CpuSeconds() - cpu0) / (double(t.nsecsElapsed()) / 1e9);
    state.counters["requests"] = p.pane->Cache()->Requests() - before;
  }
  state.counters["visible"] = double(p.Visible().size());
  state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_IdleWithBrokenFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--folder=", 9) == 0)
      g_Folder = argv[i] + 9;
    else
      rest.push_back(argv[i]);
  }
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
