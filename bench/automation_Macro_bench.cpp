// A five-step macro (gamma, contrast, saturation, sharpening, resize to
// half) on a 24-megapixel picture, beside the same five operations called
// directly; the macro copies the picture once and parses its lines.
#include <benchmark/benchmark.h>

#include <fstream>

#include "bench/BenchImages.h"
#include "editor/automation/RunMacro.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/view/ColorMatrix.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/HSVWork.h"

namespace {
const char kMacro[] =
    "0 Gamma-correction 1.20 0\n"
    "1 Contrast linear 1.10\n"
    "5 Saturation 120\n"
    "8 Softening/Sharpening Brightness 20\n"
    "11 Resizing 3000 0\n";

std::string MacroFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/kalvero_bench_macro.kxm";
    std::ofstream(p) << kMacro;
    return p;
  }();
  return path;
}

void BM_MacroFiveSteps(benchmark::State& state) {
  CDib& pic = bench::Picture24();
  CProgramSettings settings;
  StepEnv env;
  env.settings = &settings;
  for (auto _ : state) {
    std::unique_ptr<CDib> out = RunMacroFile(pic, MacroFile(), "", env, nullptr);
    benchmark::DoNotOptimize(out.get());
  }
}

void BM_DirectFiveSteps(benchmark::State& state) {
  CDib& pic = bench::Picture24();
  for (auto _ : state) {
    CDib24Work ops;
    std::unique_ptr<CDib> a = ops.Gamma(pic, 1.2, nullptr);
    std::unique_ptr<CDib> b = ops.LinContrast(*a, 1.1, nullptr);
    CColorMatrixWork cm;
    std::unique_ptr<CDib> c = cm.Saturation(*b, 1.2f, nullptr);
    CHSVWork hsv;
    std::unique_ptr<CDib> d = hsv.UnsharpMask(*c, 84, nullptr);
    std::unique_ptr<CDib> e = ops.HQScale(*d, 3000, 2000, 0);
    benchmark::DoNotOptimize(e.get());
  }
}
}  // namespace

BENCHMARK(BM_MacroFiveSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectFiveSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
