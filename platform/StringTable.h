#pragma once
// The program's string table: texts by number, loaded from a text file of
// lines "<id><TAB><text>" (in the text \n, \t and \\ stand for a line break,
// a tab and a backslash; blank lines and lines starting with '#' are
// skipped). Texts hold placeholders %1!s! (text) and %1!d! (integer), 1 to 9,
// and %% for a percent sign. No Qt in this header.
#include <map>
#include <string>
#include <vector>

namespace plat {

// One argument of a formatted text.
class FormatArg {
 public:
  FormatArg(const char* s) : text_(s ? s : "") {}
  FormatArg(const std::string& s) : text_(s) {}
  FormatArg(int n) : text_(std::to_string(n)) {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

class StringTable {
 public:
  // Adds the entries of a table text; false (nothing added) on a bad line.
  bool LoadText(const std::string& text);
  // Reads a table file (also a Qt resource path ":/..."); false when it
  // can't be read or is bad.
  bool LoadFile(const std::string& path);

  bool Has(int id) const { return texts_.count(id) != 0; }
  // The text, "" when the table has none.
  std::string Get(int id) const;
  // The text with its placeholders replaced.
  std::string Format(int id, const std::vector<FormatArg>& args) const;

  // Replaces %n!s! and %n!d! by argument n (empty when missing), %% by %.
  static std::string FormatText(const std::string& pattern, const std::vector<FormatArg>& args);

 private:
  std::map<int, std::string> texts_;
};

}  // namespace plat
