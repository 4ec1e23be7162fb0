#pragma once
// The brightness gradient: a linear ramp of brightness and saturation across
// the image in a chosen direction, as a graduated filter lays it. It always
// covers the whole image, whatever the selection mask.
#include <memory>

#include "editor/shell/ToolParams.h"

class CDib;
class CImageDocument;
struct ToolWorkerEnv;

struct BrightnessGradientValues {
  int angle = 0;       // degrees 0..360
  int brightness = 0;  // -256..256
  int saturation = 0;  // -256..256
};

extern const CToolDecl<BrightnessGradientValues> kBrightnessGradient;

// A new image with the gradient over the whole of src; null on failure.
std::unique_ptr<CDib> RenderBrightnessGradient(CDib& src, const BrightnessGradientValues& values);

// The direction line: one-pixel black dots from the centre towards the
// vector (0, -L) turned by angle degrees, L the longer side.
void DrawDirectionLine(CDib& image, int angle);

// OK of the dialog: the gradient over the whole document image, the old
// image as the whole-image undo entry "Brightness course", the result copied
// in, the modified flag set and the view refreshed or fitted (env). 0 and
// nothing changed when the gradient fails.
int ApplyBrightnessGradientTo(CImageDocument& doc, const BrightnessGradientValues& values, const ToolWorkerEnv& env);
