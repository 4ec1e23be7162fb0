#pragma once
// The file-list pane's selection as the automation code needs it: the
// full paths of the selected image and video files in the pane's order,
// and the reload after a batch run.
#include <string>
#include <vector>

class ISelectedFiles {
 public:
  virtual ~ISelectedFiles() = default;
  virtual std::vector<std::string> GetSelectedImages() = 0;
  virtual void Refresh() = 0;
};
