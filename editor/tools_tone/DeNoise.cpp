#include "editor/tools_tone/DeNoise.h"

#include "imagelib/ops/Dib24Work.h"

namespace {
const ToolSlot<DeNoiseValues> kDeNoiseSlots[] = {
    {{"threshold", "DeNoise", 0, 256, 0, "", KeepRule::WithSaveSettings}, &DeNoiseValues::threshold},
};
}  // namespace

std::unique_ptr<CDib> ApplyDeNoise(CDib24Work& ops, CDib& src, const DeNoiseValues& v) {
  return ops.DeNoise(src, v.threshold, nullptr);
}

const CToolDecl<DeNoiseValues> kDeNoise(CToolInfo("DeNoise", 32945, true, 419, ToolInstall::TakeOver, ToolEnd::Refresh,
                                                  true, -1, ""),
                                        kDeNoiseSlots, &ApplyDeNoise);
