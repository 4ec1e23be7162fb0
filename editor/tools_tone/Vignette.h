#pragma once
// Dark corner reduction: value and saturation raised toward the corners by
// the lens law with two coefficients in units of 0.00001, which are given
// for a 2560 x 1920 picture's corner displacement and rescaled to the size
// of the image they are applied to. Ignores the selection mask.
#include <memory>
#include <string>

#include "editor/shell/ToolParams.h"

struct VignetteValues {
  int brightness = 0;  // -range..range
  int saturation = 0;
};

extern const CToolDecl<VignetteValues> kVignette;

// The distance from (0, 0) of the point the corner (0, 0) maps to with k
// on a w x h image.
double CornerDisplacement(int width, int height, double k);
// From k, halving while the displacement is too large and growing by half
// otherwise, until it is within half a pixel of target on a w x h image;
// after 64 steps the closest coefficient seen.
double SearchCoefficient(int width, int height, double target, double k);
// The coefficient that moves the corner of a target-sized image as far as
// k moves it on the reference image.
double ScaleCoefficient(int refWidth, int refHeight, int width, int height, double k);
// The slider range for an image of w x h: 800 at 2560 x 1920.
int VignetteRange(int width, int height);

// A typed value: x in -8..8 gives trunc(x * 100); false otherwise.
bool TakeVignetteText(const std::string& text, int& value);

// The mean brightness (0..255) of six areas of an image of w x h with
// a = w / 8, b = h / 8: top-left, top middle, top-right, bottom-left,
// bottom middle, bottom-right (read-outs 906, 907, 908, 910, 912, 914).
bool VignetteReadouts(CDib& image, int out[6]);

// The correction with the coefficients as they are (the OK path).
std::unique_ptr<CDib> ApplyVignette(CDib24Work& ops, CDib& src, const VignetteValues& values);
// The correction of a preview image of src's size for a document of
// docWidth x docHeight.
std::unique_ptr<CDib> ApplyVignetteScaled(CDib& src, const VignetteValues& values, int docWidth, int docHeight);
