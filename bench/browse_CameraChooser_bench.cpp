// The camera import's picture chooser over libgphoto2's "Directory Browse"
// camera on a folder of 200 copies of an 8 MB 12-megapixel JPEG without an
// EXIF thumbnail (so every preview is the picture fetched and decoded
// reduced), run through the real command (CWiaImport::Run on the offscreen
// platform) with the camera chosen and the erase question answered No:
// - chooser_ms: from the erase question's answer until the chooser is on
//   the screen (shown and exposed);
// - visible_ms: until the previews of every row in view are shown;
// - all_ms: until all 200 previews are shown;
// - stall_ms: the longest time the event loop did not answer while the
//   previews filled in (a zero timer's gaps).
// The files are warm (the page cache holds them, as after a first look).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <set>

#include "bench/CameraBenchFolder.h"
#include "bench/OffscreenApp.h"
#include "editor/browse/ui/PictureChooser.h"
#include "editor/browse/ui/WiaImport.h"
#include "editor/shell/ui/SelectItem.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

class Answer : public plat::Prompter {
 public:
  int Ask(const plat::MessageRequest&) override {
    clock.start();  // the erase question: the chooser's time starts at its answer
    return plat::IDNO;
  }
  QElapsedTimer clock;
};

void CameraChooser(benchmark::State& state) {
  bench::OffscreenApp();
  const std::string card = bench::CameraFolder();
  if (card.empty()) {
    state.SkipWithError("convert-im6.q16 missing");
    return;
  }
  static QTemporaryDir temp;
  const std::string out = temp.path().toStdString() + "/out";
  fs::create_directories(out);
  bench::CameraSettings settings("disk:" + card);
  Answer prompter;
  double chooser = 0, visible = 0, all = 0, stall = 0;
  for (auto _ : state) {
    CWiaImport::Env env;
    env.settings = &settings;
    env.prompter = &prompter;
    env.detect = [] { return std::vector<CCameraId>(); };
    env.runSelect = [](CSelectItem& dialog) {
      dialog.show();
      dialog.List()->setCurrentRow(0);
      dialog.accept();
      return dialog.result();
    };
    env.runChooser = [&](CPictureChooser& dialog) {
      std::vector<int> shown;
      QEventLoop loop;
      QObject::connect(&dialog, &CPictureChooser::previewShown, &loop, [&](int row) {
        shown.push_back(row);
        loop.quit();
      });
      dialog.show();
      while (!dialog.windowHandle() || !dialog.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      chooser += double(prompter.clock.nsecsElapsed()) / 1e6;
      const std::vector<int> rows = dialog.RowsInView();
      std::set<int> waiting(rows.begin(), rows.end()), arrived;
      // A zero timer runs whenever the event loop is free.
      QElapsedTimer gap;
      gap.start();
      double longest = 0;
      QTimer tick;
      QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
      });
      tick.start(0);
      bool seen = false;
      QTimer stuck;  // previews that stop coming end the run
      stuck.setSingleShot(true);
      QObject::connect(&stuck, &QTimer::timeout, &loop, [&] {
        state.SkipWithError("previews stopped coming");
        arrived.clear();
        loop.exit(1);
      });
      for (size_t next = 0; int(arrived.size()) < dialog.List()->count();) {
        if (next >= shown.size()) {
          stuck.start(120000);
          if (loop.exec() != 0) break;
        }
        for (; next < shown.size(); ++next) {
          arrived.insert(shown[next]);
          waiting.erase(shown[next]);
        }
        if (!seen && waiting.empty()) {
          seen = true;
          visible += double(prompter.clock.nsecsElapsed()) / 1e6;
        }
      }
      all += double(prompter.clock.nsecsElapsed()) / 1e6;
      stall = std::max(stall, longest);
      dialog.reject();
      return dialog.result();
    };
    CWiaImport::Run(env, nullptr, out, nullptr);
  }
  const double n = double(state.iterations());
  state.counters["chooser_ms"] = chooser / n;
  state.counters["visible_ms"] = visible / n;
  state.counters["all_ms"] = all / n;
  state.counters["stall_ms"] = stall;
}
BENCHMARK(CameraChooser)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
