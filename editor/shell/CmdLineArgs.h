#pragma once
// The program's arguments split from one command-line text.
#include <string>
#include <vector>

class CCmdLineArgs : public std::vector<std::string> {
 public:
  // Cuts the text at its first newline and appends its blank-separated
  // tokens; a double quote toggles a state in which blanks don't separate,
  // and every double quote is removed. Tokens are kept whole (a path may be
  // longer than any fixed buffer). Returns the number of arguments held.
  int Parse(const char* commandLine);
  // The text after prefix of the first argument starting with prefix
  // (ignoring ASCII case), or null.
  const char* FindValue(const char* prefix) const;
  // Joins program arguments into one text Parse splits back the same way
  // (each argument quoted; a double quote inside one is dropped).
  static std::string Join(const std::vector<std::string>& arguments);
};
