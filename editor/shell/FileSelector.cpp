/*
 * Packs the caller's fields into one request for the file chooser and takes the chosen paths back.
 * DoModal reads what SetFilter and SetPath stored, so both have to be called before it. The old
 * result is emptied first, so a cancelled call leaves none behind.
 */
#include "editor/shell/FileSelector.h"

#include <algorithm>
#include <cctype>

#include "platform/Prompter.h"

void CFileSelector::SetFilter(const std::string& extensions) { filter_.SetFilter(extensions); }

void CFileSelector::SetPath(const std::string& fullPath) {
  filter_.SetPath(fullPath);
  m_StartFolder = filter_.path;
  m_Name = filter_.name;
}

int CFileSelector::DoModal() {
  m_Result.clear();
  if (!chooser_) return plat::IDCANCEL;
  plat::FileRequest req;
  req.title = m_Title;
  req.folder = m_StartFolder;
  req.fileName = m_Name;
  req.multiple = m_Multiple;
  req.save = !m_MustExist;
  req.extensions = Extensions();
  req.defaultExtension = m_DefaultExt;
  req.recentKey = m_RecentKey;
  req.folderFixed = !m_FolderChangeable;
  if (!req.extensions.empty()) {
    // For a chooser that only knows patterns: both cases, as paths compare
    // exactly.
    std::string patterns;
    for (const auto& e : req.extensions) {
      // Extensions arrive in lower case, so ".jpg" and ".png" give "Files (*.jpg *.JPG *.png
      // *.PNG)". One without letters is listed once.
      std::string upper = e;
      std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
      patterns += (patterns.empty() ? "*" : " *") + e;
      if (upper != e) patterns += " *" + upper;
    }
    req.filters.push_back("Files (" + patterns + ")");
  }
  std::vector<std::string> paths;
  if (!chooser_->ChooseFiles(req, &paths) || paths.empty()) return plat::IDCANCEL;
  m_Result = std::move(paths);
  return plat::IDOK;
}
