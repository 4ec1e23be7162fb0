#pragma once
// Operations on the HSV value channel of 24-bit images. Stateless; every
// returned image is a copy of the source changed only inside the rectangle
// (picture coordinates, row 0 at the top, right and bottom exclusive, null =
// whole image, clipped to the image), owned by the caller; empty = failure
// (no bitmap, not 24-bit, out of memory). The source is never modified.
#include <memory>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/HSV.h"
#include "imagelib/ops/OpTypes.h"
#include "platform/GeomTypes.h"

class CHSVWork {
 public:
  CHSVWork() = default;
  CHSVWork(const CHSVWork&) = default;
  CHSVWork& operator=(const CHSVWork&) = default;
  virtual ~CHSVWork() = default;

  // The value channel filtered with the kernel at the pixels strictly inside
  // the rectangle (its outermost rows and columns are only round-tripped
  // through HSV); results clamped to 0..255.
  std::unique_ptr<CDib> V_Filter(CDib& src, const IMat3& kernel, const plat::Rect* rect);
  // Unsharp mask of the value channel against its 3x3 mean; 64 = no change.
  std::unique_ptr<CDib> UnsharpMask(CDib& src, int amount, const plat::Rect* rect);
  // Stretches the value so that black maps to 0 and white to 255; -1 asks
  // for the automatic level (0.1 % of the pixels clipped), written back.
  // Levels and histogram always come from the whole image. When black equals
  // white the copy is returned unchanged.
  std::unique_ptr<CDib> AutoContrast(CDib& src, int& black, int& white, const plat::Rect* rect);
  // Mean hue (plain, not circular), saturation and value of the rectangle;
  // 0 for a wrong image or an empty rectangle.
  int GetHSVMedium(CDib& src, _HSV& mean, const plat::Rect* rect);
};
