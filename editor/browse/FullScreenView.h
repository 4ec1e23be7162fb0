#pragma once
// The full-screen viewer over a list of files.
#include <string>
#include <vector>

#include "platform/Prompter.h"

class CFullScreenView {
 public:
  std::vector<std::string> m_Files;  // full paths
  int m_Current = 0;
  // IDOK when the user leaves it to edit the current image. Until the
  // viewer is built it leaves at once that way.
  int DoModal() { return plat::IDOK; }
};
