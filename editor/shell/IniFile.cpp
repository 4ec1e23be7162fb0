#include "editor/shell/IniFile.h"

#include <cstring>
#include <new>
#include <string_view>

#include "editor/shell/TextIO.h"

namespace {
bool EqualNoCase(const std::string& a, const char* b) { return textio::SameTextNoCase(a, b ? b : ""); }
const char* Text(const char* s) { return s ? s : ""; }
// A line end inside a name, key or value would change the file's structure
// when it is read back.
bool OneLine(const char* s) { return !s || !std::strpbrk(s, "\r\n"); }
}  // namespace

CIniFile::CIniFile() = default;

CIniFile::~CIniFile() { Clear(); }

void CIniFile::Clear() {
  m_Sections.clear();
  m_Path.clear();
}

const CIniFile::Section* CIniFile::SectionAt(int section) const {
  return section >= 0 && size_t(section) < m_Sections.size() ? &m_Sections[size_t(section)] : nullptr;
}

CIniFile::Section* CIniFile::SectionAt(int section) {
  return section >= 0 && size_t(section) < m_Sections.size() ? &m_Sections[size_t(section)] : nullptr;
}

const CIniFile::Pair* CIniFile::PairAt(int section, int position) const {
  const Section* s = SectionAt(section);
  if (!s || position < 0 || size_t(position) >= s->pairs.size()) return nullptr;
  return &s->pairs[size_t(position)];
}

int CIniFile::Read(const char* path) {
  Clear();
  std::string data;
  if (!textio::ReadTextFile(path, &data)) return 0;
  int current = -1;
  for (std::string_view piece : textio::SplitPieces(data)) {
    if (piece.front() == ';') continue;
    const std::string_view line = textio::CutLineEnd(piece);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      const std::string name(line.substr(1, line.find(']') - 1));
      if (!AddSection(name.c_str())) break;
      current = GetSectionCount() - 1;
      continue;
    }
    const size_t eq = line.find('=');
    if (current < 0 || eq == std::string_view::npos || eq == 0 || eq + 1 == line.size()) continue;
    const std::string key(line.substr(0, eq));
    const std::string value(line.substr(eq + 1));
    if (!AddKey(current, key.c_str(), value.c_str())) break;
  }
  m_Path = path;
  return 1;
}

int CIniFile::Write(const char* path) {
  std::string out;
  try {
    for (const Section& s : m_Sections) {
      if (s.pairs.empty()) continue;
      out += '[' + s.name + "]\r\n";
      for (const Pair& p : s.pairs) out += p.key + '=' + p.value + "\r\n";
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return textio::WriteTextFile(path, out) ? 1 : 0;
}

int CIniFile::AddSection(const char* name) {
  if (!OneLine(name)) return 0;
  try {
    m_Sections.push_back(Section{Text(name), {}});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int CIniFile::RemoveSection(int section) {
  if (!SectionAt(section)) return 0;
  m_Sections.erase(m_Sections.begin() + section);
  return 1;
}

int CIniFile::FindSection(const char* name) const {
  const std::string_view wanted = Text(name);
  for (size_t i = 0; i < m_Sections.size(); ++i)
    if (m_Sections[i].name == wanted) return int(i);
  return -1;
}

int CIniFile::FindSections(const char* name, std::vector<uint32_t>& found) const {
  for (size_t i = 0; i < m_Sections.size(); ++i)
    if (EqualNoCase(m_Sections[i].name, name)) found.push_back(uint32_t(i));
  return int(found.size());
}

int CIniFile::AddKey(int section, const char* key, const char* value) {
  Section* s = SectionAt(section);
  if (!s || !OneLine(key) || !OneLine(value)) return 0;
  try {
    s->pairs.push_back(Pair{Text(key), Text(value)});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int CIniFile::InsertKey(int section, int position, const char* key, const char* value) {
  if (!PairAt(section, position) || !OneLine(key) || !OneLine(value)) return 0;
  Section* s = SectionAt(section);
  try {
    s->pairs.insert(s->pairs.begin() + position, Pair{Text(key), Text(value)});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int CIniFile::SetValue(int section, int position, const char* value) {
  if (!PairAt(section, position) || !OneLine(value)) return 0;
  SectionAt(section)->pairs[size_t(position)].value = Text(value);
  return 1;
}

int CIniFile::RemoveKey(int section, int position) {
  if (!PairAt(section, position)) return 0;
  Section* s = SectionAt(section);
  s->pairs.erase(s->pairs.begin() + position);
  return 1;
}

int CIniFile::FindKey(int section, const char* key) const {
  const Section* s = SectionAt(section);
  if (!s) return -1;
  for (size_t i = 0; i < s->pairs.size(); ++i)
    if (EqualNoCase(s->pairs[i].key, key)) return int(i);
  return -1;
}

int CIniFile::FindKeys(int section, const char* key, std::vector<uint32_t>& found) const {
  if (const Section* s = SectionAt(section)) {
    for (size_t i = 0; i < s->pairs.size(); ++i)
      if (EqualNoCase(s->pairs[i].key, key)) found.push_back(uint32_t(i));
  }
  return int(found.size());
}

std::string CIniFile::GetValue(int section, const char* key) const {
  const int position = FindKey(section, key);
  return position < 0 ? std::string() : GetValueAt(section, position);
}

std::string CIniFile::GetSectionName(int section) const {
  const Section* s = SectionAt(section);
  return s ? s->name : std::string();
}

int CIniFile::GetKeyCount(int section) const {
  const Section* s = SectionAt(section);
  return s ? int(s->pairs.size()) : 0;
}

std::string CIniFile::GetKeyAt(int section, int position) const {
  const Pair* p = PairAt(section, position);
  return p ? p->key : std::string();
}

std::string CIniFile::GetValueAt(int section, int position) const {
  const Pair* p = PairAt(section, position);
  return p ? p->value : std::string();
}
