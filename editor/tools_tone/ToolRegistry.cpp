#include "editor/tools_tone/ToolRegistry.h"

#include "editor/tools_tone/Gamma.h"
// Retouch overlays
#include "editor/tools_retouch/BrightnessGradient.h"
#include "editor/tools_retouch/Copyright.h"
#include "editor/tools_retouch/MaskImage.h"
// Colour curves and white balance.
#include "editor/tools_tone/ColorCurves.h"
#include "editor/tools_tone/WhiteBalance.h"

const std::vector<const CToolInfo*>& AllTools() {
  static const std::vector<const CToolInfo*> tools = {
      &kGamma,
      // Retouch overlays
      &kCopyright, &kBrightnessGradient, &kMaskImage,
      // Colour curves and white balance.
      &kColorCurves, &kWhiteBalance,
  };
  return tools;
}

const CToolInfo* ToolForCommand(int command) {
  if (command == 0) return nullptr;  // tools without a menu command
  for (const CToolInfo* t : AllTools())
    if (t->command == command) return t;
  return nullptr;
}
