/*
 * Corrects radial distortion, colour fringes and vignetting. Radius is the model of both geometric
 * corrections: it maps an output radius to a source radius at an unchanged angle. Render sets
 * m_rcImage, finds the output rectangle by walking points until they map onto the source border,
 * maps that back to the source area needed, pads the source to a white-bordered canvas and samples
 * it. MapPoint depends on m_rcImage and the crop on m_rcOutput, so both must be set first. These
 * members and the walk state change during a call, so concurrent calls need separate objects.
 */
#include "editor/tools_tone/LensDistortion.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/PaintHSV.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

namespace {

constexpr plat::ColorRef kWhite = 0xFFFFFF;

// Far and undefined positions stay in the int range.
int Rnd(double v) { return v == v ? int(std::clamp(v, -1e9, 1e9) + 0.5) : 0; }

// r + (k r)^3, the cube always of a non-negative number.
double Radius(double r, double k) {
  // With r = 100, k = 0.02 gives 100 + 8 = 108 and k = -0.02 gives 92. A strongly negative k makes
  // the result negative, which puts the point on the far side of the centre.
  if (k >= 0) {
    const double t = k * r;
    return r + t * t * t;
  }
  const double t = -k * r;
  return r - t * t * t;
}

bool Usable(const CDib& source) { return source.Adr() && source.Bits() == 24 && source.Width() > 0; }

std::unique_ptr<CDib> NewLike(const CDib& source, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  // The sign of the source height carries over, so the new image keeps the same row order.
  std::unique_ptr<CDib> out = rastel::NewImage(width, source.Height() < 0 ? -height : height, 24);
  if (out) out->CopyMeta(source);
  return out;
}

// A copy of r (inside the image) into a new image of its size.
std::unique_ptr<CDib> CopyPart(const CDib& image, const plat::Rect& r) {
  rastel::PixelRows s, d;
  if (r.left < 0 || r.top < 0 || r.right > image.Width() || r.bottom > image.Lines() || !rastel::GetRows(image, 24, s))
    return nullptr;
  std::unique_ptr<CDib> out = NewLike(image, r.right - r.left, r.bottom - r.top);
  if (!out || !rastel::GetRows(*out, 24, d)) return nullptr;
  for (int y = 0; y < d.height; ++y) std::copy_n(s.Row(r.top + y) + 3 * r.left, 3 * d.width, d.Row(y));
  return out;
}

plat::Rect Union(const plat::Rect& a, const plat::Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

bool CLensDistortion::MapPoint(double x, double y, double k, double* outX, double* outY) const {
  if (m_rcImage.right <= m_rcImage.left || m_rcImage.bottom <= m_rcImage.top) return false;
  const double cx = (m_rcImage.left + m_rcImage.right) / 2.0, cy = (m_rcImage.top + m_rcImage.bottom) / 2.0;
  const double dx = x - cx, dy = y - cy;
  const double r = std::sqrt(dx * dx + dy * dy);
  const double theta = std::atan2(dy, dx);
  const double rr = Radius(r, k);
  if (outX) *outX = cx + rr * std::cos(theta);
  if (outY) *outY = cy + rr * std::sin(theta);
  return true;
}

bool CLensDistortion::Walk(double k, bool onX, int target) {
  // The larger step component is half a pixel, so this many steps cover the longer side once.
  // Running out isn't a failure: the point reached so far counts.
  const int limit = 2 * std::max(m_rcImage.right - m_rcImage.left, m_rcImage.bottom - m_rcImage.top);
  double mx, my;
  if (!MapPoint(m_dWalkX, m_dWalkY, k, &mx, &my)) return false;
  int v = Rnd(onX ? mx : my);
  // The direction is chosen once, so the walk stops at the first crossing instead of swinging
  // around the target.
  const bool up = v < target;
  for (int n = 0; n < limit && (up ? v < target : v > target); ++n) {
    m_dWalkX += up ? m_dStepX : -m_dStepX;
    m_dWalkY += up ? m_dStepY : -m_dStepY;
    if (!MapPoint(m_dWalkX, m_dWalkY, k, &mx, &my)) return false;
    v = Rnd(onX ? mx : my);
  }
  return true;
}

bool CLensDistortion::GetOutputRect(double k, plat::Rect& r) {
  const int cxi = (r.left + r.right) / 2, cyi = (r.top + r.bottom) / 2;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  // Corner steps follow the diagonal: a 600 x 400 rectangle gets 0.5 in x and 1/3 in y.
  const double sx = w > h ? 0.5 : 0.5 * w / h, sy = w > h ? 0.5 * h / w : 0.5;
  auto walk = [&](double x, double y, double stepX, double stepY, bool onX, int target) {
    m_dWalkX = x;
    m_dWalkY = y;
    m_dStepX = stepX;
    m_dStepY = stepY;
    return Walk(k, onX, target);
  };
  plat::Rect o;
  // Corners alone aren't enough: for k > 0 they are drawn in further than the edge middles, for k
  // < 0 pushed out further, so the outermost of both is taken.
  if (!walk(r.left, r.top, sx, sy, true, r.left)) return false;
  o.left = Rnd(m_dWalkX);
  o.top = Rnd(m_dWalkY);
  if (!walk(r.right - 1, r.bottom - 1, sx, sy, true, r.right - 1)) return false;
  // Right and bottom are exclusive, hence the added 1 after walking the last pixel.
  o.right = Rnd(m_dWalkX) + 1;
  o.bottom = Rnd(m_dWalkY) + 1;
  if (!walk(cxi, r.top, 0, 0.5, false, r.top)) return false;
  o.top = std::min(o.top, Rnd(m_dWalkY));
  if (!walk(cxi, r.bottom - 1, 0, 0.5, false, r.bottom - 1)) return false;
  o.bottom = std::max(o.bottom, Rnd(m_dWalkY) + 1);
  if (!walk(r.left, cyi, 0.5, 0, true, r.left)) return false;
  o.left = std::min(o.left, Rnd(m_dWalkX));
  if (!walk(r.right - 1, cyi, 0.5, 0, true, r.right - 1)) return false;
  o.right = std::max(o.right, Rnd(m_dWalkX) + 1);
  r = o;
  return true;
}

bool CLensDistortion::GetOutputRectRGB(double kr, double kg, double kb, plat::Rect& r) {
  plat::Rect a = r, b = r, c = r;
  if (!GetOutputRect(kr, a) || !GetOutputRect(kg, b) || !GetOutputRect(kb, c)) return false;
  r = Union(Union(a, b), c);
  return true;
}

bool CLensDistortion::GetSourceRect(plat::Rect& r, double k) const {
  double ax, ay, bx, by, lx, rx, ty, by2;
  const int xm = (r.left + r.right) / 2, ym = (r.top + r.bottom) / 2;
  // Corners and edge middles are both mapped since either can reach furthest: the corners for k >
  // 0, possibly the middles for k < 0.
  if (!MapPoint(r.left, r.top, k, &ax, &ay) || !MapPoint(r.right, r.bottom, k, &bx, &by) ||
      !MapPoint(r.left, ym, k, &lx, nullptr) || !MapPoint(r.right - 1, ym, k, &rx, nullptr) ||
      !MapPoint(xm, r.top, k, nullptr, &ty) || !MapPoint(xm, r.bottom - 1, k, nullptr, &by2))
    return false;
  r = {std::min(Rnd(ax), Rnd(lx)), std::min(Rnd(ay), Rnd(ty)), std::max(Rnd(bx), Rnd(rx)),
       std::max(Rnd(by), Rnd(by2))};
  return true;
}

bool CLensDistortion::GetSourceRectRGB(plat::Rect& r, double kr, double kg, double kb) const {
  plat::Rect a = r, b = r, c = r;
  if (!GetSourceRect(a, kr) || !GetSourceRect(b, kg) || !GetSourceRect(c, kb)) return false;
  r = Union(Union(a, b), c);
  return true;
}

std::unique_ptr<CDib> CLensDistortion::MakeCanvas(const CDib& source, const plat::Rect* canvas,
                                                  const plat::Rect* region, plat::ColorRef fill) {
  if (!Usable(source) || !canvas || !region) return nullptr;
  const int wc = canvas->right - canvas->left, hc = canvas->bottom - canvas->top;
  const int wr = region->right - region->left, hr = region->bottom - region->top;
  std::unique_ptr<CDib> out = NewLike(source, wc, hc);
  rastel::PixelRows s, d;
  if (!out || !out->Clear(fill) || !rastel::GetRows(source, 24, s) || !rastel::GetRows(*out, 24, d)) return nullptr;
  // Offset from source to canvas that centres the region: a canvas 120 wide with a region 0..100
  // gives 10. With the same rectangle for both it is just minus the region's corner.
  const int ox = (wc - wr) / 2 - region->left, oy = (hc - hr) / 2 - region->top;
  // Source pixels of the region that land on the canvas.
  const int x0 = std::max({region->left, 0, -ox}), x1 = std::min({region->right, s.width, wc - ox});
  const int y0 = std::max({region->top, 0, -oy}), y1 = std::min({region->bottom, s.height, hc - oy});
  for (int y = y0; y < y1 && x0 < x1; ++y) std::copy_n(s.Row(y) + 3 * x0, 3 * (x1 - x0), d.Row(y + oy) + 3 * (x0 + ox));
  return out;
}

std::unique_ptr<CDib> CLensDistortion::Render(const CDib& source, const double* k, int kinds) {
  if (!Usable(source)) return nullptr;
  // Must come first: the rectangle functions map around the centre of this rectangle.
  m_rcImage = {0, 0, source.Width(), source.Lines()};
  plat::Rect w = m_rcImage;
  if (kinds == 1 ? !GetOutputRect(k[0], w) : !GetOutputRectRGB(k[0], k[1], k[2], w)) return nullptr;
  m_rcOutput = w;
  plat::Rect f = w;
  if (kinds == 1 ? !GetSourceRect(f, k[0]) : !GetSourceRectRGB(f, k[0], k[1], k[2])) return nullptr;
  // The white margin answers samples that fall outside the source, and centring keeps the image
  // centre in the middle of the canvas.
  std::unique_ptr<CDib> canvas = MakeCanvas(source, &f, &m_rcImage, kWhite);
  if (!canvas) return nullptr;
  const int wo = w.right - w.left, ho = w.bottom - w.top;
  std::unique_ptr<CDib> out = NewLike(source, wo, ho);
  CPaint24 in, dst;
  if (!out || !in.Init(*canvas) || !dst.Init(*out)) return nullptr;
  const double ocx = wo / 2.0, ocy = ho / 2.0;
  const double ccx = canvas->Width() / 2.0, ccy = canvas->Lines() / 2.0;
  const double mx = canvas->Width() - 1, my = canvas->Lines() - 1;
  auto row = [&](int y) {
    // The distortion is symmetric about the centre, so one quadrant's square root and angle serve
    // four mirrored pixels.
    for (int x = 0; x <= wo / 2; ++x) {
      const double dx = x - ocx, dy = y - ocy;
      const double r = std::sqrt(dx * dx + dy * dy);
      const double theta = std::atan2(dy, dx);
      const double c = std::cos(theta), s = std::sin(theta);
      plat::ColorRef p[4] = {0, 0, 0, 0};
      for (int i = 0; i < kinds; ++i) {
        const double rr = Radius(r, k[i]);
        const double sx = ccx + rr * c, sy = ccy + rr * s;
        const plat::ColorRef q[4] = {in.SmoothGetPixel(sx, sy), in.SmoothGetPixel(mx - sx, sy),
                                     in.SmoothGetPixel(sx, my - sy), in.SmoothGetPixel(mx - sx, my - sy)};
        // Channel i of the colour (red first) from coefficient i.
        const plat::ColorRef mask = kinds == 1 ? 0xFFFFFF : plat::ColorRef(0xFF) << (8 * i);
        for (int j = 0; j < 4; ++j) p[j] |= q[j] & mask;
      }
      dst.SetPixel(x, y, p[0]);
      dst.SetPixel(wo - 1 - x, y, p[1]);
      dst.SetPixel(x, ho - 1 - y, p[2]);
      dst.SetPixel(wo - 1 - x, ho - 1 - y, p[3]);
    }
  };
  // Rows ho / 2 - 1 and ho / 2 are written from both of those y: the last
  // one runs after the others, as in a serial run.
  const int last = ho / 2;
  rastel::ForRows(last, int64_t(wo) * 2 * kinds, [&](int first, int end) {
    for (int y = first; y < end; ++y) row(y);
  });
  row(last);
  // Sampling is over, so the padded copy is released before the crop allocates another image.
  canvas.reset();
  if (m_nCrop) {
    std::unique_ptr<CDib> cut = kinds == 1 ? CropInner(*out, k[0]) : CropInnerRGB(*out, k[0], k[1], k[2]);
    // When the crop yields nothing, the uncropped picture is returned.
    if (cut) return cut;
  }
  return out;
}

std::unique_ptr<CDib> CLensDistortion::Correct(const CDib& source, double k) {
  try {
    return Render(source, &k, 1);
  } catch (...) {  // memory, or a cancelled row loop
    return nullptr;
  }
}

std::unique_ptr<CDib> CLensDistortion::CorrectRGB(const CDib& source, double kRed, double kGreen, double kBlue) {
  // The order red, green, blue matches the colour masks in Render, where index 0 is the lowest
  // byte.
  const double k[3] = {kRed, kGreen, kBlue};
  try {
    return Render(source, k, 3);
  } catch (...) {  // memory, or a cancelled row loop
    return nullptr;
  }
}

std::unique_ptr<CDib> CLensDistortion::CorrectRGBRect(const CDib& source, double kRed, double kGreen, double kBlue,
                                                      const plat::Rect* region) {
  if (!Usable(source) || !region) return nullptr;
  try {
    // The centre is that of the whole image, not of the region, so the correction fits the part's
    // position in the picture.
    m_rcImage = {0, 0, source.Width(), source.Lines()};
    plat::Rect u = *region;
    if (!GetOutputRectRGB(kRed, kGreen, kBlue, u)) return nullptr;
    m_rcOutput = u;
    plat::Rect f = u;
    if (!GetSourceRectRGB(f, kRed, kGreen, kBlue)) return nullptr;
    // Passing f twice shifts the source by minus its corner: for f.left = -5, source column 0
    // lands on canvas column 5, which is why the sampling below subtracts f.left.
    std::unique_ptr<CDib> canvas = MakeCanvas(source, &f, &f, kWhite);
    std::unique_ptr<CDib> out = canvas ? NewLike(source, u.right - u.left, u.bottom - u.top) : nullptr;
    CPaint24 in, dst;
    if (!out || !in.Init(*canvas) || !dst.Init(*out)) return nullptr;
    const double cx = source.Width() / 2.0, cy = source.Lines() / 2.0;
    const double k[3] = {kRed, kGreen, kBlue};
    // A region need not be symmetric about the centre, so pixels are computed one by one here,
    // without mirroring, and rows don't share targets.
    rastel::ForRows(u.bottom - u.top, int64_t(u.right - u.left) * 3, [&](int first, int end) {
      for (int y = u.top + first; y < u.top + end; ++y)
        for (int x = u.left; x < u.right; ++x) {
          const double dx = x - cx, dy = y - cy;
          const double r = std::sqrt(dx * dx + dy * dy);
          const double theta = std::atan2(dy, dx);
          const double c = std::cos(theta), s = std::sin(theta);
          plat::ColorRef p = 0;
          for (int i = 0; i < 3; ++i) {
            const double rr = Radius(r, k[i]);
            const plat::ColorRef q = in.SmoothGetPixel(cx + rr * c - f.left, cy + rr * s - f.top);
            p |= q & (plat::ColorRef(0xFF) << (8 * i));
          }
          dst.SetPixel(x - u.left, y - u.top, p);
        }
    });
    return out;
  } catch (...) {  // memory, or a cancelled row loop
    return nullptr;
  }
}

bool CLensDistortion::GetInnerRect(plat::Rect& out, double k) const {
  // Sized from m_rcOutput, so it describes the picture last rendered.
  const int wo = m_rcOutput.right - m_rcOutput.left, ho = m_rcOutput.bottom - m_rcOutput.top;
  if (wo <= 0 || ho <= 0) return false;
  const double cx = wo / 2.0, cy = ho / 2.0;
  const double e = std::sqrt(cx * cx + cy * cy);
  // The output corner maps outside the source here, and that overshoot is the margin to cut. For
  // 60 x 80 and k = 0.04 the corner radius 50 becomes 58, dx = -4 and dy = -5, so the result is 4,
  // 5, 56, 75.
  if (k >= 0) {
    const double theta = std::atan2(-cy, -cx);
    const double rr = Radius(e, k);
    const int dx = Rnd(rr * std::cos(theta) + cx), dy = Rnd(rr * std::sin(theta) + cy);
    out = {-dx, -dy, wo + dx, ho + dy};
  } else {
    // For k < 0 the corners map inward, and the mapped corners are the rectangle: with 60 x 80 and
    // k = -0.04 radius 50 becomes 42 and the top left is 5, 6.
    const double t1 = std::atan2(-cy, -cx);
    const double r1 = Radius(e, k);
    const double ex = wo - 1 - cx, ey = ho - 1 - cy;
    const double e2 = std::sqrt(ex * ex + ey * ey);
    const double t2 = std::atan2(ey, ex);
    const double r2 = Radius(e2, k);
    out = {Rnd(cx + r1 * std::cos(t1)), Rnd(cy + r1 * std::sin(t1)), Rnd(cx + r2 * std::cos(t2)),
           Rnd(cy + r2 * std::sin(t2))};
  }
  // A strong negative k can carry the corners past each other, which leaves nothing to crop.
  return out.right > out.left && out.bottom > out.top;
}

std::unique_ptr<CDib> CLensDistortion::CropInner(const CDib& image, double k) const {
  plat::Rect r;
  return GetInnerRect(r, k) ? CopyPart(image, r) : nullptr;
}

std::unique_ptr<CDib> CLensDistortion::CropInnerRGB(const CDib& image, double kr, double kg, double kb) const {
  plat::Rect a, b, c;
  if (!GetInnerRect(a, kr) || !GetInnerRect(b, kg) || !GetInnerRect(c, kb)) return nullptr;
  const plat::Rect r{std::max({a.left, b.left, c.left}), std::max({a.top, b.top, c.top}),
                     std::min({a.right, b.right, c.right}), std::min({a.bottom, b.bottom, c.bottom})};
  if (r.right <= r.left || r.bottom <= r.top) return nullptr;
  return CopyPart(image, r);
}

std::unique_ptr<CDib> CLensDistortion::Vignette(const CDib& source, double kValue, double kSaturation) {
  if (!Usable(source)) return nullptr;
  try {
    const int w = source.Width(), h = source.Lines();
    m_rcImage = {0, 0, w, h};
    std::unique_ptr<CDib> out = NewLike(source, w, h);
    CPaintHSV src, dst;
    if (!out || !src.Init(const_cast<CDib&>(source), nullptr) || !dst.Init(*out, nullptr)) return nullptr;
    auto shift = [](double k, double r) {
      const double t = std::fabs(k) * r;
      // With k = 0.01 and r = 500 the shift is 5 cubed, 125 levels. The bound lies well past 255,
      // where the clamp below cuts anyway.
      const int d = Rnd(std::min(t * t * t, 1024.0));
      return k < 0 ? -d : d;
    };
    // Middle rows and columns can be visited more than once; reading from src and writing to dst
    // keeps the shift from adding up.
    for (int y = 0; y <= h / 2; ++y)
      for (int x = 0; x <= w / 2; ++x) {
        const double dx = x - w / 2.0, dy = y - h / 2.0;
        const double r = std::sqrt(dx * dx + dy * dy);
        const int dv = shift(kValue, r), ds = shift(kSaturation, r);
        const plat::Point at[4] = {{x, y}, {w - 1 - x, y}, {x, h - 1 - y}, {w - 1 - x, h - 1 - y}};
        for (const plat::Point& p : at) {
          _HSV v = src.GetPixel(p.x, p.y);
          // Computed in int and clamped before narrowing, so a darkened pixel can't wrap round to
          // bright.
          v.value = uint8_t(std::clamp(v.value + dv, 0, 255));
          v.saturation = uint8_t(std::clamp(v.saturation + ds, 0, 255));
          dst.SetPixel(p.x, p.y, v);
        }
      }
    if (!dst.Convert(nullptr)) return nullptr;
    return out;
  } catch (...) {  // memory, or a cancelled row loop
    return nullptr;
  }
}
