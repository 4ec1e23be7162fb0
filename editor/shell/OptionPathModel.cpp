/*
 * Copies the folder and program paths and the favourites into an editable working set, and writes
 * that set back. Fill takes a path from the program-wide copy where one exists and otherwise from
 * the store. Save needs a Fill before it: with the working list still empty, it would clear the
 * program's favourites.
 */
#include "editor/shell/OptionPathModel.h"

namespace {

using Kind = CSettingsProperty::Kind;

struct Row {
  int data, name;
  Kind kind;
  const char* section;  // nullptr: "Options"
  const char* key;
  std::string CProgramSettings::*member;  // the program-wide copy, if any
};

constexpr Row kRows[] = {
    {1, 548, Kind::Folder, "Computer", "StartupDir", nullptr},
    {2, 549, Kind::Folder, nullptr, "ThumbNails", nullptr},  // takes effect at the next start
    {3, 550, Kind::Folder, "Computer", "eMailDir", nullptr},
    {4, 551, Kind::Program, nullptr, "ExternView", &CProgramSettings::ExternView},
    {5, 552, Kind::Program, nullptr, "ExternEdit", &CProgramSettings::ExternEdit},
    {6, 553, Kind::Folder, nullptr, "Plugins", &CProgramSettings::Plugins},
    {7, 554, Kind::Folder, nullptr, "ProviderPath", &CProgramSettings::ProviderPath},
};

const char* SectionOf(const Row& r) { return r.section ? r.section : CProgramSettings::kSection; }

}  // namespace

COptionPathModel::COptionPathModel(CProgramSettings& settings, plat::SettingsStore& store,
                                   CPathFavorites& favorites, const CAppFolders& folders)
    : s_(settings), store_(store), favorites_(favorites), folders_(folders) {}

void COptionPathModel::Fill() {
  rows_.clear();
  for (const Row& r : kRows) {
    CSettingsProperty p;
    p.data = r.data;
    p.name = r.name;
    p.kind = r.kind;
    // Row 2 shows ThumbNails but names no member in the table, so Save writes it to the store only
    // and the running program keeps its folder.
    if (r.member)
      p.text = s_.*r.member;
    else if (r.data == 2)
      p.text = s_.ThumbNails;
    else
      p.text = store_.GetString(SectionOf(r), r.key, r.data == 3 ? folders_.TempMailFolder() : std::string());
    rows_.push_back(std::move(p));
  }
  list_ = favorites_.Items();
}

bool COptionPathModel::Save() {
  for (const Row& r : kRows) {
    const CSettingsProperty* p = Find(r.data);
    if (!p) continue;
    store_.WriteString(SectionOf(r), r.key, p->text);
    if (r.member) s_.*r.member = p->text;
  }
  favorites_.Clear();
  // Add drops empty and repeated folders, so the program's list can end up shorter than the edited
  // one.
  for (const std::string& folder : list_) favorites_.Add(folder);
  return favorites_.Save(folders_.KalveroIni());
}
