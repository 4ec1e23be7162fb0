/*
 * Lays a turned and mirrored mask picture over an image and declares this as a tool. The tool's
 * apply function passes its values to RenderMaskImage, which packs the orientation into flags and
 * leaves the mixing to BlendMaskImage.
 */
#include "editor/tools_retouch/MaskImage.h"

#include "editor/browse/ImageCompose.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"

namespace {
const ToolSlot<MaskImageValues> kMaskImageSlots[] = {
    {{"strength", "MaskMixTransp", 0, 256, 256, "1/256", KeepRule::WithSaveSettings}, &MaskImageValues::strength},
};

std::unique_ptr<CDib> ApplyMaskImage(CDib24Work&, CDib& src, const MaskImageValues& values) {
  return RenderMaskImage(src, values);
}
}  // namespace

int MaskImageFlags(int rotation, bool mirrorH, bool mirrorV) {
  // The index wraps to 0..3, so a rotation of 5 acts as 1. Rotation 3 with a vertical mirror gives
  // 4 | 16 = 20.
  static const int kTurn[4] = {0, 1, 2, 4};
  return kTurn[rotation & 3] | (mirrorH ? 8 : 0) | (mirrorV ? 16 : 0);
}

std::unique_ptr<CDib> RenderMaskImage(CDib& src, const MaskImageValues& v, const RECT* rect) {
  // A picture that is not 24-bit is treated like a missing one.
  if (!v.picture || !v.picture->Adr() || v.picture->Bits() != 24) return rastel::CopyOf(src, 24);
  return BlendMaskImage(src, *v.picture, v.colour, MaskImageFlags(v.rotation, v.mirrorH, v.mirrorV), rect,
                        v.strength);
}

const CToolDecl<MaskImageValues> kMaskImage(CToolInfo("MaskImage", 33037, false, 444, ToolInstall::TakeOver,
                                                      ToolEnd::RefreshOrFit, false, -1, ""),
                                            kMaskImageSlots, &ApplyMaskImage);
