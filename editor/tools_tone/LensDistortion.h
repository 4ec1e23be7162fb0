#pragma once
// The radial lens law r' = r + (k r)^3 about the image centre, radii in
// pixels. Corrections sample backwards: an output pixel at radius r takes
// the source colour at radius r' on the same ray (bilinear, white outside
// the source). Every operation returns a new 24-bit image or null and never
// changes its source. rnd(v) = trunc(v + 0.5).
#include <memory>

#include "imagelib/core/Dib.h"
#include "platform/BitmapTypes.h"
#include "platform/GeomTypes.h"

class CLensDistortion {
 public:
  virtual ~CLensDistortion() = default;

  void SetImageSize(int width, int height) { m_rcImage = {0, 0, width, height}; }
  // false (outputs untouched) when the image rectangle is empty.
  bool MapPoint(double x, double y, double k, double* outX, double* outY) const;

  // k > 0 pulls the picture together (smaller result), k < 0 spreads it.
  // With m_nCrop set the result is cut to its inner rectangle.
  std::unique_ptr<CDib> Correct(const CDib& source, double k);
  // One coefficient per channel.
  std::unique_ptr<CDib> CorrectRGB(const CDib& source, double kRed, double kGreen, double kBlue);
  // Only region (source coordinates) of the corrected picture; no cut.
  std::unique_ptr<CDib> CorrectRGBRect(const CDib& source, double kRed, double kGreen, double kBlue,
                                       const plat::Rect* region);
  // Value and saturation raised (lowered for negative coefficients) by the
  // radial displacement (|k| r)^3, clipped to 0..255.
  std::unique_ptr<CDib> Vignette(const CDib& source, double kValue, double kSaturation);

  plat::Rect m_rcImage{0, 0, 0, 0};
  plat::Rect m_rcOutput{0, 0, 0, 0};  // result of the last border walk
  double m_dWalkX = 0, m_dWalkY = 0;
  double m_dStepX = 0, m_dStepY = 0;
  int m_nCrop = 0;

 private:
  bool GetOutputRect(double k, plat::Rect& r);
  bool GetOutputRectRGB(double kr, double kg, double kb, plat::Rect& r);
  bool GetSourceRect(plat::Rect& r, double k) const;
  bool GetSourceRectRGB(plat::Rect& r, double kr, double kg, double kb) const;
  static std::unique_ptr<CDib> MakeCanvas(const CDib& source, const plat::Rect* canvas, const plat::Rect* region,
                                          plat::ColorRef fill);
  bool GetInnerRect(plat::Rect& out, double k) const;
  std::unique_ptr<CDib> CropInner(const CDib& image, double k) const;
  std::unique_ptr<CDib> CropInnerRGB(const CDib& image, double kr, double kg, double kb) const;
  // Walks from (m_dWalkX, m_dWalkY) by the step until the mapped coordinate
  // (x when onX) is no longer on the starting side of target.
  bool Walk(double k, bool onX, int target);
  // The quarter loop of Correct and CorrectRGB.
  std::unique_ptr<CDib> Render(const CDib& source, const double* k, int kinds);
};
