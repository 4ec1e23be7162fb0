/*
 * Formats messages from the string table and cuts file names and extensions out of paths.
 */
#include "editor/browse/AviExportText.h"

#include "editor/shell/KalveroStrings.h"

namespace exporttext {
std::string Text(int id, const std::vector<plat::FormatArg>& args) { return KalveroStrings().Format(id, args); }

int Fail(std::string* failure, int id, const std::vector<plat::FormatArg>& args) {
  if (failure) *failure = Text(id, args);
  return 0;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/c" has its dot at 2 and its slash at 4,
  // so it comes back whole.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}
}  // namespace exporttext
