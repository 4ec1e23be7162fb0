#include "editor/shell/CmdLineArgs.h"

#include <cstring>
#include <strings.h>

int CCmdLineArgs::Parse(const char* commandLine) {
  if (!commandLine) return int(size());
  const char* end = std::strchr(commandLine, '\n');
  const std::string text(commandLine, end ? size_t(end - commandLine) : std::strlen(commandLine));
  bool quoted = false;
  bool inToken = false;
  std::string token;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inToken = true;
    } else if (c == ' ' && !quoted) {
      if (inToken) push_back(token);
      token.clear();
      inToken = false;
    } else {
      token += c;
      inToken = true;
    }
  }
  if (inToken) push_back(token);
  return int(size());
}

const char* CCmdLineArgs::FindValue(const char* prefix) const {
  const size_t n = std::strlen(prefix);
  for (const std::string& arg : *this)
    if (arg.size() >= n && ::strncasecmp(arg.c_str(), prefix, n) == 0) return arg.c_str() + n;
  return nullptr;
}

std::string CCmdLineArgs::Join(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& arg : arguments) {
    if (!text.empty()) text += ' ';
    text += '"';
    for (char c : arg)
      if (c != '"' && c != '\n') text += c;
    text += '"';
  }
  return text;
}
