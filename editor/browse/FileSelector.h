#pragma once
// The modal file selector over the file chooser: title, recent-folder key,
// start folder and an extension list like ".bmp|.jpg".
#include <string>
#include <vector>

#include "platform/FileChooser.h"

class CFileSelector {
 public:
  explicit CFileSelector(plat::FileChooser* chooser) : chooser_(chooser) {}

  std::string m_Title;
  std::string m_RecentKey;
  std::string m_StartFolder;
  bool m_Multiple = false;
  std::vector<std::string> m_Result;  // first = the file

  void SetFilter(const std::string& extensions);
  const std::vector<std::string>& Extensions() const { return extensions_; }
  // IDOK with m_Result filled, IDCANCEL.
  int DoModal();

 private:
  plat::FileChooser* chooser_;
  std::vector<std::string> extensions_;
};
