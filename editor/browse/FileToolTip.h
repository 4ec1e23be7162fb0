#pragma once
// The file list's tooltip: a summary of one picture, the last text kept by
// its path so that returning to the same file reuses it.
#include <functional>
#include <string>

struct ImageInfoText;

// Text width in pixels in the list's font.
using TextWidthFn = std::function<int(const std::string&)>;

// Labels of strings 264, 265, 266, 268 and 270 padded with "." to the
// widest, each followed by one blank.
struct FileToolTipLabels {
  std::string name, fileSize, imageSize, date, settings;
  static FileToolTipLabels Make(const TextWidthFn& width);
};

std::string FileToolTipText(const std::string& fileName, const ImageInfoText& info, const FileToolTipLabels& labels);

class CFileToolTip {
 public:
  // The text for path, rebuilt through make only when path differs from
  // the last one.
  const std::string& TextFor(const std::string& path, const std::function<std::string()>& make);
  const std::string& LastPath() const { return path_; }

 private:
  std::string path_;
  std::string text_;
};
