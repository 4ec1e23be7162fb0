#include "editor/shell/CommandTable.h"

#include <QFile>
#include <algorithm>
#include <sstream>

namespace {

constexpr char kTextSlash = '\x1f';

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

bool ToInt(const std::string& text, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

std::string ResourceText(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

template <class F>
bool ForEachLine(const std::string& text, F f) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!f(SplitTabs(line))) return false;
  }
  return true;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  parts.push_back(path.substr(start));
  return parts;
}

std::string TextOf(std::string part) {
  std::replace(part.begin(), part.end(), kTextSlash, '/');
  return part;
}

}  // namespace

std::string StripMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

std::string MenuLiteral(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

bool CCommandTable::LoadText(const std::string& text) {
  std::vector<CommandInfo> rows;
  const bool ok = ForEachLine(text, [&](const std::vector<std::string>& parts) {
    CommandInfo info;
    if (parts.size() != 6 || !ToInt(parts[0], info.id) || !ToInt(parts[3], info.bitmap) || parts[1].empty()) return false;
    // "\/" is a slash inside an item's text ("Soften\/Sharpen"): the path
    // keeps a placeholder there, so that it never splits a menu.
    info.labelPath = parts[1];
    for (size_t at = info.labelPath.find("\\/"); at != std::string::npos; at = info.labelPath.find("\\/", at))
      info.labelPath.replace(at, 2, 1, kTextSlash);
    info.path = StripMnemonic(info.labelPath);
    info.label = TextOf(info.labelPath.substr(info.labelPath.rfind('/') + 1));
    info.text = TextOf(info.path.substr(info.path.rfind('/') + 1));
    info.shortcut = parts[2];
    info.rule = parts[4];
    info.handler = parts[5];
    rows.push_back(std::move(info));
    return true;
  });
  commands_ = ok ? std::move(rows) : std::vector<CommandInfo>();
  return ok;
}

const CommandInfo* CCommandTable::Find(int id) const {
  for (const CommandInfo& info : commands_)
    if (info.id == id) return &info;
  return nullptr;
}

std::vector<const CommandInfo*> CCommandTable::Under(const std::string& root) const {
  std::vector<const CommandInfo*> out;
  for (const CommandInfo& info : commands_)
    if (info.path.compare(0, root.size() + 1, root + "/") == 0) out.push_back(&info);
  return out;
}

std::string CCommandTable::Label(const std::string& path) const {
  const size_t depth = size_t(std::count(path.begin(), path.end(), '/'));
  for (const CommandInfo& info : commands_) {
    if (info.path != path && info.path.compare(0, path.size() + 1, path + "/") != 0) continue;
    const std::vector<std::string> parts = SplitPath(info.labelPath);
    if (depth < parts.size()) return TextOf(parts[depth]);
  }
  return TextOf(path.substr(path.rfind('/') + 1));
}

bool CCommandTable::ParseToolbars(const std::string& text, std::vector<ToolbarInfo>& out) {
  std::vector<ToolbarInfo> bars;
  const bool ok = ForEachLine(text, [&](const std::vector<std::string>& parts) {
    ToolbarInfo bar;
    if (parts.size() != 4 || !ToInt(parts[0], bar.controlId) || !ToInt(parts[1], bar.resource) ||
        !ToInt(parts[2], bar.titleString))
      return false;
    std::istringstream ids(parts[3]);
    std::string id;
    while (ids >> id) {
      int value = 0;
      if (!ToInt(id, value)) return false;
      bar.buttons.push_back(value);
    }
    bars.push_back(std::move(bar));
    return true;
  });
  if (ok) out = std::move(bars);
  return ok;
}

const CCommandTable& CCommandTable::Program() {
  static const CCommandTable table = [] {
    CCommandTable t;
    t.LoadText(ResourceText(":/kalvero/commands.txt"));
    return t;
  }();
  return table;
}

const std::vector<ToolbarInfo>& CCommandTable::ProgramToolbars() {
  static const std::vector<ToolbarInfo> bars = [] {
    std::vector<ToolbarInfo> b;
    ParseToolbars(ResourceText(":/kalvero/toolbars.txt"), b);
    return b;
  }();
  return bars;
}
