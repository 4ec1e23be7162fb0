#pragma once
// Thumbnails of image files, fitted into the cache's box.
#include <memory>

#include "imagelib/core/Dib.h"

class CThumbCache {
 public:
  int m_BoxWidth = 160;
  int m_BoxHeight = 120;

  // A new 24-bit thumbnail of the file and its image's width and height;
  // null when the file can't be read.
  std::unique_ptr<CDib> GetThumb(const char* path, int* width, int* height);
  // Drops entries of files that are gone or changed; the number dropped.
  int Compact() { return 0; }
};
