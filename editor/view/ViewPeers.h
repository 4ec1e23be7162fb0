#pragma once
// What the image view asks of the panes around it. The frame hands in the
// real panes; tests give fakes, and a null pointer means the pane is absent.
#include <string>
#include <vector>

#include "editor/view/HistogramFeed.h"

class CDib;
class CThumbCache;

// The folder tree and the file list.
class IViewBrowse {
 public:
  virtual ~IViewBrowse() = default;
  // The folder selected in the tree ("" for none).
  virtual std::string CurrentFolder() = 0;
  // Reloads the file list of the current folder.
  virtual void RefreshFileList() = 0;
  // Selects a folder in the tree.
  virtual void SelectFolder(const std::string& folder) = 0;
  // The file list's selected items in list order, and all its items (full
  // paths).
  virtual std::vector<std::string> SelectedFiles() { return {}; }
  virtual std::vector<std::string> ListFiles() { return {}; }
  // Selects the item of path alone and scrolls it into view.
  virtual void SelectFile(const std::string&) {}
  // The file list's own operations over its selection: deletion after its
  // question, copying or moving into a folder.
  virtual void DeleteSelected() {}
  virtual void CopyMoveSelected(const std::string& /*folder*/, bool /*move*/) {}
  // Lossless turn of the selected pictures, the EXIF preview rebuilt from
  // them, and the search over the list's names.
  virtual void RotateSelected(double /*degrees*/) {}
  virtual void RestoreExifThumbnails() {}
  virtual void FindFile() {}
  // The file list's thumbnail cache (null without one): a file rewritten
  // under its old time drops its entry there.
  virtual CThumbCache* ThumbCache() { return nullptr; }
};

// The auxiliary image pane.
class IAuxImagePane {
 public:
  virtual ~IAuxImagePane() = default;
  // A copy of image is shown; null hides the pane.
  virtual bool ShowImage(const CDib* image) = 0;
};

// The print-size dialog: the image's print width and height in centimetres;
// false when cancelled.
class IPrintSizeDialog {
 public:
  virtual ~IPrintSizeDialog() = default;
  virtual bool Run(CDib& image, double* widthCm, double* heightCm) = 0;
};

// The full-screen view over one image, modal.
class IFullScreenImage {
 public:
  virtual ~IFullScreenImage() = default;
  virtual void Show(CDib& image) = 0;
};
