// The slide-show ISO image of a tree of photographs through the pseudo
// drive, as "Create CD" writes it. Run by showiso_compare.sh:
//   browse_ShowIso_bench --tree=DIR --iso=FILE --program=DIR
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/browse/CDWriter.h"
#include "editor/browse/ShowBundle.h"

namespace {

// Times the recording of one slide-show image. The command line supplies the tree, the output file
// and the program folder, and main stores them before the benchmark runs. The tree is listed and
// bundled once, outside the timed loop, so an iteration covers only a new writer's Prepare and
// Record.
std::string g_Tree, g_Iso, g_Program;

void ListTree(const std::string& dir, std::vector<std::string>& out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    // Skips "." and "..", without which the recursion would not end, and hidden entries with them.
    if (e->d_name[0] == '.') continue;
    const std::string path = dir + "/" + e->d_name;
    if (e->d_type == DT_DIR) ListTree(path, out);
    else out.push_back(path);
  }
  closedir(d);
}

void BM_ShowIso(benchmark::State& state) {
  std::vector<std::string> slides;
  ListTree(g_Tree, slides);
  // readdir promises no order; sorting gives the same slide sequence on each run over the same
  // tree.
  std::sort(slides.begin(), slides.end());
  CShowBundle bundle;
  if (slides.empty() || !bundle.Make({slides, "Show", 4, 0, g_Program})) {
    state.SkipWithError("no tree (--tree) or no viewer (--program)");
    return;
  }
  for (auto _ : state) {
    CCDWriter::Ui ui;
    ui.chooseImageFile = [] { return g_Iso; };
    CCDWriter writer(ui, false);
    std::string error;
    if (!writer.Prepare(bundle.Bytes()) || !writer.Record(bundle, &error)) {
      state.SkipWithError(("recording failed: " + error).c_str());
      return;
    }
  }
  state.counters["files"] = static_cast<double>(slides.size());
}
// One iteration writes the image once per repetition.
BENCHMARK(BM_ShowIso)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--tree=", 7) == 0) g_Tree = argv[i] + 7;
    if (std::strncmp(argv[i], "--iso=", 6) == 0) g_Iso = argv[i] + 6;
    if (std::strncmp(argv[i], "--program=", 10) == 0) g_Program = argv[i] + 10;
  }
  // Initialize leaves options it doesn't know in argv, so the three path options pass through it
  // unharmed.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
