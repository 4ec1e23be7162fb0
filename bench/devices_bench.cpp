// Device helpers: a scan from SANE's test backend against scanimage doing
// the same scan, and one 1280 x 720 camera frame made into an image (a
// frame at 30 fps leaves 33 ms).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/ui/TwainScan.h"
#include "imagelib/ui/VWCapture.h"

// Times scanning and camera frame conversion without hardware. Both scan benchmarks first write
// one shared SANE configuration and export its folder in the environment, so the in-process scan
// and the spawned scanimage meet the same test device. The frame benchmark skips capture and hands
// a made-up buffer straight to the conversion.
extern char** environ;

namespace {

// Runs its body once per process and must come before the first SANE call, since SANE takes its
// folder from SANE_CONFIG_DIR. Listing only "test" in dll.conf keeps other backends from being
// loaded and probed.
void SaneConfig() {
  static bool made = false;
  if (made) return;
  const char* tmp = std::getenv("TMPDIR");
  static const std::string dir = std::string(tmp ? tmp : "/tmp") + "/kalvero-bench-sane";
  mkdir(dir.c_str(), 0700);
  std::FILE* f = std::fopen((dir + "/dll.conf").c_str(), "w");
  std::fputs("test\n", f);
  std::fclose(f);
  f = std::fopen((dir + "/test.conf").c_str(), "w");
  std::fputs("mode Color\ndepth 8\nresolution 300\ntest-picture \"Color pattern\"\n", f);
  std::fclose(f);
  setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
  made = true;
}

void BM_ScanTestBackend(benchmark::State& state) {
  SaneConfig();
  for (auto _ : state) {
    CTwainScan scan;
    scan.SetChooser([](plat::HWnd, const std::vector<std::string>&) { return 0; });
    if (!scan.Open(nullptr, "Kalvero")) state.SkipWithError("no test backend");
    std::unique_ptr<CDib> img = scan.TransferPic();
    benchmark::DoNotOptimize(img.get());
  }
}
BENCHMARK(BM_ScanTestBackend)->Unit(benchmark::kMillisecond);

void BM_Scanimage(benchmark::State& state) {
  SaneConfig();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child's standard output is discarded, so no disk or pipe write for the picture enters the
  // timing.
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  char a0[] = "scanimage", a1[] = "-d", a2[] = "test", a3[] = "--format=pnm";
  char* argv[] = {a0, a1, a2, a3, nullptr};
  for (auto _ : state) {
    pid_t pid;
    int status = 0;
    // Waiting inside the loop makes an iteration last until the child ends; a nonzero status
    // covers both an error exit and a signal.
    if (posix_spawnp(&pid, "scanimage", &fa, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0 ||
        status != 0)
      state.SkipWithError("scanimage failed");
  }
  posix_spawn_file_actions_destroy(&fa);
}
BENCHMARK(BM_Scanimage)->Unit(benchmark::kMillisecond);

// Refuses to open, map or wait but lets Close and Unmap succeed, so a capture object can exist
// without a camera.
class CNoDevice : public IVideoDevice {
 public:
  int Open(const std::string&) override { return -1; }
  int Close(int) override { return 0; }
  int Ioctl(int, unsigned long, void*) override { return -1; }
  void* Map(int, size_t, int64_t) override { return nullptr; }
  int Unmap(void*, size_t) override { return 0; }
  int Wait(int, int) override { return -1; }
};

void BM_FrameToDib1280x720(benchmark::State& state) {
  CVWCapture cap(std::make_shared<CNoDevice>());
  cap.m_Format.width = 1280;
  cap.m_Format.height = 720;
  cap.m_Format.bitCount = 24;
  // Three bytes per pixel give 3840 per row, already a multiple of four, and 2,764,800 for the
  // frame.
  cap.m_Stride = 1280 * 3;
  std::vector<uint8_t> frame(size_t(cap.m_Stride) * 720);
  // The cast wraps at 256, so byte 37 (259) becomes 3.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 7);
  for (auto _ : state) {
    CDib* d = cap.MakeFrame(frame.data(), frame.size());
    benchmark::DoNotOptimize(d);
    // The caller owns the returned image; its release is timed too.
    delete d;
  }
}
BENCHMARK(BM_FrameToDib1280x720)->Unit(benchmark::kMicrosecond);

}  // namespace
