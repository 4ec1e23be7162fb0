#pragma once
// Starting other programs: always an argument vector handed straight to the
// program, never a command line through a shell. No Qt in this header.
#include <string>
#include <vector>

namespace plat {

// The full path of an executable found on PATH (a name with a "/" is taken
// as a path and checked); empty when there is none.
std::string FindProgram(const std::string& name);

// Runs program with args (each one argument, passed unchanged) and waits for
// it to end. Returns its exit code, or -1 when it can't be started, crashes
// or runs longer than timeoutMs (negative = no limit; it is then killed).
int RunProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs = -1);

}  // namespace plat
