#pragma once
// White balance: three channel offsets that turn a reference colour into
// grey, m = (R + G + B) / 3 and offset = m - channel. The reference is the
// 3 x 3 mean around a pixel or the mean of a polygon region.
#include <memory>
#include <string>

#include "editor/shell/ToolParams.h"
#include "imagelib/ops/Poly2D.h"
#include "imagelib/ops/PolyScan.h"

struct WhiteBalanceValues {
  int red = 0, green = 0, blue = 0;
};

extern const CToolDecl<WhiteBalanceValues> kWhiteBalance;

// ShiftRGB of the whole image by the offsets; null on failure.
std::unique_ptr<CDib> ApplyWhiteBalance(CDib24Work& ops, CDib& src, const WhiteBalanceValues& values);

// The step text (string 381) of the offsets.
constexpr int kWhiteBalanceStepText = 381;
std::string WhiteBalanceStepText(const WhiteBalanceValues& values);

// The offset rule for means r, g, b.
WhiteBalanceValues OffsetsFor(int r, int g, int b);

// The 3 x 3 mean (neighbours clamped into the image) at (x, y) of a 24-bit
// image, clamped into it; false for another image.
bool MeanAround(CDib& image, int x, int y, int& r, int& g, int& b);

// Sums the bytes of every pixel a scanned polygon covers, spans clipped to
// the image.
class CRegionSum : public CPolyScan {
 public:
  // False when image is not 24-bit or the scan fails.
  bool Sum(CDib& image, CPoly2D& polygon);
  long long red = 0, green = 0, blue = 0, count = 0;

 protected:
  void HLine(int x1, int x2, int y) override;

 private:
  CDib* m_pImage = nullptr;
};
