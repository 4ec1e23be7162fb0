#pragma once
// The pictures and videos of one folder in the file list's order: plain
// files only (hidden dot-files left out, links to files followed and listed
// by their link path), kept by IsImageFile / IsVideoFile.
#include <functional>
#include <string>
#include <vector>

enum FileSortMode : int {
  kSortNone = 0,
  kSortNameUp = 1,
  kSortNameDown = 2,
  kSortDateUp = 3,
  kSortDateDown = 4,
};

// The date key of a file ("yyyy.mm.dd hh:mm:ss"); GetImageDateKey unless a
// test puts its own in.
using DateKeyFn = std::function<std::string(const std::string& path)>;

// Full paths of the listed files of folder, unordered; empty when the folder
// can't be read.
std::vector<std::string> ListFolderFiles(const std::string& folder);

// Orders paths by mode (0-4), first by extension (case-insensitive,
// ascending) when presort is set. Date keys are read once per path.
void SortFolderFiles(std::vector<std::string>& paths, int mode, bool presort, const DateKeyFn& dateKey = {});
