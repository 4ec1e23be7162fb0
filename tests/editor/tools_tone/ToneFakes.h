#pragma once
// A clock whose timers run when the test says so, a histogram pane that
// records its feeds, and pictures for the preview and gamma tests.
#include <functional>
#include <vector>

#include "editor/shell/IClock.h"
#include "editor/tools_tone/PreviewModel.h"
#include "tests/editor/view/UndoFixtures.h"

namespace tonefix {

class FakeClock : public IClock {
 public:
  uint32_t TickCount() override { return now; }
  void SingleShot(int ms, std::function<void()> fn) override { timers.push_back({now + uint32_t(ms), std::move(fn)}); }
  // Runs every timer due by now + ms, in the order they were set.
  void Advance(int ms) {
    now += uint32_t(ms);
    std::vector<Timer> due;
    for (auto it = timers.begin(); it != timers.end();)
      if (it->at <= now) {
        due.push_back(std::move(*it));
        it = timers.erase(it);
      } else {
        ++it;
      }
    for (Timer& t : due) t.fn();
  }
  struct Timer {
    uint32_t at;
    std::function<void()> fn;
  };
  uint32_t now = 0;
  std::vector<Timer> timers;
};

class FakeHistogram : public IHistogramFeed {
 public:
  bool Visible() const override { return visible; }
  void SetImage(CDib& image, bool first) override {
    firsts.push_back(first);
    width = image.Width();
  }
  bool visible = true;
  std::vector<bool> firsts;
  int width = 0;
};

// Every byte inverted: an operation whose processed pixels are easy to tell.
inline std::unique_ptr<CDib> Invert(CDib& src) {
  auto out = std::make_unique<CDib>();
  if (!out->Copy(src)) return nullptr;
  undofix::Grid g = undofix::FromDib(*out);
  for (uint8_t& b : g.px) b = uint8_t(255 - b);
  undofix::ToDib(g, *out);
  return out;
}

// A picture whose every pixel differs from its inversion (no byte 127/128).
inline undofix::Grid Picture(int w, int h, uint32_t seed) {
  undofix::Grid g = undofix::Noise(w, h, seed);
  for (uint8_t& b : g.px) b = uint8_t(b & 0x7F);
  return g;
}

}  // namespace tonefix
