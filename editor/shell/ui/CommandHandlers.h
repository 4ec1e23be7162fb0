#pragma once
// Handlers of the command table's rows by their handler name, registered
// by the subsystems that carry the commands out; the main frame calls the
// one a row names.
#include <functional>
#include <string>

#include "editor/shell/ui/FrameWindow.h"

using CommandHandler = std::function<void(CFrameWindow& frame, int commandId)>;

// A later registration under the same name replaces the earlier one.
void RegisterCommandHandler(const std::string& name, CommandHandler handler);
// Null when none is registered under that name.
const CommandHandler* FindCommandHandler(const std::string& name);

// A handler over the frame as its own layer sees it (a class derived from
// CFrameWindow); a frame that is not one runs nothing.
template <class Frame, class Fn>
void RegisterFrameCommand(const std::string& name, Fn fn) {
  RegisterCommandHandler(name, [fn](CFrameWindow& frame, int id) {
    if (auto* f = dynamic_cast<Frame*>(&frame)) fn(*f, id);
  });
}
