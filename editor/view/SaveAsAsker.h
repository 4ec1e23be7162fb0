#pragma once
// What the save routine asks of the save-as dialog: the target path and the
// quality for the view's image.
#include <string>

class CChildView;

class ISaveAsAsker {
 public:
  virtual ~ISaveAsAsker() = default;
  // path comes in as the image's path and goes out as the full target path
  // (folder, name and the chosen format's extension); quality 0..100.
  // Returns 1 (OK), 2 (cancelled) or 0 (the dialog could not start).
  virtual int AskSaveTarget(CChildView& view, std::string& path, int& quality) = 0;
};
