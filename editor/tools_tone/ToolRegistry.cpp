#include "editor/tools_tone/ToolRegistry.h"

#include "editor/tools_tone/Gamma.h"
// The overlays of the retouch tools.
#include "editor/tools_retouch/LabelingModel.h"
#include "editor/tools_retouch/LogoModel.h"

const std::vector<const CToolInfo*>& AllTools() {
  static const std::vector<const CToolInfo*> tools = {&kGamma,
      // The overlays of the retouch tools.
      &kLogo, &kLabeling};
  return tools;
}

const CToolInfo* ToolForCommand(int command) {
  for (const CToolInfo* t : AllTools())
    if (t->command == command) return t;
  return nullptr;
}
