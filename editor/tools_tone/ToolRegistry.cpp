#include "editor/tools_tone/ToolRegistry.h"

#include "editor/tools_tone/Gamma.h"
// Geometry tools
#include "editor/tools_tone/CanvasModel.h"
#include "editor/tools_tone/FormatterModel.h"
#include "editor/tools_tone/ProjectiveModel.h"
#include "editor/tools_tone/ResizeModel.h"

const std::vector<const CToolInfo*>& AllTools() {
  static const std::vector<const CToolInfo*> tools = {
      &kGamma,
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
