#include "editor/tools_tone/SmartSharp.h"

#include "editor/shell/ImageHelpers.h"

namespace {
const ToolSlot<SmartSharpValues> kSmartSharpSlots[] = {
    {{"amount", "SmartSharp", 0, 192, 0, "", KeepRule::WithSaveSettings}, &SmartSharpValues::amount},
    {{"radius", "SmartSharpRadius", 0, 16, 0, "", KeepRule::WithSaveSettings}, &SmartSharpValues::radius},
};
}  // namespace

std::unique_ptr<CDib> ApplySmartSharp(CDib24Work&, CDib& src, const SmartSharpValues& v) {
  return SmartSharpen(src, v.amount, v.radius);
}

const CToolDecl<SmartSharpValues> kSmartSharp(CToolInfo("SmartSharp", 33247, true, 590, ToolInstall::Copy,
                                                        ToolEnd::Refresh, true, -1, ""),
                                              kSmartSharpSlots, &ApplySmartSharp);
