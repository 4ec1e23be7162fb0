/*
 * Embosses a text into an image as a relief and declares the tool that does so. The worker comes
 * through Engine, which refuses an empty text; direct callers use RenderCopyright and may limit
 * the area with a rectangle.
 */
#include "editor/tools_retouch/Copyright.h"

#include "editor/browse/ImageCompose.h"

namespace {
const ToolSlot<CopyrightValues> kCopyrightSlots[] = {
    {{"strength", "CopyMix", -256, 256, 0, "", KeepRule::WithSaveSettings}, &CopyrightValues::strength},
};

// The worker's engine: an empty text changes nothing, so there is no result.
std::unique_ptr<CDib> Engine(CDib24Work&, CDib& src, const CopyrightValues& v) {
  if (v.text.empty()) return nullptr;
  return RenderCopyright(src, v);
}
}  // namespace

std::unique_ptr<CDib> RenderCopyright(CDib& src, const CopyrightValues& v, const RECT* rect) {
  // The raster is dereferenced below, so it must be set in the values beforehand.
  if (!v.raster) return nullptr;
  return ApplyTextWatermark(src, v.text.c_str(), v.strength, rect, *v.raster);
}

const CToolDecl<CopyrightValues> kCopyright(CToolInfo("Copyright", 32955, false, 428, ToolInstall::TakeOver,
                                                      ToolEnd::RefreshOrFit, false, -1, ""),
                                            kCopyrightSlots, &Engine);
