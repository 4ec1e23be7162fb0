// The selection mask on 24 megapixels: rendering 20 figures with blur 10,
// the merge of a result through the mask, and the area fill of a uniform
// image. bench/mask_compare.sh times vips and ImageMagick on the same work.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "bench/BenchImages.h"
#include "editor/view/MaskEdit.h"

namespace {

void AddFigures(CMaskFigureList& list) {
  std::mt19937 rng(20);
  for (int i = 0; i < 20; ++i) {
    CMaskFigure f;
    const float x = float(rng() % 5000), y = float(rng() % 3000), w = float(200 + rng() % 1000), h = float(200 + rng() % 1000);
    switch (i % 3) {
      case 0:
        f.type = kFigureRectangle | (i % 4 == 3 ? kFigureInverted : 0);
        f.points->AddPoint(x, y);
        f.points->AddPoint(x + w, y + h);
        break;
      case 1:
        f.type = kFigureEllipse;
        f.points->AddPoint(x, y);
        f.points->AddPoint(x + w, y + h);
        f.points->AddPoint(x + w, y);
        f.points->AddPoint(x + w, y);
        break;
      default:
        f.type = kFigurePolygon;
        for (int k = 0; k < 12; ++k)
          f.points->AddPoint(x + w / 2 + float(rng() % 1000) * std::cos(k * 0.5236f) * w / 2000,
                             y + h / 2 + float(rng() % 1000) * std::sin(k * 0.5236f) * h / 2000);
        break;
    }
    list.m_figures.Append(f);
  }
  list.m_nBlur = 10;
}

void BM_MaskRender(benchmark::State& st) {
  CMaskFigureList list;
  list.Init(bench::Picture24());
  AddFigures(list);
  for (auto _ : st)
    if (!list.Render()) st.SkipWithError("render failed");
  st.counters["MP/s"] = benchmark::Counter(24.0 * double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MaskRender)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ApplyMask(benchmark::State& st) {
  CMaskEdit edit;
  edit.Init(bench::Picture24());
  AddFigures(edit.m_list);
  edit.m_list.Render();
  CDib result(bench::Picture24());
  result.FastXOR(bench::Picture24());  // a different "result": black
  for (auto _ : st)
    if (!edit.ApplyMask(bench::Picture24(), result, &edit.m_list.m_mask)) st.SkipWithError("merge failed");
  st.counters["MP/s"] = benchmark::Counter(24.0 * double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ApplyMask)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FillAreaUniform(benchmark::State& st) {
  CDib image(bench::kWidth, bench::kHeight, 24);
  image.Clear(plat::Rgb(90, 120, 200));
  CMaskFigureList list;
  list.Init(image);
  const _HSV v = RGB2HSV(plat::Rgb(90, 120, 200));
  for (auto _ : st) {
    list.m_current.Empty();
    if (!list.FillArea(0, 0, v, v, 0)) st.SkipWithError("fill failed");
  }
  st.counters["runs"] = double(list.m_current.Count() / 2);
}
BENCHMARK(BM_FillAreaUniform)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
