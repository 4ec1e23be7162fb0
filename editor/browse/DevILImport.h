#pragma once
// Files of the formats the image library doesn't read (".tga", ".pcx",
// ".psd", ...) and filtered resampling, through DevIL and its utility part
// ILU. DevIL's state is process-wide: every call holds one lock for its
// whole use of the library. Results are new 24-bit images with row 0 at the
// top as the file has it; empty on failure. The source is never changed.
#include <memory>

#include "imagelib/core/Dib.h"

class CDevILImport {
 public:
  CDevILImport();  // initialises DevIL and ILU (once per process)
  virtual ~CDevILImport() = default;

  std::unique_ptr<CDib> LoadFile(const char* path);
  // The 24-bit image resampled to width x height with an ILU filter value
  // (ILU_NEAREST 0x2601 .. ILU_SCALE_MITCHELL 0x2609); the kernel filters
  // from ILU_SCALE_BOX on resample with rastel::FilteredScale.
  std::unique_ptr<CDib> Scale(CDib& image, int width, int height, int filter);
};
