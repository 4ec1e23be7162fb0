// Batch runs over twenty 24-megapixel JPEGs: gamma, resize to 1920 and
// saving at quality 90 beside the same work called directly, and a
// lossless-rotation-only run beside jpegtran -rotate 90 -copy all per file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "bench/BenchImages.h"
#include "editor/automation/BatchRunner.h"
#include "editor/automation/StepTable.h"
#include "editor/browse/ImageCompose.h"
#include "editor/shell/ProgramSettings.h"
#include "imagelib/ops/Dib24Work.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
constexpr int kFiles = 20;

const fs::path& Root() {
  static const fs::path root = fs::temp_directory_path() / "kalvero_batch_bench";
  return root;
}

const std::vector<std::string>& Sources() {
  static const std::vector<std::string> files = [] {
    fs::create_directories(Root() / "src");
    std::vector<std::string> out;
    for (int i = 0; i < kFiles; ++i) {
      const std::string path = (Root() / "src" / ("p" + std::to_string(i) + ".jpg")).string();
      if (!fs::exists(path)) bench::Picture24().SaveFile(path.c_str(), 0, 90);
      out.push_back(path);
    }
    return out;
  }();
  return files;
}

std::string Dest(const char* name) {
  const fs::path d = Root() / name;
  fs::create_directories(d);
  return d.string();
}

struct All : IOverwriteAsker {
  int AskOverwrite(const std::string&, const std::string&) override { return 4; }
};

void RunSteps(benchmark::State& state, std::vector<Step> steps, const char* dest) {
  CProgramSettings settings;
  All all;
  BatchEnv env;
  env.settings = &settings;
  env.steps.settings = &settings;
  env.asker = &all;
  BatchJob job;
  job.files = Sources();
  job.steps = std::move(steps);
  job.destination = Dest(dest);
  job.quality = 90;
  for (auto _ : state)
    if (RunBatch(job, env) != BatchResult::Done) state.SkipWithError("batch failed");
}

void BM_BatchGammaResizeSave(benchmark::State& state) {
  RunSteps(state, {{0, FormatStep(0, {1.2, 0})}, {11, FormatStep(11, {1920, 0})}}, "batch");
}

void BM_DirectGammaResizeSave(benchmark::State& state) {
  CProgramSettings settings;
  const std::string dest = Dest("direct");
  for (auto _ : state)
    for (const std::string& file : Sources()) {
      CDib img;
      img.LoadFile(file.c_str());
      img.Convert(24);
      CDib24Work ops;
      std::unique_ptr<CDib> g = ops.Gamma(img, 1.2, nullptr);
      std::unique_ptr<CDib> s = ScaleWithFilter(*g, 1920, 1920 * img.Lines() / img.Width(), settings.ScaleMode, 0);
      s->SaveFile((dest + "/" + fs::path(file).filename().string()).c_str(), 0, 90);
    }
}

void BM_BatchLosslessRotation(benchmark::State& state) { RunSteps(state, {{13, StepName(13)}}, "rotated"); }

void BM_JpegtranRotation(benchmark::State& state) {
  const std::string dest = Dest("jpegtran");
  for (auto _ : state)
    for (const std::string& file : Sources()) {
      const std::string out = dest + "/" + fs::path(file).filename().string();
      const char* argv[] = {"jpegtran", "-rotate", "90", "-copy", "all", "-outfile", out.c_str(), file.c_str(), nullptr};
      pid_t pid;
      if (posix_spawnp(&pid, "jpegtran", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        state.SkipWithError("no jpegtran");
        return;
      }
      int status = 0;
      waitpid(pid, &status, 0);
    }
}
}  // namespace

BENCHMARK(BM_BatchGammaResizeSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DirectGammaResizeSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_BatchLosslessRotation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_JpegtranRotation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
