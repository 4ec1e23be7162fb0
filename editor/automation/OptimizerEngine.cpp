#include "editor/automation/OptimizerEngine.h"

#include <cstddef>

COptimizerEngine::COptimizerEngine() { Reset(); }
COptimizerEngine::~COptimizerEngine() = default;

void COptimizerEngine::Reset() {
  for (auto& c : curve_)
    for (int i = 0; i < 256; ++i) c[i] = uint8_t(i);
}

void COptimizerEngine::Analyse(const uint8_t*, int, int, int) {}

void COptimizerEngine::Compute() {}

void COptimizerEngine::Apply(uint8_t* bits, int bytesPerRow, int width, int height) const {
  if (!bits || width <= 0 || height <= 0 || bytesPerRow < width * 3) return;
  for (int y = 0; y < height; ++y) {
    uint8_t* p = bits + std::size_t(y) * std::size_t(bytesPerRow);
    for (int x = 0; x < width; ++x, p += 3)
      for (int c = 0; c < 3; ++c) p[c] = curve_[c][p[c]];
  }
}
