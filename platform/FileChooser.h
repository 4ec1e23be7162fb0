#pragma once
// File and folder choosers. The real one shows Qt's dialogs; tests answer
// with their own. No Qt in this header.
#include <string>
#include <vector>

namespace plat {

struct FileRequest {
  std::string title;
  std::string folder;     // start folder
  std::string fileName;   // proposed name (save) or first selection
  // Filter pairs as "Text (*.jpg *.png)"; empty = all files.
  std::vector<std::string> filters;
  bool save = false;
  bool multiple = false;  // open only
  // The file selector's own terms; a chooser that knows them prefers them
  // to `filters`.
  std::vector<std::string> extensions;  // ".dia", lower case; empty = all
  std::string defaultExtension;         // empty = the first extension
  std::string recentKey;                // settings section of recent folders
  bool folderFixed = false;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen paths (one unless multiple); false when cancelled.
  virtual bool ChooseFiles(const FileRequest& request, std::vector<std::string>* paths) = 0;
  // The chosen folder; false when cancelled.
  virtual bool ChooseFolder(const std::string& title, const std::string& start, std::string* folder) = 0;
};

}  // namespace plat
