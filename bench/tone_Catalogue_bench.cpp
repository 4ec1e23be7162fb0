// The adjustment catalogue:
// - one preview update (compose in fit mode with the tool's render) of a
//   1000 x 1000 preview for each tool;
// - each worker on 24 megapixels (dialog answered at once) beside its
//   engine called directly.
#include <benchmark/benchmark.h>

#include "editor/tools_tone/Vignette.h"
#include "editor/tools_tone/ColorAdjust.h"
#include "editor/tools_tone/Contrast.h"
#include "editor/tools_tone/DeNoise.h"
#include "editor/tools_tone/GrayScale.h"
#include "editor/tools_tone/HueRotation.h"
#include "editor/tools_tone/PreviewModel.h"
#include "editor/tools_tone/SatuSpec.h"
#include "editor/tools_tone/Saturation.h"
#include "editor/tools_tone/Sharp.h"
#include "editor/tools_tone/SmartSharp.h"
#include "editor/view/ToolWorker.h"

namespace {

void Fill(CDib& dib, int w, int h) {
  dib.Create(w, h, 24);
  uint8_t* p = dib.Adr();
  const size_t n = size_t(dib.BPL()) * size_t(h);
  uint32_t s = 12345;
  for (size_t i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    // Smooth areas with some noise, so the detail tools see edges and flats.
    p[i] = uint8_t(((i / 3) % 997 < 500 ? 60 : 190) + (s >> 28));
  }
}

template <class V>
void Preview(benchmark::State& state, const CToolDecl<V>& decl, V values) {
  CDib doc;
  Fill(doc, 4000, 4000);
  CPreviewModel model;
  if (!model.Attach(&doc, 1004, 1004)) {
    state.SkipWithError("attach");
    return;
  }
  CDib24Work ops;
  const CPreviewModel::RenderFn render = [&](CDib& src) { return decl.Run(ops, src, values); };
  for (auto _ : state) {
    CPreviewModel::Picture pic;
    benchmark::DoNotOptimize(model.Compose(render, pic));
  }
}

template <class V>
void Worker(benchmark::State& state, const CToolDecl<V>& decl, V values) {
  CImageDocument doc(1);
  Fill(doc.m_Image, 6000, 4000);
  ToolWorkerEnv env;
  const ToolWorkerRow<V> row{decl, [values](V& v) {
                               v = values;
                               return 1;
                             }};
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunToolWorker(doc, row, env));
    doc.m_Undo.Clear();
  }
}

template <class V>
void Direct(benchmark::State& state, const CToolDecl<V>& decl, V values) {
  CDib doc;
  Fill(doc, 6000, 4000);
  CDib24Work ops;
  for (auto _ : state) benchmark::DoNotOptimize(decl.Run(ops, doc, values));
}

#define CATALOGUE(Name, decl, ...)                                                                           \
  void BM_Preview_##Name(benchmark::State& s) { Preview(s, decl, __VA_ARGS__); }                             \
  BENCHMARK(BM_Preview_##Name)->Unit(benchmark::kMillisecond)->UseRealTime();                               \
  void BM_Worker24MP_##Name(benchmark::State& s) { Worker(s, decl, __VA_ARGS__); }                           \
  BENCHMARK(BM_Worker24MP_##Name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);             \
  void BM_Direct24MP_##Name(benchmark::State& s) { Direct(s, decl, __VA_ARGS__); }                           \
  BENCHMARK(BM_Direct24MP_##Name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

CATALOGUE(Contrast, kContrast, ContrastValues{150, -1, -1, 0})
CATALOGUE(ContrastLocal, kContrast, ContrastValues{100, 40, 40, 4})
CATALOGUE(Saturation, kSaturation, SaturationValues{180})
CATALOGUE(ColorShift, kHueRotation, HueRotationValues{60})
CATALOGUE(ColorAdjust, kColorAdjust, ColorAdjustValues{150, 128, 100, 0})
CATALOGUE(BlackWhite, kGrayScale, GrayScaleValues{})
CATALOGUE(Spectral, kSatuSpec, SatuSpecValues{200, 180, 60})
CATALOGUE(Sharpen, kSharp, SharpValues{300, 1})
CATALOGUE(SmartSharp, kSmartSharp, SmartSharpValues{120, 4})
CATALOGUE(DeNoise, kDeNoise, DeNoiseValues{60})
CATALOGUE(Vignette, kVignette, VignetteValues{400, 200})

}  // namespace

BENCHMARK_MAIN();
