#pragma once
// The clipboard as the program uses it: images as packed device-independent
// bitmaps, and text.
#include <cstdint>
#include <string>
#include <vector>

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual bool SetDib(const std::vector<uint8_t>& packed) = 0;
  // Empty when the clipboard holds no image.
  virtual std::vector<uint8_t> GetDib() = 0;
  virtual bool SetText(const std::string& text) = 0;
  virtual std::string GetText() = 0;
};
