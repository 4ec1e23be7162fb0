// A long text's compile holds its syntax tree and the tokens of the global
// statement being read only, so its peak is about the tree it keeps.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "editor/automation/vbscript/Interpreter.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator interface (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The bytes the heap hands out now (not what it keeps for reuse).
size_t LiveBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

TEST(VbsCompileMemory, ALongTextPeaksAtTheTreeItKeeps) {
  const struct {
    const char* name;
    std::string (*line)(int);
  } shapes[] = {
      {"sums", [](int i) { return "s = s + i * 2 - " + std::to_string(i) + "\n"; }},
      {"calls", [](int i) { return "x" + std::to_string(i % 1000) + " = Array(" + std::to_string(i) + ", \"n\")\n"; }},
  };
  for (const auto& shape : shapes) {
    std::string text = "' two megabytes\n";
    for (int i = 0; text.size() < (2u << 20); ++i) text += shape.line(i);
    vbs::Interpreter in;
    const size_t before = LiveBytes();
    // The peak is sampled: the tokens the compile holds live from its start
    // to its end, so a sample near the end sees them with nearly the tree.
    std::atomic<bool> done{false};
    size_t peak = before;
    std::thread sampler([&] {
      while (!done.load()) {
        peak = std::max(peak, LiveBytes());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    const bool compiled = in.Compile(text);
    done.store(true);
    sampler.join();
    ASSERT_TRUE(compiled) << shape.name;
    const double kept = double(LiveBytes() - before);
    EXPECT_LT(double(peak - before), 1.2 * kept) << shape.name;
  }
}

}  // namespace
