// Opening the settings dialog (all four pages built and laid out) and
// listing the installed font families in the flat combo box.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "editor/shell/ui/FlatComboBox.h"
#include "editor/shell/ui/OptionsDlg.h"
#include "tests/support/ServiceFakes.h"
#include "bench/OffscreenApp.h"

namespace {

// Times two pieces of the settings interface on the offscreen application: opening the options
// dialog and filling the font list. Both call App() first because widgets need a QApplication. The
// dialog is built, shown and destroyed in each iteration, while the combo box is created once and
// refilled.
QApplication& App() { return bench::OffscreenApp(); }

void BM_OpenOptionsDlg(benchmark::State& state) {
  App();
  QTemporaryDir dir;
  testenv::RecordingStore store;
  CProgramSettings settings;
  CPathFavorites favorites;
  const CAppFolders folders("/nonexistent", dir.path().toStdString());
  // The context holds mostly addresses, so the objects declared above must outlive every dialog
  // made from it.
  COptionsContext ctx;
  ctx.services.settings = &store;
  ctx.settings = &settings;
  ctx.favorites = &favorites;
  ctx.folders = &folders;
  ctx.currentFolder = dir.path().toStdString();
  for (auto _ : state) {
    COptionsDlg dlg(ctx);
    dlg.show();
    // Handles the events queued by show(), so that their work counts towards the opening time.
    QApplication::processEvents();
    benchmark::DoNotOptimize(dlg.Tabs());
  }
}
BENCHMARK(BM_OpenOptionsDlg)->Unit(benchmark::kMillisecond);

void BM_FillFontNames(benchmark::State& state) {
  App();
  CFlatComboBox combo;
  combo.faceName = QStringLiteral("DejaVu Sans");
  for (auto _ : state) {
    combo.FillFontNames();
    benchmark::DoNotOptimize(combo.count());
  }
  state.counters["fonts"] = combo.count();
}
BENCHMARK(BM_FillFontNames)->Unit(benchmark::kMillisecond);

}  // namespace
