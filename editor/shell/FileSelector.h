#pragma once
// The modal file selector as its callers use it: title, recent-folder key,
// start folder and name, an extension list like ".bmp|.jpg", open or save
// mode. DoModal asks the file chooser service, whose real implementation
// is the program's selector dialog.
#include <string>
#include <vector>

#include "editor/shell/FileSelectorModel.h"
#include "platform/FileChooser.h"

class CFileSelector {
 public:
  explicit CFileSelector(plat::FileChooser* chooser) : chooser_(chooser) {}

  std::string m_Title;
  std::string m_RecentKey;
  std::string m_StartFolder;  // the path field; empty = the program folder
  std::string m_Name;         // the name field
  std::string m_DefaultExt;   // empty = the filter's first extension
  bool m_Multiple = false;
  bool m_MustExist = true;  // false = save mode
  bool m_FolderChangeable = true;
  std::vector<std::string> m_Result;  // first = the file

  void SetFilter(const std::string& extensions);
  const std::vector<std::string>& Extensions() const { return filter_.Extensions(); }
  // Folder part into m_StartFolder, file name into m_Name.
  void SetPath(const std::string& fullPath);
  // IDOK with m_Result filled, IDCANCEL.
  int DoModal();

 private:
  plat::FileChooser* chooser_;
  CFileSelectorModel filter_;
};
