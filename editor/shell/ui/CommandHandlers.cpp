/*
 * Keeps one program-wide map from handler name to function, built on first use so that
 * registrations during static initialisation find it ready.
 */
#include "editor/shell/ui/CommandHandlers.h"

#include <map>

namespace {
std::map<std::string, CommandHandler>& Handlers() {
  static std::map<std::string, CommandHandler> handlers;
  return handlers;
}
}  // namespace

void RegisterCommandHandler(const std::string& name, CommandHandler handler) { Handlers()[name] = std::move(handler); }

const CommandHandler* FindCommandHandler(const std::string& name) {
  auto it = Handlers().find(name);
  return it == Handlers().end() ? nullptr : &it->second;
}
