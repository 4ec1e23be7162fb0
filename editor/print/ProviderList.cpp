/*
 * Reads the provider file through its CIniFile base and offers the service names and the formats
 * of a chosen service. The constructor collects sections and names; SelectProvider then parses
 * that service's format values into m_Formats, which the format getters read through FormatAt.
 * Until SelectProvider has run, those getters give empty or 0.
 */
#include "editor/print/ProviderList.h"

#include <cctype>

#include "editor/shell/TextIO.h"

CProviderList::CProviderList(const std::string& path) {
  Read(path.c_str());
  FindSections("Provider", m_Sections);
  // m_Names and m_Sections stay parallel: one index serves both, and GetCount() bounds both.
  for (uint32_t s : m_Sections) m_Names.push_back(GetValue(int(s), "Name"));
}

CProviderList::~CProviderList() = default;

std::string CProviderList::GetName(int index) const {
  return index >= 0 && index < GetCount() ? m_Names[size_t(index)] : std::string();
}

bool CProviderList::SplitFormat(const std::string& value, std::string (&fields)[5]) {
  // Four fields end at the next comma, the fifth at the first white space.
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = value.find(',', pos);
    if (comma == std::string::npos) return false;
    fields[i] = value.substr(pos, comma - pos);
    pos = comma + 1;
  }
  // "10x15,300,0,10.2,15.2 cm" gives "15.2" as the fifth field. The cast matters because isspace
  // is undefined for negative char values.
  size_t end = pos;
  while (end < value.size() && !std::isspace(static_cast<unsigned char>(value[end]))) ++end;
  fields[4] = value.substr(pos, end - pos);
  return true;
}

bool CProviderList::ParseFormat(const std::string& value, PhotoFormat* out) {
  std::string fields[5];
  if (!SplitFormat(value, fields)) return false;
  out->name = fields[0];
  out->dpi = textio::TextToInt(fields[1].c_str());
  if (out->dpi <= 0) return false;
  // Sizes end up in centimetres whatever the unit: 4 by 6 inches becomes 10.16 by 15.24.
  const double scale = textio::TextToInt(fields[2].c_str()) != 0 ? 2.54 : 1.0;
  out->height = textio::TextToDouble(fields[3].c_str()) * scale;
  out->width = textio::TextToDouble(fields[4].c_str()) * scale;
  return out->height > 0.0;
}

int CProviderList::SelectProvider(int index) {
  if (index < 0 || index >= GetCount()) return 0;
  m_Selected = int(m_Sections[size_t(index)]);
  std::vector<uint32_t> keys;
  FindKeys(m_Selected, "FotoFormat", keys);
  for (uint32_t k : keys) {
    PhotoFormat f;
    if (ParseFormat(GetValueAt(m_Selected, int(k)), &f)) m_Formats.push_back(f);
  }
  // This can exceed the number of formats taken: three keys, one with dpi 0, return 3 but add two
  // formats.
  return int(keys.size());
}

// The pointer leads into m_Formats, so a further SelectProvider may invalidate it.
const PhotoFormat* CProviderList::FormatAt(int index) const {
  return index >= 0 && size_t(index) < m_Formats.size() ? &m_Formats[size_t(index)] : nullptr;
}

std::string CProviderList::GetFormatName(int index) const {
  const PhotoFormat* f = FormatAt(index);
  return f ? f->name : std::string();
}

int CProviderList::GetFormatDPI(int index) const {
  const PhotoFormat* f = FormatAt(index);
  return f ? f->dpi : 0;
}

double CProviderList::GetFormatWidth(int index) const {
  const PhotoFormat* f = FormatAt(index);
  return f ? f->width : 0.0;
}

double CProviderList::GetFormatHeight(int index) const {
  const PhotoFormat* f = FormatAt(index);
  return f ? f->height : 0.0;
}
