#include "editor/tools_tone/ToolRegistry.h"

#include "editor/tools_tone/Gamma.h"

const std::vector<const CToolInfo*>& AllTools() {
  static const std::vector<const CToolInfo*> tools = {&kGamma};
  return tools;
}

const CToolInfo* ToolForCommand(int command) {
  for (const CToolInfo* t : AllTools())
    if (t->command == command) return t;
  return nullptr;
}
