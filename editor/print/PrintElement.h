#pragma once
// One element of a print layout: an image or a block of text, its
// rectangle in page-view pixels in its own (unrotated) orientation.
#include <cstdint>
#include <memory>
#include <string>

#include "imagelib/core/Dib.h"
#include "platform/GeomTypes.h"

struct CPrintElement {
  enum : uint32_t {
    kImage = 0x00000001,
    kText = 0x00000008,
    kCopyright = 0x20000000,
    kDate = 0x40000000,
    kRotated = 0x80000000,
  };
  static constexpr size_t kMaxName = 259;
  static constexpr size_t kMaxFontName = 31;

  uint32_t Type = 0;
  std::string Name;  // image: the picture's path; text: its side file
  std::shared_ptr<CDib> thumbnail;  // image: the picture at the rectangle's size, unrotated
  plat::Rect rect{};
  int FontSize = 0;
  int TextSizeX = 0;
  int TextSizeY = 0;
  int Bold = 0;
  int Italic = 0;
  int Underline = 0;
  int Transparent = 0;
  uint32_t TColor = 0;
  uint32_t BColor = 0;
  std::string FontName;

  bool IsRotated() const { return (Type & kRotated) != 0; }
  // The rectangle shown and printed: turned by 90 degrees when rotated.
  plat::Rect ShownRect() const {
    if (!IsRotated()) return rect;
    return {rect.left, rect.top, rect.left + (rect.bottom - rect.top), rect.top + (rect.right - rect.left)};
  }
};
