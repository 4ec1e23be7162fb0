/*
 * Parses tab-separated lines of number and text into a map, then serves the texts and fills in
 * their placeholders. File loading hands the raw bytes to the text parser, which unescapes each
 * value before storing it. Formatting looks the pattern up first, so an unknown id formats as an
 * empty string.
 */
#include "platform/StringTable.h"

#include <QFile>

#include <charconv>

namespace plat {

namespace {
bool Unescape(const std::string& in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out->push_back(in[i]);
      continue;
    }
    // Steps onto the escaped character; a lone backslash at the end has none and fails the text.
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 'n': out->push_back('\n'); break;
      case 't': out->push_back('\t'); break;
      case '\\': out->push_back('\\'); break;
      default: return false;
    }
  }
  return true;
}
}  // namespace

bool StringTable::LoadText(const std::string& text) {
  // Entries gather here first, so a bad line further down leaves texts_ untouched.
  std::map<int, std::string> added;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    int id = 0;
    const auto r = std::from_chars(line.data(), line.data() + tab, id);
    // The number must fill everything before the tab: "12x", an empty id or one overflowing int is
    // refused.
    if (r.ec != std::errc() || r.ptr != line.data() + tab) return false;
    std::string value;
    if (!Unescape(line.substr(tab + 1), &value)) return false;
    added[id] = value;
  }
  // Overwrites ids from earlier loads; within one text the last duplicate wins.
  for (auto& [id, value] : added) texts_[id] = std::move(value);
  return true;
}

bool StringTable::LoadFile(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = f.readAll();
  return LoadText(std::string(data.constData(), size_t(data.size())));
}

std::string StringTable::Get(int id) const {
  const auto it = texts_.find(id);
  return it == texts_.end() ? std::string() : it->second;
}

std::string StringTable::Format(int id, const std::vector<FormatArg>& args) const {
  return FormatText(Get(id), args);
}

std::string StringTable::FormatText(const std::string& pattern, const std::vector<FormatArg>& args) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Tested before placeholders, so "%%1!s!" yields the literal "%1!s!".
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    // %n!s! or %n!d!
    if (c == '%' && i + 4 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
        pattern[i + 2] == '!' && (pattern[i + 3] == 's' || pattern[i + 3] == 'd') && pattern[i + 4] == '!') {
      const size_t n = size_t(pattern[i + 1] - '1');
      if (n < args.size()) out += args[n].Text();
      // With the loop's own ++i this passes all five characters; inserted text is never scanned
      // for placeholders.
      i += 4;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace plat
