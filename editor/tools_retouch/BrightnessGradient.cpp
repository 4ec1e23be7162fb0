/*
 * Lays a linear ramp of brightness and saturation over an image and ties it to the tool
 * declaration. The slots bind settings keys to the value fields, and both the worker's engine and
 * a direct call end in RenderBrightnessGradient, so they give the same pixels. The direction line
 * is drawn separately and does not enter the applied result.
 */
#include "editor/tools_retouch/BrightnessGradient.h"

#include <cmath>
#include <cstdlib>

#include "editor/shell/ImageHelpers.h"
#include "editor/view/ToolWorker.h"
#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/Vect.h"

namespace {
const ToolSlot<BrightnessGradientValues> kGradientSlots[] = {
    {{"angle", "HArc", 0, 360, 0, "degree", KeepRule::WithSaveSettings}, &BrightnessGradientValues::angle},
    {{"brightness", "HBright", -256, 256, 0, "", KeepRule::WithSaveSettings}, &BrightnessGradientValues::brightness},
    {{"saturation", "HSatu", -256, 256, 0, "", KeepRule::WithSaveSettings}, &BrightnessGradientValues::saturation},
};

// The work object goes unused, which is why a selection has no influence here.
std::unique_ptr<CDib> Engine(CDib24Work&, CDib& src, const BrightnessGradientValues& v) {
  return RenderBrightnessGradient(src, v);
}
}  // namespace

std::unique_ptr<CDib> RenderBrightnessGradient(CDib& src, const BrightnessGradientValues& v) {
  // Only a 24-bit image with pixel memory is accepted; null tells the caller there is no result.
  if (!src.Adr() || src.Bits() != 24) return nullptr;
  return ApplyBrightnessGradient(src, v.angle, v.brightness, v.saturation);
}

void DrawDirectionLine(CDib& image, int angle) {
  CPaint24 p;
  if (!p.Init(image)) return;
  const int w = image.Width(), h = image.Lines();
  // Angle 0 points straight up. With the longer side as its length the line can run past the
  // border, so the pixels are set with clipping.
  CVect d(0, -double(std::max(w, h)));
  d.Rotate(angle * 0.017453292519943295);
  const int x0 = w / 2, y0 = h / 2;
  const int x1 = x0 + int(std::lround(d.x)), y1 = y0 + int(std::lround(d.y));
  // Bresenham, every other pixel set; the end point is not drawn.
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy, x = x0, y = y0;
  for (int n = 0; x != x1 || y != y1; ++n) {
    if (n % 2 == 0) p.SetClipPixel(x, y, 0);
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

int ApplyBrightnessGradientTo(CImageDocument& doc, const BrightnessGradientValues& values, const ToolWorkerEnv& env) {
  return RunToolSteps(
      doc, kBrightnessGradient, [] { return true; },
      [&](CDib24Work& ops, CDib& image) { return kBrightnessGradient.Run(ops, image, values); }, env);
}

const CToolDecl<BrightnessGradientValues> kBrightnessGradient(
    CToolInfo("BrightnessGradient", 33083, false, 461, ToolInstall::Copy, ToolEnd::RefreshOrFit, true, -1, ""),
    kGradientSlots, &Engine);
