// The command line: split into arguments, joined and split back unchanged,
// and planned into what the program does at start.
#include <string>

#include "editor/shell/CmdLineArgs.h"
#include "editor/shell/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CCmdLineArgs args;
  args.Parse(text.c_str());
  args.FindValue("/edit:");
  CCmdLineArgs back;
  back.Parse(CCmdLineArgs::Join(args).c_str());
  if (static_cast<const std::vector<std::string>&>(back) != static_cast<const std::vector<std::string>&>(args))
    __builtin_trap();
  CProgramSettings settings{};
  PlanCommandLine(args, settings);
  return 0;
}
