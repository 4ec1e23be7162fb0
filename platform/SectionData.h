#pragma once
// Inside of a bitmap section; for the platform layer's own code only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/BitmapTypes.h"

namespace plat {

struct Section {
  ~Section();
  BmpInfoHeader header{};      // size 40, signed height, planes 1
  uint32_t masks[3] = {0, 0, 0};
  std::vector<RgbQuad> colors;  // 2^bits entries for 8 bits or fewer
  uint8_t* bits = nullptr;      // rows * rowBytes bytes, zeroed at creation
  size_t size = 0;
  int rowBytes = 0;
  int rows = 0;
  int pins = 0;         // accesses under way; guarded by the store's lock
  bool doomed = false;  // deleted while pinned: freed by the last unpin
};

// Keeps a live section from being freed while the holder reads or writes it;
// a delete meanwhile takes effect when the pin goes. Empty (false) for an
// unknown handle.
class SectionPin {
 public:
  explicit SectionPin(HSection h);
  ~SectionPin();
  SectionPin(const SectionPin&) = delete;
  SectionPin& operator=(const SectionPin&) = delete;
  explicit operator bool() const { return s_ != nullptr; }
  Section* get() const { return s_; }
  Section* operator->() const { return s_; }

 private:
  Section* s_ = nullptr;
};

// The section a live handle names (null otherwise), not pinned: for holders
// that keep the section alive themselves.
Section* LookupSection(HSection h);

}  // namespace plat
