#pragma once
// What a slide-show folder or disc carries to run on a Debian machine of the
// same architecture without Kalvero or Qt installed: kvshow at the show's
// root, every shared library it needs in "lib/" (as ldd resolves them, less
// the ones every desktop has: the C library and its loader, the C++ runtime,
// the graphics drivers and the X client core), Qt's platform plug-ins
// "xcb" and "offscreen" (and the compose input xcb loads) below "plugins/"
// with their libraries, and a "qt.conf" that keeps Qt to those plug-ins.
// The show's launcher starts kvshow with that library and plug-in path.
#include <string>
#include <vector>

#include "editor/browse/ShowBundle.h"

namespace showruntime {

constexpr const char* kLibFolder = "lib";
constexpr const char* kPluginFolder = "plugins";

// True for a library the machine provides (by its file name, "libc.so.6").
bool IsSystemLibrary(const std::string& name);

// "name => /path (0x...)" lines of ldd: the resolved libraries, name and
// path; names without a path (not found, the vDSO) are left out.
std::vector<std::pair<std::string, std::string>> ParseLdd(const std::string& output);

// The libraries ldd resolves for an ELF file; empty for anything else.
std::vector<std::pair<std::string, std::string>> Resolve(const std::string& file);

// The runtime entries of the show: "kvshow" first (executable), then the
// libraries and the plug-ins; empty when the viewer is missing. Qt's
// plug-ins and "qt.conf" come along only when the viewer links Qt's GUI
// library.
std::vector<ShowEntry> Collect(const std::string& programFolder);

}  // namespace showruntime
