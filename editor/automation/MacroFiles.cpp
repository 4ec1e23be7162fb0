/*
 * Builds macro file paths, letting a user's macro hide the shipped one of the same name.
 */
#include "editor/automation/MacroFiles.h"

#include <sys/stat.h>

#include "editor/shell/AppFolders.h"

std::string MacroFileName(const std::string& name) {
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".kxm";
}

std::string UserMacroPath(const CAppFolders& folders, const std::string& name) {
  return folders.DataFile(MacroFileName(name));
}

std::string MacroPath(const CAppFolders& folders, const std::string& name) {
  const std::string user = UserMacroPath(folders, name);
  struct stat st;
  // Only a regular file counts; otherwise the shipped path is returned without checking that it
  // exists.
  if (stat(user.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return user;
  return folders.ProgramFile(MacroFileName(name));
}
