#include "editor/tools_tone/ToolRegistry.h"

#include "editor/tools_tone/Gamma.h"
// Retouch overlays
#include "editor/tools_retouch/BrightnessGradient.h"
#include "editor/tools_retouch/Copyright.h"
#include "editor/tools_retouch/MaskImage.h"
// Geometry tools
#include "editor/tools_tone/CanvasModel.h"
#include "editor/tools_tone/FormatterModel.h"
#include "editor/tools_tone/ProjectiveModel.h"
#include "editor/tools_tone/ResizeModel.h"

const std::vector<const CToolInfo*>& AllTools() {
  static const std::vector<const CToolInfo*> tools = {
      &kGamma,
      // Retouch overlays
      &kCopyright, &kBrightnessGradient, &kMaskImage,
      // Geometry tools
      &kPerspective, &kResize, &kCanvas, &kFormatter,
  };
  return tools;
}

const CToolInfo* ToolForCommand(int command) {
  for (const CToolInfo* t : AllTools())
    if (t->command == command) return t;
  return nullptr;
}
