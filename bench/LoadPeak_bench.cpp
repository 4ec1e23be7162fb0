// Peak memory of loading a 24-megapixel TIFF, and the time and peak memory
// of the hostile files the readers refuse or bound. Peak memory is the
// growth of the resident set (VmHWM after resetting it) during one load.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchImages.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Png.h"
#include "imagelib/core/Tiff.h"
#include "tests/imagelib/core/HostileFiles.h"

namespace {

std::string Folder() {
  const char* t = std::getenv("TMPDIR");
  return t ? t : "/tmp";
}

// A field of /proc/self/status in kB.
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return 0;
}

// Resets the peak resident set to the current one.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

bool Write(const std::string& path, const std::vector<uint8_t>& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

// Runs load once per iteration; reports the peak growth in MB and, given a
// section size, as a multiple of it.
template <class F>
void Measure(benchmark::State& state, double sectionBytes, F load) {
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    load();
    peak = std::max(peak, double(StatusKb("VmHWM:") - before) * 1024.0);
  }
  state.counters["peak_MB"] = peak / 1e6;
  if (sectionBytes > 0) state.counters["peak/section"] = peak / sectionBytes;
}

const std::string& Tiff24() {
  static std::string path = [] {
    std::string p = Folder() + "/kalvero_peak24.tif";
    CTiff().SaveTIF(bench::Picture24(), p.c_str());
    return p;
  }();
  return path;
}

// A w x h RGB TIFF, deflated in strips of 64 rows; row(y, buffer) fills a row.
template <class Row>
void WriteDeflated(const std::string& p, uint32_t w, uint32_t h, Row row) {
  TIFF* t = hostile::CreateDeflatedRgbTiff(p, w, h);
  if (!t) return;
  std::vector<uint8_t> buf(size_t(w) * 3);
  for (uint32_t y = 0; y < h; ++y) {
    row(y, buf.data());
    TIFFWriteScanline(t, buf.data(), y, 0);
  }
  TIFFClose(t);
}

// A smooth 24-megapixel picture deflated: the file's own pages, which
// libtiff maps while it reads, are small beside the section.
const std::string& Tiff24Deflated() {
  static std::string path = [] {
    std::string p = Folder() + "/kalvero_peak24z.tif";
    WriteDeflated(p, bench::kWidth, bench::kHeight, [](uint32_t y, uint8_t* out) {
      for (int x = 0; x < bench::kWidth; ++x) {
        out[3 * x] = uint8_t(x * 200 / bench::kWidth);
        out[3 * x + 1] = uint8_t(y * 255 / bench::kHeight);
        out[3 * x + 2] = uint8_t((x + int(y)) * 255 / (bench::kWidth + bench::kHeight));
      }
    });
    return p;
  }();
  return path;
}

const std::string& TiffBomb() {
  static std::string path = [] {
    std::string p = Folder() + "/kalvero_bomb.tif";
    hostile::WriteTiffBomb(p);
    return p;
  }();
  return path;
}

void BM_Tiff24MPLoadPeak(benchmark::State& state) {
  const std::string& p = Tiff24();
  const double section = double(plat::RowBytes(bench::kWidth, 24)) * bench::kHeight;
  Measure(state, section, [&] { CDib d(CTiff().LoadTIF(p.c_str(), 0)); });
}
BENCHMARK(BM_Tiff24MPLoadPeak)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Tiff24MPDeflatedLoadPeak(benchmark::State& state) {
  const std::string& p = Tiff24Deflated();
  const double section = double(plat::RowBytes(bench::kWidth, 24)) * bench::kHeight;
  Measure(state, section, [&] { CDib d(CTiff().LoadTIF(p.c_str(), 0)); });
}
BENCHMARK(BM_Tiff24MPDeflatedLoadPeak)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HostileTiffDeflateBomb(benchmark::State& state) {
  const std::string& p = TiffBomb();
  Measure(state, 16384.0 * 16384 * 3, [&] { CDib d(CTiff().LoadTIF(p.c_str(), 0)); });
}
BENCHMARK(BM_HostileTiffDeflateBomb)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostileJpegEmptyScans(benchmark::State& state) {
  const std::string p = Folder() + "/kalvero_scans.jpg";
  Write(p, hostile::EmptyScansJpeg(995));
  Measure(state, 0, [&] { CDib d(p.c_str()); });
}
BENCHMARK(BM_HostileJpegEmptyScans)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostileJpegScanWork(benchmark::State& state) {
  const std::string p = Folder() + "/kalvero_scanwork.jpg";
  Write(p, hostile::EmptyScansJpeg(995, 4096, true));
  Measure(state, 0, [&] { CDib d(p.c_str()); });
}
BENCHMARK(BM_HostileJpegScanWork)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostilePngHugeText(benchmark::State& state) {
  CDib small(16, 16, 24);
  const std::string good = Folder() + "/kalvero_small.png";
  CPng().SavePNG(small, good.c_str());
  std::ifstream in(good, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string p = Folder() + "/kalvero_text.png";
  Write(p, hostile::WithHugeText(bytes));
  Measure(state, 0, [&] { CDib d(p.c_str()); });
}
BENCHMARK(BM_HostilePngHugeText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HostileBmpShortFieldHeader(benchmark::State& state) {
  const std::string p = Folder() + "/kalvero_fields.bmp";
  Write(p, hostile::BitFieldBmp(44, 0));
  Measure(state, 0, [&] { CDib d(p.c_str()); });
}
BENCHMARK(BM_HostileBmpShortFieldHeader)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
