#pragma once
// The information shown for an image file; a new record has sizes 0 and
// empty texts.
#include <cstdint>
#include <string>

struct ImageInfoText {
  int width = 0;
  int height = 0;
  uint32_t fileSize = 0;
  std::string date;
  std::string exposure;
  std::string aperture;
  std::string focalLength;
  std::string exposureBias;
  std::string lightSource;
  std::string whiteBalance;
  std::string description;
  std::string artist;
  std::string photographer;
  std::string editor;
  std::string userComment;
  std::string iso;
};
