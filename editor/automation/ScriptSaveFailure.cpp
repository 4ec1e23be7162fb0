#include "editor/automation/ScriptSaveFailure.h"

#include "editor/view/FileFailure.h"

namespace {

// The save path's message without its "Write error" line, one line.
std::string Flat(const std::string& path, int error) {
  std::string text = WriteFailureText(path, error);
  const size_t first = text.find('\n');
  if (first != std::string::npos) text.erase(0, first + 1);
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

}  // namespace

std::string SaveFailureReason(const std::string& path, int error) { return Flat(path, error); }

std::string SaveFailureCause(const std::string& path, int error) {
  const std::string text = WriteFailureText(path, error);
  const size_t last = text.rfind('\n');
  return last == std::string::npos ? text : text.substr(last + 1);
}
