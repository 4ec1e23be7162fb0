/*
 * Splits a bar-separated extension list and offers it to the chooser as glob patterns. DoModal
 * reads what SetFilter stored, so the filter has to be set before the dialog opens. Each run
 * empties m_Result first, so a cancel leaves no paths from an earlier run.
 */
#include "editor/browse/FileSelector.h"

#include <algorithm>
#include <cctype>

#include "platform/Prompter.h"

void CFileSelector::SetFilter(const std::string& extensions) {
  extensions_.clear();
  size_t pos = 0;
  while (pos <= extensions.size()) {
    size_t bar = extensions.find('|', pos);
    if (bar == std::string::npos) bar = extensions.size();
    std::string ext = extensions.substr(pos, bar - pos);
    if (!ext.empty() && std::find(extensions_.begin(), extensions_.end(), ext) == extensions_.end())
      extensions_.push_back(ext);
    // Steps past the end after the last piece, which ends the loop. Empty pieces and repeats are
    // dropped: ".bmp||.jpg|.bmp" gives .bmp and .jpg.
    pos = bar + 1;
  }
}

int CFileSelector::DoModal() {
  m_Result.clear();
  if (!chooser_) return plat::IDCANCEL;
  plat::FileRequest req;
  req.title = m_Title;
  req.folder = m_StartFolder;
  req.multiple = m_Multiple;
  if (!extensions_.empty()) {
    // Both cases, as paths compare exactly.
    std::string patterns;
    for (const auto& e : extensions_) {
      std::string lower = e, upper = e;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
      // ".bmp|.jpg" becomes "*.bmp *.BMP *.jpg *.JPG".
      patterns += (patterns.empty() ? "*" : " *") + lower;
      if (upper != lower) patterns += " *" + upper;
    }
    req.filters.push_back("Files (" + patterns + ")");
  }
  std::vector<std::string> paths;
  if (!chooser_->ChooseFiles(req, &paths) || paths.empty()) return plat::IDCANCEL;
  m_Result = std::move(paths);
  return plat::IDOK;
}
