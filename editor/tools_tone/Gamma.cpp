#include "editor/tools_tone/Gamma.h"

#include "imagelib/ops/Dib24Work.h"

namespace {
const ToolSlot<GammaValues> kGammaSlots[] = {
    {{"value", "Gamma", 20, 500, 100, "1/100", KeepRule::WithSaveSettings}, &GammaValues::value},
    {{"mode", "GammaMode", 0, 2, 0, "", KeepRule::Always}, &GammaValues::mode},
};
}  // namespace

std::unique_ptr<CDib> ApplyGamma(CDib24Work& ops, CDib& src, const GammaValues& v) {
  if (v.mode == 0) return ops.Gamma(src, v.value * 0.01, nullptr);
  if (v.mode == 1) return ops.Mult(src, GammaWeight(v.value), nullptr);
  return ops.NegMult(src, GammaWeight(v.value), nullptr);
}

const CToolDecl<GammaValues> kGamma(CToolInfo("Gamma", 32885, true, 400, ToolInstall::TakeOver, ToolEnd::Refresh, true, 0,
                                              "KX_Gamma"),
                                    kGammaSlots, &ApplyGamma);
