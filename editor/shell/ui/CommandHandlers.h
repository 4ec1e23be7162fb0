#pragma once
// Handlers of the command table's rows by their handler name, registered
// by the subsystems that carry the commands out; the main frame calls the
// one a row names.
#include <functional>
#include <string>

class CMainFrame;

using CommandHandler = std::function<void(CMainFrame& frame, int commandId)>;

// A later registration under the same name replaces the earlier one.
void RegisterCommandHandler(const std::string& name, CommandHandler handler);
// Null when none is registered under that name.
const CommandHandler* FindCommandHandler(const std::string& name);
