#pragma once
// Every tool declaration linked into the program, in menu order.
#include <vector>

#include "editor/shell/ToolParams.h"

const std::vector<const CToolInfo*>& AllTools();
// The tool of a command id, or null.
const CToolInfo* ToolForCommand(int command);
