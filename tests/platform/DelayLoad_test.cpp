// Calls through the delay-loaded stubs of libavutil (linked by stubs only,
// tests/CMakeLists.txt): the library is mapped at the first call, not at
// the start, and every kind of argument arrives, vector registers and the
// variadic register count included.
#define __STDC_CONSTANT_MACROS
extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
#include <libavutil/rational.h>
}

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {
bool Mapped(const char* name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

std::string logged;
void Capture(void*, int, const char* format, va_list args) {
  char text[256];
  std::vsnprintf(text, sizeof text, format, args);
  logged += text;
}
}  // namespace

TEST(DelayLoad, TheLibraryIsMappedAtTheFirstCallAndEveryArgumentArrives) {
#if KALVERO_DELAY_LOADED
  ASSERT_FALSE(Mapped("libavutil")) << "mapped before its first call";
#endif
  // Two threads make the first calls at once: both get the real function.
  std::vector<std::thread> callers;
  std::vector<int64_t> gcds(2);
  for (int i = 0; i < 2; ++i) callers.emplace_back([&gcds, i] { gcds[size_t(i)] = av_gcd(84, 36 + i * 12); });
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(gcds[0], 12);
  EXPECT_EQ(gcds[1], 12);
  EXPECT_TRUE(Mapped("libavutil"));

  // A double in, a structure of two ints back.
  const AVRational half = av_d2q(0.75, 100);
  EXPECT_EQ(half.num, 3);
  EXPECT_EQ(half.den, 4);
  // Six integer arguments and more: av_rescale_rnd has four, av_compare_ts four.
  EXPECT_EQ(av_rescale_rnd(10, 3, 4, AV_ROUND_UP), 8);
  EXPECT_EQ(av_compare_ts(1, AVRational{1, 2}, 2, AVRational{1, 4}), 0);
  // A variadic call with vector arguments: the register count must arrive.
  av_log_set_callback(Capture);
  av_log(nullptr, AV_LOG_ERROR, "%d %.2f %s %.1f", 7, 2.5, "x", -1.0);
  av_log_set_callback(av_log_default_callback);
  EXPECT_EQ(logged, "7 2.50 x -1.0");
  EXPECT_STRNE(av_version_info(), "");
}
