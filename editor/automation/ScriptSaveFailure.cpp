#include "editor/automation/ScriptSaveFailure.h"

#include "editor/shell/WriteFailure.h"
#include "editor/view/FileFailure.h"

std::string SaveFailureReason(const std::string& path, int error) {
  // The save path's message without its "Write error" line, one line.
  std::string text = WriteFailureText(path, error);
  const size_t first = text.find('\n');
  if (first != std::string::npos) text.erase(0, first + 1);
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

std::string SaveFailureCause(const std::string& path, int error) { return WriteFailureReason(path, error); }
