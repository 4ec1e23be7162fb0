/*
 * Builds list entries from the paths FindFiles reports and formats an entry's size and name as
 * text. A file whose size can't be read stays in the list as 0 x 0.
 */
#include "editor/browse/ImageFileListModel.h"

#include <cstdio>

#include "editor/shell/FileHelpers.h"
#include "imagelib/core/Dib.h"

std::vector<ImageFileEntry> ListImageFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> paths;
  FindFiles(paths, {pattern}, folder);
  std::vector<ImageFileEntry> out;
  for (std::string& p : paths) {
    ImageFileEntry e;
    // p is empty or unspecified after the move, so the size must be read through e.path.
    e.path = std::move(p);
    int w = 0, h = 0;
    if (CDib::GetSize(e.path.c_str(), w, h)) {
      e.width = w;
      e.height = h;
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::string ImageSizeText(const ImageFileEntry& entry) {
  char text[32];
  std::snprintf(text, sizeof text, "%4dx%d", entry.width, entry.height);
  return text;
}

std::string ImageEntryName(const ImageFileEntry& entry) {
  const size_t slash = entry.path.rfind('/');
  std::string name = slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A leading dot starts no extension: ".jpg" stays whole, while "a.b.jpg" becomes "a.b".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}
