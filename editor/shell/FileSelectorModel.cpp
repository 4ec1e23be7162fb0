/*
 * Keeps the state behind the file selector and decides what OK does with the typed fields.
 * SetFilter comes first, since Open takes the default extension from it and ListFolder filters by
 * it. Open then settles the starting folder, and OnOK either sends the dialog to another folder,
 * keeps it open or fills the results. The recent folders are read from the settings store and
 * written back around each change.
 */
#include "editor/shell/FileSelectorModel.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "editor/shell/FileHelpers.h"
#include "editor/shell/NameOrder.h"
#include "platform/Prompter.h"

namespace {
// Folds ASCII letters only, so the locale plays no part and the other bytes of a UTF-8 name stay
// as they are.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// ".ext" of the last path component, lower case; "" without a dot.
std::string ExtensionOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension. "photo." gives
  // ".", which is not empty.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return Lower(path.substr(dot));
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) { return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir(); }
bool IsFile(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  return info.exists() && !info.isDir();
}
}  // namespace

void CFileSelectorModel::SetFilter(const std::string& list) {
  extensions_.clear();
  size_t pos = 0;
  // ".BMP||.jpg|.bmp" becomes ".bmp", ".jpg": empty pieces and repeats are dropped. Entries need
  // their dot, as Accepts compares them with an extension that includes it.
  while (pos <= list.size()) {
    size_t bar = list.find('|', pos);
    if (bar == std::string::npos) bar = list.size();
    const std::string ext = Lower(list.substr(pos, bar - pos));
    if (!ext.empty() && std::find(extensions_.begin(), extensions_.end(), ext) == extensions_.end())
      extensions_.push_back(ext);
    pos = bar + 1;
  }
}

bool CFileSelectorModel::Accepts(const std::string& fileName) const {
  if (extensions_.empty()) return true;
  const std::string ext = ExtensionOf(fileName);
  return !ext.empty() && std::find(extensions_.begin(), extensions_.end(), ext) != extensions_.end();
}

void CFileSelectorModel::SetPath(const std::string& given) {
  const std::string fullPath = given;  // may be one of the fields
  const size_t slash = fullPath.rfind('/');
  if (slash == std::string::npos) {
    path.clear();
    name = fullPath;
    return;
  }
  // The root keeps its slash, because an empty path means no folder: "/a.bmp" gives "/" and
  // "a.bmp", "/pics/a.bmp" gives "/pics" and "a.bmp".
  path = slash == 0 ? "/" : fullPath.substr(0, slash);
  name = fullPath.substr(slash + 1);
}

std::string CFileSelectorModel::Combined() const {
  if (path.empty()) return name;
  return path.back() == '/' ? path + name : path + "/" + name;
}

// Only raises the flag; ClearListed has to run before the names of another folder are noted, as
// ListFolder does.
void CFileSelectorModel::NoteListed(const std::string& fileName) {
  static const char* const kImages[] = {".jpg", ".jp2", ".bmp", ".tif", ".png"};
  const std::string ext = ExtensionOf(fileName);
  for (const char* e : kImages)
    if (ext == e) hasImages_ = true;
}

std::vector<std::string> CFileSelectorModel::ListFolder(const std::string& folder) {
  ClearListed();
  std::vector<std::string> names;
  const QStringList entries = QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Unsorted);
  for (const QString& e : entries) {
    const std::string n = e.toStdString();
    if (!Accepts(n)) continue;
    NoteListed(n);
    names.push_back(n);
  }
  std::sort(names.begin(), names.end(), CNameOrder::Current());
  return names;
}

void CFileSelectorModel::Open(plat::SettingsStore* store, const std::string& programFolder) {
  if (defaultExt.empty() && !extensions_.empty()) defaultExt = extensions_.front();
  if (!recentKey.empty() && store) {
    recent_ = CRecentDirs(recentKey);
    RefreshRecent(store);
    // A path set by the caller wins over the recent folders, and the program folder is the last
    // resort.
    if (path.empty() && !recent_.Items().empty()) path = recent_.Items().front();
  }
  if (path.empty()) path = programFolder;
}

std::vector<std::string> CFileSelectorModel::Choices(const std::vector<std::string>& favorites) const {
  if (recentKey.empty()) return {};
  return FolderChoices(favorites, recent_);
}

void CFileSelectorModel::RefreshRecent(plat::SettingsStore* store) {
  if (recentKey.empty() || !store) return;
  // Reading comes before adding, so the folder joins the stored list and not an older copy in
  // memory.
  recent_.Read(*store);
  if (IsFolder(path)) recent_.Add(path);
  recent_.Write(*store);
}

bool CFileSelectorModel::RemoveRecent(const std::string& line, plat::SettingsStore* store) {
  const auto& items = recent_.Items();
  const auto it = std::find(items.begin(), items.end(), line);
  if (line.empty() || it == items.end()) return false;
  recent_.Remove(int(it - items.begin()));
  if (store) recent_.Write(*store);
  return true;
}

// Works on the fields in steps: a full path in the name field, then the focused path field, then
// the missing extension, then the checks. Stay can leave path, name and results already changed,
// so results count only after Accept.
CFileSelectorModel::Ok CFileSelectorModel::OnOK(const std::string& typedPath, const std::string& typedName,
                                                bool focusInPath, const std::vector<std::string>& selected,
                                                plat::Prompter* prompter, plat::SettingsStore* store) {
  path = typedPath;
  name = typedName;
  // A full path typed as the name: a folder is opened, a file's folder and
  // name are taken apart.
  if (!name.empty() && name.front() == '/') {
    if (IsFolder(name)) {
      path = name;
      name.clear();
      return Ok::Navigate;
    }
    SetPath(name);
  }
  if (focusInPath) {
    // With the focus in the path field a folder there is opened even when a name is typed; a file
    // there replaces both fields.
    if (IsFolder(path)) return Ok::Navigate;
    if (IsFile(path)) SetPath(path);
  }
  // An empty name would become ".ext": nothing to accept.
  if (name.empty()) return Ok::Stay;
  // With ".bmp" as default, "photo" becomes "photo.bmp", while "photo.x" is kept. This comes
  // before the comparison with the selection, which needs the full name.
  if (ExtensionOf(name).empty()) name += defaultExt;

  // The typed name wins over a selection it no longer matches.
  if (!selected.empty() && NameOf(selected.front()) == name)
    results = selected;
  else
    results = {Combined()};

  // One failing file keeps the dialog open. In save mode each existing file is asked about, and
  // any answer but Yes ends the loop.
  for (const std::string& r : results) {
    if (mustExist) {
      if (path.empty() || !IsFile(r)) return Ok::Stay;
    } else {
      if (IsFolder(r)) return Ok::Stay;
      if (ConfirmOverwrite(r, prompter) != plat::IDYES) return Ok::Stay;
    }
  }
  RefreshRecent(store);
  return Ok::Accept;
}
