#pragma once
// The automatic optimiser: statistics of a 24-bit bottom-up image, curves
// built from them, the curves applied in place. The curves are the identity
// until the optimiser's own analysis is in.
#include <cstdint>

class COptimizerEngine {
 public:
  COptimizerEngine();
  ~COptimizerEngine();
  void Reset();
  void Analyse(const uint8_t* bits, int bytesPerRow, int width, int height);
  void Compute();
  void Apply(uint8_t* bits, int bytesPerRow, int width, int height) const;

 private:
  uint8_t curve_[3][256];
};
