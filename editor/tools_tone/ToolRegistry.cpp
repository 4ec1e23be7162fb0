#include "editor/tools_tone/ToolRegistry.h"

#include "editor/tools_tone/Gamma.h"
// Retouch overlays
#include "editor/tools_retouch/BrightnessGradient.h"
#include "editor/tools_retouch/Copyright.h"
#include "editor/tools_retouch/MaskImage.h"
// Lens tools
#include "editor/tools_tone/CBorderModel.h"
#include "editor/tools_tone/GetPinCushionModel.h"

const std::vector<const CToolInfo*>& AllTools() {
  static const std::vector<const CToolInfo*> tools = {
      &kGamma,
      // Retouch overlays
      &kCopyright, &kBrightnessGradient, &kMaskImage,
      // Lens tools
      &kPinCushion, &kCBorder,
  };
  return tools;
}

const CToolInfo* ToolForCommand(int command) {
  for (const CToolInfo* t : AllTools())
    if (t->command == command) return t;
  return nullptr;
}
