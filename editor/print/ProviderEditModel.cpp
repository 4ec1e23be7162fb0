/*
 * Edits a copy of the provider file held in m_Ini and mirrors it to a temporary file after each
 * change. Callers address services and formats by their position in Services(), which is rebuilt
 * from m_Ini at every call; SectionOf and PairOf turn those positions into section and pair
 * positions. An edit checks its arguments, changes m_Ini and ends in Save(). The provider file
 * itself is read once by the constructor and written only by Commit().
 */
#include "editor/print/ProviderEditModel.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "editor/print/ProviderList.h"
#include "editor/shell/TextIO.h"

namespace {

constexpr const char* kProvider = "Provider";
constexpr const char* kName = "Name";
constexpr const char* kFotoFormat = "FotoFormat";

// Case is ignored for every letter, not only for ASCII.
bool SameText(const std::string& a, const std::string& b) { return textio::SameTextNoCase(a, b); }

// Gives an empty name for a value without a comma, which makes Services() leave that pair out.
std::string NameOf(const std::string& value) {
  const size_t comma = value.find(',');
  return comma == std::string::npos ? std::string() : value.substr(0, comma);
}

}  // namespace

CProviderEditModel::CProviderEditModel(std::string providerFile, const std::string& workFolder, int current)
    : m_File(std::move(providerFile)), m_Current(current) {
  m_Ini.Read(m_File.c_str());
  std::string name = workFolder + "/KXEdit-XXXXXX.ini";
  // mkstemps fills in the six X in place and keeps the last 4 characters, ".ini". It also creates
  // the file, so m_WorkPath is set only for a file this object made and the destructor may unlink.
  // The descriptor isn't needed, because Save() writes by path.
  const int fd = ::mkstemps(name.data(), 4);
  if (fd >= 0) {
    ::close(fd);
    m_WorkPath = name;
  }
  Save();
}

CProviderEditModel::~CProviderEditModel() {
  if (!m_WorkPath.empty()) ::unlink(m_WorkPath.c_str());
}

bool CProviderEditModel::Save() { return !m_WorkPath.empty() && m_Ini.Write(m_WorkPath.c_str()); }

// The result is a snapshot: its section and pair positions hold only until the next edit adds,
// removes or moves something.
std::vector<CProviderEditModel::Service> CProviderEditModel::Services() const {
  std::vector<uint32_t> sections;
  m_Ini.FindSections(kProvider, sections);
  std::vector<Service> out;
  for (uint32_t s : sections) {
    Service svc;
    svc.section = int(s);
    svc.name = m_Ini.GetValue(int(s), kName);
    for (int k = 0; k < m_Ini.GetKeyCount(int(s)); ++k) {
      if (!SameText(m_Ini.GetKeyAt(int(s), k), kFotoFormat)) continue;
      // Pairs without a name are skipped, so a format's index is not its pair position. With the
      // pairs Name, "A,...", "bad" and "B,...", the formats are A at pair 1 and B at pair 3, and
      // PairOf for format 1 gives 3.
      const std::string n = NameOf(m_Ini.GetValueAt(int(s), k));
      if (!n.empty()) svc.formats.push_back({n, k});
    }
    out.push_back(std::move(svc));
  }
  return out;
}

int CProviderEditModel::SectionOf(int service) const {
  const std::vector<Service> all = Services();
  return service >= 0 && size_t(service) < all.size() ? all[size_t(service)].section : -1;
}

int CProviderEditModel::PairOf(int service, int format) const {
  const std::vector<Service> all = Services();
  if (service < 0 || size_t(service) >= all.size()) return -1;
  const auto& f = all[size_t(service)].formats;
  return format >= 0 && size_t(format) < f.size() ? f[size_t(format)].second : -1;
}

// Keeps height and width in the value's own unit, whereas CProviderList::ParseFormat converts
// inches to centimetres. This lets BuildFormat write the same unit back.
bool CProviderEditModel::ParseFormat(const std::string& value, Format* out) {
  std::string fields[5];
  if (!CProviderList::SplitFormat(value, fields)) return false;
  out->name = fields[0];
  out->dpi = textio::TextToInt(fields[1].c_str());
  out->unit = textio::TextToInt(fields[2].c_str());
  out->height = textio::TextToDouble(fields[3].c_str());
  out->width = textio::TextToDouble(fields[4].c_str());
  return out->dpi > 0 && out->height > 0;
}

// Name "10x15", 300 dpi, unit 0, height 10 and width 15 give "10x15,300,0,10.00,15.00". A comma in
// the name would shift the later fields when the value is split, so the edits refuse such names.
std::string CProviderEditModel::BuildFormat(const Format& f) {
  return textio::FormatC("%s,%d,%d,%.2f,%.2f", f.name.c_str(), f.dpi, f.unit, f.height, f.width);
}

bool CProviderEditModel::GetFormat(int service, int format, Format* out) const {
  const int s = SectionOf(service), k = PairOf(service, format);
  return s >= 0 && k >= 0 && ParseFormat(m_Ini.GetValueAt(s, k), out);
}

bool CProviderEditModel::SelectService(int service) {
  if (SectionOf(service) < 0) return false;
  m_Current = service;
  return Save();
}

int CProviderEditModel::NewService() {
  if (!m_Ini.AddSection(kProvider)) return -1;
  // The new section is taken to be the last one, which also makes the new service the last in
  // Services().
  const int s = m_Ini.GetSectionCount() - 1;
  m_Ini.AddKey(s, kName, kProvider);
  Save();
  return int(Services().size()) - 1;
}

bool CProviderEditModel::DeleteService(int service) {
  const int s = SectionOf(service);
  if (s < 0 || !m_Ini.RemoveSection(s)) return false;
  const int count = int(Services().size());
  // Keeps the index inside the shortened list: with three services and the last one current, a
  // deletion moves it from 2 to 1. When no service is left it becomes -1.
  if (m_Current >= count) m_Current = count - 1;
  return Save();
}

bool CProviderEditModel::NewFormat(int service, const Format& f) {
  const int s = SectionOf(service);
  if (s < 0 || !FormUsable(f) || f.name.size() > kMaxName || f.name.find(',') != std::string::npos) return false;
  return m_Ini.AddKey(s, kFotoFormat, BuildFormat(f).c_str()) && Save();
}

bool CProviderEditModel::ChangeFormat(int service, int format, const Format& f) {
  const int s = SectionOf(service), k = PairOf(service, format);
  // PairOf also gives -1 for a bad service, so testing k covers s as well.
  if (k < 0 || !FormUsable(f) || f.name.size() > kMaxName || f.name.find(',') != std::string::npos) return false;
  return m_Ini.SetValue(s, k, BuildFormat(f).c_str()) && Save();
}

std::string CProviderEditModel::DeleteFormat(int service, int format) {
  const std::vector<Service> all = Services();
  const int s = SectionOf(service), k = PairOf(service, format);
  if (k < 0) return std::string();
  // The neighbour is picked from the snapshot before the pair goes. Of A, B, C, deleting B gives C
  // and deleting C gives B.
  const auto& f = all[size_t(service)].formats;
  std::string next;
  if (size_t(format) + 1 < f.size())
    next = f[size_t(format) + 1].first;
  else if (format > 0)
    next = f[size_t(format) - 1].first;
  m_Ini.RemoveKey(s, k);
  Save();
  return next;
}

// The index in except is passed over, so a service can be renamed to its own name in other letter
// case.
int CProviderEditModel::FindService(const std::string& name, int except) const {
  const std::vector<Service> all = Services();
  for (size_t i = 0; i < all.size(); ++i)
    if (int(i) != except && SameText(all[i].name, name)) return int(i);
  return -1;
}

bool CProviderEditModel::RenameService(int service, const std::string& name) {
  const int s = SectionOf(service);
  if (s < 0 || name.empty() || name.size() > kMaxName || FindService(name, service) >= 0) return false;
  const int k = m_Ini.FindKey(s, kName);
  return k >= 0 && m_Ini.SetValue(s, k, name.c_str()) && Save();
}

bool CProviderEditModel::RenameFormat(int service, int format, const std::string& name) {
  Format f;
  if (name.empty() || name.size() > kMaxName || name.find(',') != std::string::npos) return false;
  // The whole value is rebuilt from its parsed fields, so a format that doesn't parse can't be
  // renamed.
  if (!GetFormat(service, format, &f)) return false;
  const std::vector<Service> all = Services();
  const auto& formats = all[size_t(service)].formats;
  for (size_t i = 0; i < formats.size(); ++i) {
    Format other;
    if (int(i) != format && GetFormat(service, int(i), &other) && SameText(other.name, name)) return false;
  }
  f.name = name;
  return m_Ini.SetValue(SectionOf(service), PairOf(service, format), BuildFormat(f).c_str()) && Save();
}

bool CProviderEditModel::MoveFormat(int service, int format, int before) {
  const int s = SectionOf(service), k = PairOf(service, format);
  if (k < 0) return false;
  // A negative before means the end, while a position past the last format is refused before
  // anything is removed.
  const int target = before >= 0 ? PairOf(service, before) : -1;
  if (before >= 0 && target < 0) return false;
  const std::string value = m_Ini.GetValueAt(s, k);
  m_Ini.RemoveKey(s, k);
  // Removing pair k shifts the later pairs down by one. Moving the format at pair 1 before the one
  // at pair 3 therefore inserts at 2; a target ahead of k keeps its position.
  if (target < 0)
    m_Ini.AddKey(s, kFotoFormat, value.c_str());
  else
    m_Ini.InsertKey(s, target > k ? target - 1 : target, kFotoFormat, value.c_str());
  return Save();
}

bool CProviderEditModel::Import(const std::string& path) {
  CIniFile in;
  if (!in.Read(path.c_str())) return false;
  std::vector<uint32_t> sections;
  // The imported file is checked in full before m_Ini is touched, so a refused file leaves the
  // working copy as it was.
  if (in.FindSections(kProvider, sections) != 1) return false;
  const int is = int(sections[0]);
  const std::string name = in.GetValue(is, kName);
  std::vector<uint32_t> formats;
  in.FindKeys(is, "Format", formats);
  if (in.FindKey(is, kName) < 0 || formats.empty() || name.size() > kMaxName) return false;
  const std::vector<Service> all = Services();
  for (const Service& s : all)
    if (s.name == name) {
      m_Ini.RemoveSection(s.section);
      // The section positions in the snapshot are out of date after the removal, so the loop has
      // to stop here.
      break;
    }
  if (!m_Ini.AddSection(kProvider)) return false;
  const int s = m_Ini.GetSectionCount() - 1;
  m_Ini.AddKey(s, kName, name.c_str());
  // The values are copied unparsed, in file order, under the key that Services() looks for.
  for (uint32_t k : formats) m_Ini.AddKey(s, kFotoFormat, in.GetValueAt(is, int(k)).c_str());
  return Save();
}

bool CProviderEditModel::Commit() { return m_Ini.Write(m_File.c_str()) != 0; }
