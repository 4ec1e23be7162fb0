#pragma once
// The entries of the image list: the files of one folder matching one
// pattern, sorted, with their pixel sizes read from the headers.
#include <string>
#include <vector>

struct ImageFileEntry {
  std::string path;
  int width = 0;  // 0 x 0 when the header can't be read
  int height = 0;
};

// FindFiles of "*" + extension in folder; every match is listed.
std::vector<ImageFileEntry> ListImageFiles(const std::string& folder, const std::string& pattern);
// "%4dx%d".
std::string ImageSizeText(const ImageFileEntry& entry);
// The file name without folder and extension.
std::string ImageEntryName(const ImageFileEntry& entry);
