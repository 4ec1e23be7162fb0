#pragma once
// The file-size estimate and the search for the JPEG quality that gives a
// wanted file size, as the save-as dialog runs them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDib;
class CExif;

// Writes trial files of an image into a private temporary folder (removed
// with the object) and measures them. The image is written with the EXIF
// block serialised from exif (when it holds any, ".jpg" only) in place of
// its own APP1 for the duration of the write: the image is left unchanged.
class CTrialWriter {
 public:
  // format: the extension with its dot (".jpg", ".jp2", ...).
  CTrialWriter(CDib& image, CExif* exif, std::string format, int subsample);
  ~CTrialWriter();
  CTrialWriter(const CTrialWriter&) = delete;
  CTrialWriter& operator=(const CTrialWriter&) = delete;

  // Size in bytes of the image written at quality; -1 when it can't be
  // written. ms gets the time of the write in milliseconds.
  int64_t SizeAt(int quality, int* ms = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The size search: bisection from quality 50 in steps of 25, halved each
// round down to 0.5, stopping at a size at most 1 % below the target.
// sizeAt(quality) gives a written file's size, or -1 when the write failed
// (the size then stays the last one read). In: the target in bytes; out:
// the size reached. Returns the quality, 0 when none was found.
int FindQualityForSize(int& bytes, const std::function<int64_t(int quality)>& sizeAt);

// The size display: "%u KB  (%d ms)" of (size + 500) >> 10 for the estimate,
// "%u KB" of (size + 512) / 1024 for the search.
std::string EstimateSizeText(uint32_t size, int ms);
std::string SearchSizeText(uint32_t size);
