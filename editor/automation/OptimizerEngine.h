#pragma once
// The automatic optimiser Zt519: statistics of 8-bit RGB pixels, one curve
// per channel built from them, the curves and a hue-dependent colour touch-up
// applied to every pixel. Curve work is in density (255 - value). Integer
// arithmetic throughout except in the curve builder.
#include <cstdint>
#include <memory>

class CDib;

// Pixel layouts of Analyse and Apply: 3 = R,G,B; -3 = B,G,R (the program's
// images); 4 = one skipped byte, then R,G,B; -4 = B,G,R and a fourth byte.
enum : int { kLayoutRGB = 3, kLayoutBGR = -3, kLayoutXRGB = 4, kLayoutBGRX = -4 };

struct OptimizerState {
  // Statistics are 64-bit so that any image size adds up without overflow.
  uint64_t histogram[256];
  uint8_t finalCurve[3][256];  // R, G, B: output value by input value
  uint8_t chromaByGrey[256];
  uint8_t neutralTol[256];
  uint8_t neutralWeight[256];
  uint8_t lum[3][256];  // R, G, B share of the luminance density
  uint8_t saturationByHue[256];
  uint8_t hueShiftByHue[256];
  uint8_t chromaGain[256];
  uint16_t reciprocal[256];
  uint16_t sixthReciprocal[256];
  uint8_t balance[3][256];
  struct Band {
    uint8_t L, m[3];
  } band[3];  // light, middle, dark
  uint64_t bandSum[3][3];
  uint64_t bandCount[3];
  uint64_t total;
};

class COptimizerEngine {
 public:
  struct CurvePoint {
    int x, y;
  };

  COptimizerEngine();
  virtual ~COptimizerEngine();
  COptimizerEngine(const COptimizerEngine&) = delete;
  COptimizerEngine& operator=(const COptimizerEngine&) = delete;

  void Reset();
  // Adds the statistics of width x height pixels (rows stride bytes apart).
  void Analyse(const uint8_t* bits, int stride, int width, int height, int layout);
  void Compute();
  // Corrects the pixels in place, or from src into dst. Rows run in parallel.
  void Apply(uint8_t* bits, int stride, int width, int height, int layout) const;
  void Apply(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height,
             int layout) const;

  // Weakens the final curves towards identity: strength 0 = identity, 255 = unchanged.
  void Weaken(int strength);
  // Midtone curve of shift s (-64..64; positive darkens) into table.
  void MidtoneCurve(int s, uint8_t* table) const;

  int HueIndex(int r, int g, int b) const;
  // Rotates the pixel's hue by shift units (0x10000 = a sixth of the circle);
  // returns the new hue index.
  int RotateHue(int& r, int& g, int& b, int shift) const;

  static void InvertCurve(uint8_t* table);
  static void SmoothCurve(uint8_t* table);
  // Cubic B-spline through 5 or 6 control points (x, y in 0..255) into table.
  static void BuildCurve(const CurvePoint* points, int count, uint8_t* table);

  const OptimizerState& State() const { return *state_; }

 private:
  void ApplyPixel(int& r, int& g, int& b) const;
  void BuildBalance(int channel);

  std::unique_ptr<OptimizerState> state_;
};

// The automatic optimiser's result mixed with the input by strength percent
// (100 = the optimiser alone).
std::unique_ptr<CDib> ApplyZt519(CDib& image, int strength);
