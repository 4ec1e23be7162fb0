#pragma once
// The photo formats of the current print-service provider as the scale
// and output-format dialogs list them. A fixed table serves until the
// providers' own list is wired in.
#include <string>
#include <vector>

#include "editor/browse/PhotoFormat.h"

class IProviderFormats {
 public:
  virtual ~IProviderFormats() = default;
  virtual std::vector<PhotoFormat> Formats() const = 0;
};

// 9 x 13, 10 x 15, 13 x 18, 20 x 30 cm at 300 dpi (width the longer side).
class CFixedProviderFormats : public IProviderFormats {
 public:
  std::vector<PhotoFormat> Formats() const override {
    return {{"9 x 13", 300, 13, 9}, {"10 x 15", 300, 15, 10}, {"13 x 18", 300, 18, 13}, {"20 x 30", 300, 30, 20}};
  }
};
