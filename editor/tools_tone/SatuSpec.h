#pragma once
// Spectral saturation: the saturation of the hues in a band (centre and
// width in degrees, wrapping through 0) times saturation / 100.
#include <memory>

#include "editor/shell/ToolParams.h"

struct SatuSpecValues {
  int saturation = 100;  // 0..400
  int centre = 180;      // 0..360
  int width = 15;        // 0..360
};

extern const CToolDecl<SatuSpecValues> kSatuSpec;

// low = centre - width / 2 (+ 360 below 0), high = centre + width / 2
// (- 360 above 360).
void SatuSpecBand(const SatuSpecValues& values, int& low, int& high);
std::unique_ptr<CDib> ApplySatuSpec(CDib24Work& ops, CDib& src, const SatuSpecValues& values);
// The hue strip of a control of width x height with the band drawn on it
// in black and a sunken edge; null on failure.
std::unique_ptr<CDib> PaintHueStrip(int width, int height, int low, int high);
