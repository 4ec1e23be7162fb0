// The enable and check state of every command: the rules alone over one
// context, and the main frame's whole update (context, rules and the
// QActions of menus and toolbars) on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "editor/app/ui/MainFrame.h"
#include "editor/view/ChildView.h"
#include "editor/view/CommandRegistry.h"
#include "bench/OffscreenApp.h"

namespace {

QApplication& App() { return bench::OffscreenApp(); }

void BM_RulesOfAllCommands(benchmark::State& state) {
  const CCommandRegistry& registry = CCommandRegistry::Program();
  CommandContext c;
  c.image = true;
  c.selectedFiles = 1;
  c.listItems = 12;
  c.singleExifJpeg = [] { return true; };
  c.visible = [](int) { return true; };
  int on = 0;
  for (auto _ : state) {
    for (const CommandRow& row : registry.Rows()) {
      on += CCommandRegistry::Enabled(row, c);
      on += CCommandRegistry::Checked(row, c);
    }
    benchmark::DoNotOptimize(on);
  }
  state.counters["commands"] = double(registry.Rows().size());
}
BENCHMARK(BM_RulesOfAllCommands)->Unit(benchmark::kMicrosecond);

void BM_FrameUpdateCommandUI(benchmark::State& state) {
  App();
  CServices services;
  CProgramSettings settings;
  CMainFrame frame(services, settings);
  frame.Create(CAppFolders(std::string("/nonexistent"), std::string("/tmp")));
  frame.ActiveView()->m_Image.Create(640, 480, 24);
  for (auto _ : state) frame.UpdateCommandUI();
  state.counters["commands"] = double(CCommandRegistry::Program().Rows().size());
}
BENCHMARK(BM_FrameUpdateCommandUI)->Unit(benchmark::kMicrosecond);

}  // namespace
