// The editing core on a 24-megapixel image: whole-image undo steps beside a
// plain memcpy of the pixels, the colour matrix and the lens correction.
// "--benchmark_filter=Steps40" alone is the run whose peak memory
// bench/compare_editing.sh measures.
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchImages.h"
#include "editor/view/ColorMatrix.h"
#include "editor/tools_tone/LensDistortion.h"
#include "editor/view/ImageUndo.h"

namespace {

const int64_t kPixels = int64_t(bench::kWidth) * bench::kHeight;
const size_t kBytes = size_t(bench::Picture24().BPL()) * size_t(bench::kHeight);

void BM_Memcpy(benchmark::State& state) {
  const CDib& src = bench::Picture24();
  std::vector<uint8_t> dst(kBytes);
  std::memset(dst.data(), 1, kBytes);  // pages touched before timing
  for (auto _ : state) {
    std::memcpy(dst.data(), src.Adr(), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(kBytes) * state.iterations());
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into fresh memory, as a new entry needs.
void BM_MemcpyFresh(benchmark::State& state) {
  const CDib& src = bench::Picture24();
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> dst(new uint8_t[kBytes]);
    std::memcpy(dst.get(), src.Adr(), kBytes);
    benchmark::DoNotOptimize(dst.get());
    state.PauseTiming();
    dst.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(kBytes) * state.iterations());
}
BENCHMARK(BM_MemcpyFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// One whole-image push; the entry is dropped outside the timing.
void BM_PushWhole(benchmark::State& state) {
  CDib& src = bench::Picture24();
  rastel::SetRowThreads(int(state.range(0)));
  CImageUndo undo;
  for (auto _ : state) {
    benchmark::DoNotOptimize(undo.Push(src, nullptr, "step"));
    state.PauseTiming();
    undo.Clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(kBytes) * state.iterations());
  rastel::SetRowThreads(0);
}
KALVERO_BENCH_OP(BM_PushWhole);

// Undo of a whole entry (the saved section becomes the image) and of a
// patch covering all but one column (save the current pixels, copy back);
// the redo that sets the next step up is not timed.
void UndoStep(benchmark::State& state, const plat::Rect* area) {
  CDib image;
  image.Copy(bench::Picture24());
  rastel::SetRowThreads(int(state.range(0)));
  CImageUndo undo;
  undo.Push(image, area, "step");
  for (auto _ : state) {
    benchmark::DoNotOptimize(undo.Undo(image, nullptr));
    state.PauseTiming();
    undo.Redo(image, nullptr);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(kBytes) * state.iterations());
  rastel::SetRowThreads(0);
}

void BM_UndoWhole(benchmark::State& state) { UndoStep(state, nullptr); }
KALVERO_BENCH_OP(BM_UndoWhole);

void BM_UndoPatch(benchmark::State& state) {
  const plat::Rect area{1, 0, bench::kWidth, bench::kHeight};
  UndoStep(state, &area);
}
KALVERO_BENCH_OP(BM_UndoPatch);

// Forty whole steps under the default budget.
void BM_Steps40(benchmark::State& state) {
  CDib& src = bench::Picture24();
  for (auto _ : state) {
    CImageUndo undo;
    for (int i = 0; i < 40; ++i) undo.Push(src, nullptr, "step");
    state.counters["entries"] = undo.UndoCount();
    state.counters["savedMiB"] = double(undo.SavedBytes()) / (1 << 20);
    state.counters["budgetMiB"] = double(undo.Budget()) / (1 << 20);
  }
}
BENCHMARK(BM_Steps40)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Saturation(benchmark::State& state) {
  CDib& src = bench::Picture24();
  CColorMatrixWork w;
  bench::RunOp(state, kPixels, [&] { return w.Saturation(src, 1.6f, nullptr); });
}
KALVERO_BENCH_OP(BM_Saturation);

void BM_LensCorrect(benchmark::State& state) {
  CDib& src = bench::Picture24();
  bench::RunOp(state, kPixels, [&] {
    CLensDistortion lens;
    return lens.Correct(src, 8.6e-4);
  });
}
KALVERO_BENCH_OP(BM_LensCorrect);

}  // namespace
