#include "editor/tools_retouch/ui/ToolFrame.h"

CToolFrame* GetToolFrame() { return dynamic_cast<CToolFrame*>(GetMainFrame()); }
