/*
 * Builds new images from existing ones: watermarks, text, overlays, tints, borders, cut-outs and
 * scaled copies. These functions return a new CDib, or null on failure; DrawChord and
 * ClipLineToRect instead work on what they are given. Pixel loops run on row views, mostly split
 * by ForRows into ranges that write separate pixels. The larger functions build on the smaller:
 * MakeOutputFormat takes its size from GetPixelRect, scales with ScaleWithFilter and cuts with
 * CopyImageRect.
 */
#include "editor/browse/ImageCompose.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "editor/browse/DevILImport.h"
#include "editor/shell/RasterHelpers.h"
#include "editor/browse/Formatter.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Dib8Work.h"
#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/Paint8.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"
#include "imagelib/ops/Vect.h"

using rastel::ClampByte;
using rastel::ForRows;
using rastel::GetRows;
using rastel::PixelRows;

namespace {

// Correct for values from 0 up, as the cast cuts toward zero: 2.4 gives 2 and 2.5 gives 3.
inline int Rounded(double v) { return int(v + 0.5); }

// Blue, green, red bytes of a colour, in pixel order.
inline void ColourBytes(uint32_t c, int out[3]) {
  // A ColorRef keeps red in its lowest byte while pixels start with blue: 0x102030 gives 0x10,
  // 0x20, 0x30.
  out[0] = int((c >> 16) & 255);
  out[1] = int((c >> 8) & 255);
  out[2] = int(c & 255);
}

// The smoothed watermark mask: the 3 x 3 mean with positions outside as 0.
int SmoothedMask(const CPaint8& m, int x, int y) {
  int sum = 0;
  for (int j = y - 1; j <= y + 1; ++j) {
    if (j < 0 || j > m.maxY) continue;
    for (int i = x - 1; i <= x + 1; ++i)
      if (i >= 0 && i <= m.maxX) sum += m.GetPixel(i, j);
  }
  // The divisor stays 9 at the borders, so the mask fades there: a corner whose four inside pixels
  // are 255 gives 113.
  return sum / 9;
}

}  // namespace

// Embosses text slanted by the angle of the image's diagonal. The text is drawn into a grey mask,
// which is then added to the copy at one offset and subtracted at another, so the letters show as
// light and dark edges. Empty text or strength 0 returns the plain 24-bit copy.
std::unique_ptr<CDib> ApplyTextWatermark(CDib& image, const char* text, int strength, const RECT* rect,
                                         ITextRaster& raster) {
  std::unique_ptr<CDib> out = rastel::CopyOf(image, 24);
  if (!out) return nullptr;
  const std::string s = text ? text : "";
  if (s.empty() || strength == 0) return out;
  const int w = out->Width(), h = out->Lines();
  CDib mask;
  if (!mask.CreateGray(w, h)) return nullptr;
  const double theta = CVect(w, 0).Angle(CVect(w, h));
  TextFont font;
  // The factor turns radians into tenths of a degree; a square image, with its diagonal at 45
  // degrees, gets about 3150.
  font.escapement = 3600 - int(theta * 572.9577951308232);
  // The largest height whose text still fits the width; the image height
  // bounds the search.
  int fh = std::max(1, h / 10);
  for (; fh <= h; ++fh) {
    font.pixelHeight = fh;
    if (raster.Measure(s, font).cx > w) break;
  }
  // The loop stops one past the last height that fitted, also when it runs out at h, so one step
  // back is needed. The result is then held to a quarter of the image height.
  fh -= 1;
  if (fh >= h / 4) fh = h / 4;
  font.pixelHeight = std::max(1, fh);
  if (!raster.Draw(mask, w / 2, h / 2 - fh / 2, true, s, font, 0xFFFFFF, false, 0)) return nullptr;
  CPaint8 m;
  if (!m.Init(mask)) return nullptr;
  plat::Rect b{0, 0, 0, 0};
  if (!m.GetRect(&b)) return out;
  // Centres the bounding box of the drawn text: with w = 400 and a box from 100 to 200, p.left is
  // 150. Only left and top of p are used.
  const plat::Rect p{(w + b.left - b.right) / 2, (h + b.top - b.bottom) / 2, 0, 0};
  plat::Rect area{p.left, p.top, p.left + b.right - b.left, p.top + b.bottom - b.top};
  // Clips the painted area but leaves p alone, because p still ties image positions to mask
  // positions.
  if (rect && !plat::IntersectRects(area, area, *rect)) return out;
  CPaint24 dst;
  if (!dst.Init(*out)) return nullptr;
  const int d = std::abs(strength);
  auto pass = [&](int dx, int dy, int sign) {
    for (int y = area.top; y < area.bottom; ++y) {
      const int ty = y + dy;
      if (ty < 0 || ty > dst.maxY) continue;
      for (int x = area.left; x < area.right; ++x) {
        const int tx = x + dx;
        if (tx < 0 || tx > dst.maxX) continue;
        // Moves from the centred area back to the place in the mask where the text was drawn.
        const int o = SmoothedMask(m, x - p.left + b.left, y - p.top + b.top);
        if (o == 0) continue;
        const int add = sign * (o * d / 255);
        uint8_t* q = dst.Adr(tx, ty);
        for (int c = 0; c < 3; ++c) q[c] = ClampByte(q[c] + add);
      }
    }
  };
  // Both passes run for either sign; only their order differs. It matters because each pass clamps
  // to a byte: with a full mask, a value of 200 and a strength of 100, adding first gives 255 and
  // then 155, subtracting first gives 100 and then 200.
  if (strength > 0) {
    pass(-2, 0, 1);
    pass(2, 1, -1);
  } else {
    pass(2, 1, -1);
    pass(-2, 0, 1);
  }
  return out;
}

// Draws one line of text into an image of exactly its measured size. The given text is used as it
// is; when it is null, the date text for the path takes its place.
std::unique_ptr<CDib> RenderTextImage(const char* path, plat::ColorRef textColour, plat::ColorRef backColour,
                                      int withTime, const char* text, const char* face, int bold, int italic,
                                      int underline, const ImageDateText& dateText, ITextRaster& raster) {
  std::string t;
  if (text) {
    t = text;
  } else {
    t = dateText ? dateText(path) : std::string();
    // The time is cut off at the first blank. Without a blank, find returns npos and the whole
    // string stays.
    if (!withTime) t = t.substr(0, t.find(' '));
  }
  const std::string s = " " + t + " ";
  TextFont font;
  font.face = face ? face : "";
  // At 96 dpi a size of 100 points becomes 133 pixels; 36 is half the divisor.
  font.pixelHeight = (100 * raster.LogicalDpiY() + 36) / 72;  // MulDiv rounds
  font.bold = bold != 0;
  font.italic = italic != 0;
  font.underline = underline != 0;
  const plat::Size ext = raster.Measure(s, font);
  if (ext.cx <= 0 || ext.cy <= 0) return nullptr;
  auto out = std::make_unique<CDib>();
  if (!out->Create(ext.cx, ext.cy, 24) || !out->Clear(backColour)) return nullptr;
  if (!raster.Draw(*out, 0, 0, false, s, font, textColour, true, backColour)) return nullptr;
  return out;
}

// Stretches the overlay to the target's size and mixes it into a copy of the image. A key of -1
// means no transparent colour; otherwise pixels of that colour are left out, with a hard or a
// softened edge. Alpha runs from 0 to 256, where 256 shows the overlay alone.
std::unique_ptr<CDib> BlendOverlay(CDib& image, CDib& overlay, const RECT* target, int alpha, int32_t key,
                                   int softEdge) {
  if (!target || image.Bits() != 24 || overlay.Bits() != 24) return nullptr;
  const int tw = target->right - target->left, th = target->bottom - target->top;
  std::unique_ptr<CDib> out = rastel::CopyOf(image, 24);
  if (!out || tw <= 0 || th <= 0) return nullptr;
  std::unique_ptr<CDib> o = CDib24Work().HQScale(overlay, tw, th, 0);
  PixelRows d, q;
  if (!o || !GetRows(*out, 24, d) || !GetRows(*o, 24, q)) return nullptr;
  int k[3];
  ColourBytes(uint32_t(key), k);
  auto isKey = [&](const uint8_t* px) { return px[0] == k[0] && px[1] == k[1] && px[2] == k[2]; };
  std::unique_ptr<CDib> edge;
  PixelRows e;
  if (key != -1 && softEdge) {
    CDib opaque;
    CPaint8 op;
    if (!opaque.CreateGray(tw, th) || !op.Init(opaque)) return nullptr;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) op.SetPixel(x, y, isKey(q.Row(y) + 3 * x) ? 0 : 255);
    IMat3 ones{{1, 1, 1, 1, 1, 1, 1, 1, 1}};
    // Nine equal weights blur the step between 0 and 255, which gives partial cover along the edge
    // of the key areas.
    edge = CDib8Work().Filter(opaque, ones, nullptr);
    if (!edge || !GetRows(*edge, 8, e)) return nullptr;
  }
  // The target as far as it lies inside the image.
  const int x0 = std::max(0, int(target->left)), x1 = std::min(d.width, int(target->right));
  const int y0 = std::max(0, int(target->top)), y1 = std::min(d.height, int(target->bottom));
  // A target wholly outside the image is no failure: the unchanged copy is returned.
  if (x0 >= x1 || y0 >= y1) return out;
  ForRows(y1 - y0, x1 - x0, [&](int first, int last) {
    for (int r = first; r < last; ++r) {
      const int y = y0 + r;
      uint8_t* prow = d.Row(y);
      // Overlay rows and columns count from the target's own corner, so a target that begins
      // outside the image shows its matching part, not its start.
      const uint8_t* orow = q.Row(y - target->top);
      for (int x = x0; x < x1; ++x) {
        const int i = x - target->left;
        uint8_t* pp = prow + 3 * x;
        const uint8_t* qq = orow + 3 * i;
        if (key != -1 && !softEdge && isKey(qq)) continue;
        const int m = edge ? e.Row(y - target->top)[i] : 255;
        if (edge && m == 0) continue;
        for (int c = 0; c < 3; ++c) {
          // With alpha 64, an image value of 100 and an overlay value of 200 give 125.
          const int mixed = ((256 - alpha) * pp[c] + alpha * qq[c]) >> 8;
          // The edge mask then weighs that result against the image: with m = 128, 100 and 125
          // give 112.
          pp[c] = uint8_t(edge ? ((255 - m) * pp[c] + m * mixed) / 255 : mixed);
        }
      }
    }
  });
  return out;
}

// Tints the image where the mask is dark. The mask is turned, mirrored and stretched over the
// whole image, and rect limits only which pixels are changed.
std::unique_ptr<CDib> BlendMaskImage(CDib& image, CDib& mask, plat::ColorRef colour, int flags, const RECT* rect,
                                     int strength) {
  PixelRows s;
  if (!GetRows(image, 24, s) || mask.Bits() != 24) return nullptr;
  CDib24Work work;
  std::unique_ptr<CDib> t;
  // Only one turn is applied, the lowest set bit winning. Mirroring follows the turn, and the
  // order affects the result.
  if (flags & 1)
    t = work.Rotate90(mask);
  else if (flags & 2)
    t = work.Rotate180(mask);
  else if (flags & 4)
    t = work.Rotate270(mask);
  else
    t = rastel::CopyOf(mask, 24);
  if (!t) return nullptr;
  if ((flags & 8) && !work.HMirror(*t)) return nullptr;
  if ((flags & 16) && !work.VMirror(*t)) return nullptr;
  t = work.HQScale(*t, s.width, s.height, 0);
  PixelRows m, d;
  if (!t || !GetRows(*t, 24, m)) return nullptr;
  std::unique_ptr<CDib> out = rastel::CopyOf(image, 24);
  if (!out || !GetRows(*out, 24, d)) return nullptr;
  const plat::Rect r = rastel::WorkRect(rect, s.width, s.height);
  int k[3];
  ColourBytes(colour, k);
  ForRows(r.bottom - r.top, r.right - r.left, [&](int first, int last) {
    for (int y = r.top + first; y < r.top + last; ++y) {
      uint8_t* p = d.Row(y);
      const uint8_t* mm = m.Row(y);
      // Walks bytes, not pixels. Each row starts at a multiple of 3, so i % 3 picks the matching
      // colour byte, blue first.
      for (int i = 3 * r.left; i < 3 * r.right; ++i) {
        // A mask byte of 255 keeps the image and 0 gives the full colour.
        const int mix = ((255 - mm[i]) * k[i % 3] + p[i] * mm[i]) / 255;
        // Strength runs from 0 to 256: with mix 200, image 100 and strength 128 the result is 150.
        p[i] = uint8_t((mix * strength + p[i] * (256 - strength)) >> 8);
      }
    }
  });
  return out;
}

std::unique_ptr<CDib> AddBorder(CDib& image, int left, int right, int top, int bottom, plat::ColorRef colour) {
  const int w = image.Width(), h = image.Lines();
  if (w <= 0 || h <= 0 || left < 0 || right < 0 || top < 0 || bottom < 0) return nullptr;
  // Summed in 64 bits so that large borders cannot overflow before the limit is tested.
  const int64_t nw = int64_t(w) + left + right, nh = int64_t(h) + top + bottom;
  if (nw > 65535 || nh > 65535) return nullptr;
  auto out = std::make_unique<CDib>();
  if (!out->Create(int(nw), int(nh), image.Bits())) return nullptr;
  plat::DrawContext* dc = out->SelectCompatibleDC(nullptr);
  if (!dc) return nullptr;
  // The top and bottom strips take the full width and the side strips only the rows between, so
  // none overlap. Each later call stands before the && so that it runs even after an earlier one
  // failed.
  bool ok = dc->FillRect(0, 0, int(nw), top, colour);
  ok = dc->FillRect(0, top + h, int(nw), bottom, colour) && ok;
  ok = dc->FillRect(0, top, left, h, colour) && ok;
  ok = dc->FillRect(left + w, top, right, h, colour) && ok;
  if (!ok || !image.BitBlt(dc, left, top, w, h, 0, 0, plat::kSrcCopy)) return nullptr;
  out->DeleteCompatibleDC();
  return out;
}

std::unique_ptr<CDib> CopyImageRect(CDib& image, const RECT* rect) {
  PixelRows s, d;
  if (!rect || !GetRows(image, 24, s)) return nullptr;
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  // A rectangle that reaches outside the image is refused, not clipped; the row copy below depends
  // on it.
  if (rect->left < 0 || rect->top < 0 || w <= 0 || h <= 0 || rect->right > s.width || rect->bottom > s.height)
    return nullptr;
  std::unique_ptr<CDib> out = rastel::NewImage(w, h, 24);
  if (!out || !GetRows(*out, 24, d)) return nullptr;
  ForRows(h, w, [&](int first, int last) {
    for (int y = first; y < last; ++y) std::memcpy(d.Row(y), s.Row(rect->top + y) + 3 * rect->left, size_t(w) * 3);
  });
  return out;
}

// Cuts the middle out of a rotated image to drop the corners that the rotation left empty. The
// larger the rotated image is against its source, the more is taken off.
std::unique_ptr<CDib> CropRotated(CDib& source, CDib& rotated, double angle) {
  if (source.Width() <= 0 || rotated.Width() <= 0) return nullptr;
  // Near a quarter turn the source's sides change places, so the comparison below must swap them.
  const bool turned = (angle > 45 && angle < 135) || (angle > 225 && angle < 315);
  const int tw = turned ? source.Lines() : source.Width();
  const int th = turned ? source.Width() : source.Lines();
  plat::Rect r{0, 0, rotated.Width(), rotated.Lines()};
  // An odd side loses its first column or row, which makes the remaining size even.
  if (r.right % 2) r.left = 1;
  if (r.bottom % 2) r.top = 1;
  const int dw = r.right - r.left - tw, dh = r.bottom - r.top - th;
  // The full excess plus 1 goes from each edge: a source width of 100 rotated to 110 leaves
  // columns 11 to 98, 88 wide.
  r = {r.left + dw + 1, r.top + dh + 1, r.right - dw - 1, r.bottom - dh - 1};
  if (r.right <= r.left || r.bottom <= r.top) return nullptr;
  return CopyImageRect(rotated, &r);
}

// Approximates the arc between two directions by a polygon, which the straight line from end to
// start closes. The end points need not lie on the ellipse; only their direction from the centre
// counts.
int DrawChord(plat::DrawContext* dc, const plat::PenBrush& pen, int left, int top, int right, int bottom, int x1,
              int y1, int x2, int y2) {
  const int w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return 0;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double a = w / 2.0, b = h / 2.0;
  // Gives steps of about one pixel along the longer axis: a width of 100 means 0.02, or some 314
  // points for a whole ellipse.
  const double step = 2.0 / std::max(w, h);
  constexpr double kPi = 3.14159265358979323846;
  auto param = [&](int x, int y) {
    const double phi = std::atan2(cy - y, x - cx);
    // Scaling by the half axes turns the direction into the ellipse's own parameter, which differs
    // from the angle unless the axes are equal. The added kPi matches the minus before the cosine
    // below and brings the range to 0 to 2 kPi.
    return std::atan2(a * std::sin(phi), b * std::cos(phi)) + kPi;
  };
  double t1 = param(x1, y1), t2 = param(x2, y2);
  // Two directions that practically coincide mean the whole ellipse, not an empty arc.
  if (std::fabs(t1 - t2) < step) {
    t1 = 0;
    t2 = 2 * kPi;
  } else if (t2 <= t1) {
    // An end before the start gets a full turn added, so that the loop can run upwards through the
    // zero point.
    t2 += 2 * kPi;
  }
  std::vector<plat::Point> pts;
  for (double t = t1; t <= t2; t += step)
    pts.push_back({Rounded(cx - a * std::cos(t)), Rounded(b * std::sin(t) + cy)});
  return plat::DrawPolygon(dc, pts.data(), int(pts.size()), pen) ? 1 : 0;
}

// Clips the line's first two points to the rectangle, whose right and bottom edges are exclusive.
// Returns 1 when a part is inside and 0 otherwise.
int ClipLineToRect(CPoly2D& line, const RECT& rect) {
  if (line.GetSize() < 2) return 0;
  auto code = [&](const plat::Point& p) {
    // One bit for each side the point lies beyond; 0 means inside.
    return (p.x < rect.left ? 1 : 0) | (p.y < rect.top ? 2 : 0) | (p.x > rect.right - 1 ? 4 : 0) |
           (p.y > rect.bottom - 1 ? 8 : 0);
  };
  plat::Point p0 = line[0], p1 = line[1];
  bool swapped = false;
  // Every round moves the outside point onto an edge; a few rounds always do.
  for (int round = 0; round < 16; ++round) {
    int c0 = code(p0), c1 = code(p1);
    if (c0 == 0 && c1 == 0) {
      if (swapped) std::swap(p0, p1);
      line[0] = p0;
      line[1] = p1;
      return 1;
    }
    // Both ends lie beyond the same side, so no part of the line can be inside.
    if (c0 & c1) break;
    // The steps below move only p0, so the outside point must be there; swapped remembers to
    // restore the direction at the end.
    if (c0 == 0) {
      std::swap(p0, p1);
      std::swap(c0, c1);
      swapped = !swapped;
    }
    // 64-bit products; a step whose divisor became 0 has nothing to move.
    auto dx = [&] { return int64_t(p1.x) - p0.x; };
    auto dy = [&] { return int64_t(p1.y) - p0.y; };
    if ((c0 & 1) && dx() != 0) {
      // The other coordinate is worked out first because it needs the old p0.x: from (-10, 0) to
      // (10, 20) with left = 0, y becomes 10 before x becomes 0.
      p0.y = int32_t(p0.y + (int64_t(rect.left) - p0.x) * dy() / dx());
      p0.x = rect.left;
    }
    if ((c0 & 4) && dx() != 0) {
      p0.y = int32_t(p0.y + (int64_t(rect.right) - 1 - p0.x) * dy() / dx());
      p0.x = rect.right - 1;
    }
    if ((c0 & 2) && dy() != 0) {
      p0.x = int32_t(p0.x + (int64_t(rect.top) - p0.y) * dx() / dy());
      p0.y = rect.top;
    }
    if ((c0 & 8) && dy() != 0) {
      p0.x = int32_t(p0.x + (int64_t(rect.bottom) - 1 - p0.y) * dx() / dy());
      p0.y = rect.bottom - 1;
    }
  }
  // The points may already have been moved by then, so on 0 the line need not hold its old values.
  line[0] = swapped ? p1 : p0;
  line[1] = swapped ? p0 : p1;
  return 0;
}

std::unique_ptr<CDib> ScaleWithFilter(CDib& image, int width, int height, int filter, int keepAspect) {
  const int w = image.Width(), h = image.Lines();
  if (w <= 0 || h <= 0 || !plat::SectionFits(width, height, 24)) return nullptr;
  if (keepAspect) {
    // Divides both sides by the larger of the two ratios so that the result fits: 400 x 200 into
    // 100 x 100 has f = 4 and gives 100 x 50.
    const double f = double(h) / height < double(w) / width ? double(w) / width : double(h) / height;
    width = std::max(1, Rounded(w / f));
    height = std::max(1, Rounded(h / f));
  }
  // Filters 1 to 9 go to DevIL, with the number added to its base constant; any other value uses
  // HQScale.
  if (filter >= 1 && filter <= 9) {
    CDevILImport devil;
    return devil.Scale(image, width, height, 0x2600 + filter);
  }
  return CDib24Work().HQScale(image, width, height, 0);
}

std::unique_ptr<CDib> ScaleToScreenFraction(CDib& image, int width, int height, int longSide, int shortSide) {
  const plat::Size desk = DesktopSize();
  if (desk.cx <= 0 || desk.cy <= 0 || longSide <= 0 || shortSide <= 0) return nullptr;
  int bw, bh;
  // The desktop's longer side is measured against longSide whichever way it is turned: 1920 pixels
  // with width 10 and longSide 40 give 480. The products are formed in 64 bits.
  if (desk.cx > desk.cy) {
    bw = int(int64_t(desk.cx) * width / longSide);
    bh = int(int64_t(desk.cy) * height / shortSide);
  } else {
    bw = int(int64_t(desk.cx) * width / shortSide);
    bh = int(int64_t(desk.cy) * height / longSide);
  }
  return CDib24Work().HQScale(image, bw, bh, 1);
}

// Brings an image to a paper format in pixels. Without fit it covers the whole format and the
// excess is cut off; with fit it lies wholly inside and may be smaller than the format.
std::unique_ptr<CDib> MakeOutputFormat(CDib& image, double widthCm, double heightCm, double dpi, int fit,
                                       int border, int filter, int offsetX, int offsetY) {
  const int w = image.Width(), h = image.Lines();
  if (w <= 0 || h <= 0 || image.Bits() != 24) return nullptr;
  plat::Rect fmt{};
  GetPixelRect(widthCm, heightCm, int(dpi), &fmt, border);
  const int wt = fmt.right, ht = fmt.bottom;
  if (wt <= 0 || ht <= 0) return nullptr;
  std::unique_ptr<CDib> out;
  if (!fit) {
    // The larger ratio makes both sides cover the format: 400 x 300 for 200 x 200 is scaled to 267
    // x 200.
    const double l = double(ht) / h < double(wt) / w ? double(wt) / w : double(ht) / h;
    std::unique_ptr<CDib> s = ScaleWithFilter(image, Rounded(l * w), Rounded(l * h), filter, 0);
    if (!s) return nullptr;
    // Offsets are in source pixels and so are scaled too. The clamp keeps the cut-out inside: in
    // that example an offset of 50 gives 33, and no offset gives more than 67.
    const int x = std::max(0, std::min(Rounded(std::max(0, offsetX) * l), s->Width() - wt));
    const int y = std::max(0, std::min(Rounded(std::max(0, offsetY) * l), s->Lines() - ht));
    const plat::Rect part{x, y, x + wt, y + ht};
    out = CopyImageRect(*s, &part);
  } else {
    const double f = std::min(double(wt) / w, double(ht) / h);
    // Cutting the fraction off, where rounding could go up, keeps both sides within the format.
    out = ScaleWithFilter(image, int(w * f), int(h * f), filter, 0);
  }
  if (!out) return nullptr;
  out->m_DpiX = out->m_DpiY = Rounded(dpi);
  return out;
}

// Scales with a separate sample for each colour of a pixel. The image is first made three times as
// large along the direction in which the subpixels lie, then each output colour is filtered from
// that finer row or column.
std::unique_ptr<CDib> ScaleSubpixel(CDib& image, int width, int height, int vertical) {
  // Dividing the limit by 3 keeps the tripled side within 65535.
  if (width <= 0 || height <= 0 || width > 65535 / 3 || height > 65535 / 3) return nullptr;
  std::unique_ptr<CDib> s = vertical ? CDib24Work().HQScale(image, width, 3 * height, 0)
                                     : CDib24Work().HQScale(image, 3 * width, height, 0);
  PixelRows sr, d;
  if (!s || !GetRows(*s, 24, sr)) return nullptr;
  std::unique_ptr<CDib> out = rastel::NewImage(width, height, 24);
  if (!out || !GetRows(*out, 24, d)) return nullptr;
  const int lines = vertical ? width : height;  // rows (or columns) of outputs
  const int n = vertical ? height : width;      // outputs per line
  ForRows(lines, 9 * n, [&](int first, int last) {
    // Made inside the lambda so that each range of lines has its own buffers.
    std::vector<int> samples(size_t(9) * n), sums(size_t(3) * n);
    for (int line = first; line < last; ++line) {
      for (int k = 0; k < 3 * n; ++k) {
        const uint8_t* px = vertical ? sr.Row(k) + 3 * line : sr.Row(line) + 3 * k;
        // Pixels store blue first; the filter's input is laid out as red, green, blue.
        samples[size_t(3) * k] = px[2];
        samples[size_t(3) * k + 1] = px[1];
        samples[size_t(3) * k + 2] = px[0];
      }
      SubpixelRowFilter(samples.data(), sums.data(), n);
      for (int i = 0; i < n; ++i) {
        uint8_t* q = vertical ? d.Row(i) + 3 * line : d.Row(line) + 3 * i;
        // Adding 7, half the divisor, rounds to nearest: a sum of 1407 gives 101.
        q[2] = uint8_t((sums[size_t(3) * i] + 7) / 14);
        q[1] = uint8_t((sums[size_t(3) * i + 1] + 7) / 14);
        q[0] = uint8_t((sums[size_t(3) * i + 2] + 7) / 14);
      }
    }
  });
  return out;
}
