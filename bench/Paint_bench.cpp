// Drawing surfaces and the polygon filler on a 4000 x 3000 image, with
// QPainter doing the same fills beside them for comparison.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "imagelib/ops/Obj2D.h"
#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/Paint8.h"

namespace {

constexpr int kW = 4000, kH = 3000;

CPoly2D Star(int points) {
  CPoly2D p;
  for (int i = 0; i < points; ++i) {
    double a = i * 2 * 3.14159265358979 * (points / 2) / points;
    p.AddVec(int(kW / 2 + 1400 * std::cos(a)), int(kH / 2 + 1400 * std::sin(a)));
  }
  return p;
}

void BM_FillPoly24(benchmark::State& st) {
  CDib d(kW, kH, 24);
  CPaint24 p;
  p.Init(d);
  CPoly2D star = Star(int(st.range(0)));
  for (auto _ : st) p.FillPoly(star, plat::Rgb(200, 100, 50));
}
BENCHMARK(BM_FillPoly24)->Arg(5)->Arg(101)->Unit(benchmark::kMillisecond);

void BM_FillPolyQPainter(benchmark::State& st) {
  QImage img(kW, kH, QImage::Format_BGR888);
  CPoly2D star = Star(int(st.range(0)));
  QPolygon poly;
  for (const auto& q : star) poly << QPoint(q.x, q.y);
  QPainterPath path;
  path.addPolygon(poly);
  path.setFillRule(Qt::OddEvenFill);
  for (auto _ : st) {
    QPainter qp(&img);
    qp.fillPath(path, QColor(200, 100, 50));
  }
}
BENCHMARK(BM_FillPolyQPainter)->Arg(5)->Arg(101)->Unit(benchmark::kMillisecond);

void BM_SmoothLines24(benchmark::State& st) {
  CDib d(kW, kH, 24);
  CPaint24 p;
  p.Init(d);
  for (auto _ : st)
    for (int i = 0; i < 100; ++i) p.SmoothLine(10, 10 + i * 29, kW - 10, kH - 10 - i * 29, plat::Rgb(255, 255, 255), 1);
}
BENCHMARK(BM_SmoothLines24)->Unit(benchmark::kMillisecond);

void BM_Box3x3Mask(benchmark::State& st) {
  CDib d;
  d.CreateGray(kW, kH);
  CPaint8 p;
  p.Init(d);
  IMat3 box{{1, 1, 1, 1, 1, 1, 1, 1, 1}};
  p.InitMatrix(box);
  for (auto _ : st) {
    long long s = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) s += p.GetMatrixClipPixel(x, y);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_Box3x3Mask)->Unit(benchmark::kMillisecond);

void BM_ClipDiff(benchmark::State& st) {
  CObj2D obj;
  obj.Add(new CPoly2D(Star(101)));
  CPoly2D cut = Star(7);
  cut.Offset(300, 200);
  for (auto _ : st) {
    CObj2D* r = obj.ClipDiff(cut);
    benchmark::DoNotOptimize(r);
    delete r;
  }
}
BENCHMARK(BM_ClipDiff)->Unit(benchmark::kMicrosecond);

}  // namespace
