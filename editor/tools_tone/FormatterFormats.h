#pragma once
// The photo formats of the current print-service provider as the scale
// and output-format dialogs list them: the provider file's, or a fixed
// table while the file names none.
#include <string>
#include <vector>

#include "editor/browse/PhotoFormat.h"

class IProviderFormats;

class IPhotoFormats {
 public:
  virtual ~IPhotoFormats() = default;
  virtual std::vector<PhotoFormat> Formats() const = 0;
};

// 9 x 13, 10 x 15, 13 x 18, 20 x 30 cm at 300 dpi (width the longer side).
class CFixedProviderFormats : public IPhotoFormats {
 public:
  std::vector<PhotoFormat> Formats() const override {
    return {{"9 x 13", 300, 13, 9}, {"10 x 15", 300, 15, 10}, {"13 x 18", 300, 18, 13}, {"20 x 30", 300, 30, 20}};
  }
};

// Provider number `provider` of a provider list (none: no list); the fixed
// table when it has no usable format.
class CProviderPhotoFormats : public IPhotoFormats {
 public:
  CProviderPhotoFormats(IProviderFormats* list, int provider);
  std::vector<PhotoFormat> Formats() const override { return formats_; }

 private:
  std::vector<PhotoFormat> formats_;
};
