#include "editor/tools_tone/ToolRegistry.h"

#include "editor/tools_tone/Gamma.h"
// Retouch overlays
#include "editor/tools_retouch/BrightnessGradient.h"
#include "editor/tools_retouch/Copyright.h"
#include "editor/tools_retouch/LabelingModel.h"
#include "editor/tools_retouch/LogoModel.h"
#include "editor/tools_retouch/MaskImage.h"

const std::vector<const CToolInfo*>& AllTools() {
  static const std::vector<const CToolInfo*> tools = {
      &kGamma,
      // Retouch overlays
      &kCopyright, &kBrightnessGradient, &kMaskImage, &kLogo, &kLabeling,
  };
  return tools;
}

const CToolInfo* ToolForCommand(int command) {
  for (const CToolInfo* t : AllTools())
    if (t->command == command) return t;
  return nullptr;
}
