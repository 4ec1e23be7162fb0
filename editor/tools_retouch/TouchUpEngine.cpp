/*
 * Paints with a coverage mask into the document's image, one dab at a time. Open must come first:
 * it copies the image to start, builds the mask and pushes the undo entry. The button and move
 * handlers then keep offset, which tells clone dabs where to read, while PaintDab and RestoreDab
 * blend pixels under the mask that DabRect places. Size and position come from values and polygon,
 * not from the mask, so RebuildMask has to follow a change of pen, polygon or mask options.
 * Loading and saving the settings walk one slot table.
 */
#include "editor/tools_retouch/TouchUpEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/view/ImageDocument.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/HSV.h"
#include "imagelib/ops/Paint8.h"
#include "imagelib/ops/PixelRows.h"

namespace {
constexpr KeepRule kAlways = KeepRule::Always;
// Both LoadTouchUpSettings and SaveTouchUpSettings walk this table, so one row here gets a value
// loaded, clamped and saved. The zero defaults of refx and refy are replaced on loading.
const ToolSlot<TouchUpValues> kTouchUpSlots[] = {
    {{"left", "RetuLeft", INT_MIN, INT_MAX, 0, "", kAlways}, &TouchUpValues::left},
    {{"top", "RetuTop", INT_MIN, INT_MAX, 0, "", kAlways}, &TouchUpValues::top},
    {{"mode", "RetuMode", 0, 6, 0, "", kAlways}, &TouchUpValues::mode},
    {{"colour", "RetuColor", 0, 0xFFFFFF, 0, "", kAlways}, &TouchUpValues::colour},
    {{"pen", "RetuPen", touchup::kMinPen, touchup::kMaxPen, 10, "", kAlways}, &TouchUpValues::pen},
    {{"refx", "RetuRefX", INT_MIN, INT_MAX, 0, "", kAlways}, &TouchUpValues::refX},
    {{"refy", "RetuRefY", INT_MIN, INT_MAX, 0, "", kAlways}, &TouchUpValues::refY},
    {{"soft", "RetuSoftPoly", 0, 1, 0, "", kAlways}, &TouchUpValues::soft},
    {{"transparent", "RetuTransPoly", 0, 1, 0, "", kAlways}, &TouchUpValues::transparent},
    {{"visible", "RetuVisiBrush", 0, 1, 0, "", kAlways}, &TouchUpValues::visible},
    {{"fix", "RetuCloneFix", 0, 1, 0, "", kAlways}, &TouchUpValues::cloneFix},
};

bool Inside(int x, int y, const rastel::PixelRows& r) { return x >= 0 && y >= 0 && x < r.width && y < r.height; }

// (old * (255 - m) + other * m) / 255 on the three bytes.
void Mix255(uint8_t* d, const uint8_t* s, int m) {
  // The weights add up to 255, so m = 0 keeps the old byte and m = 255 gives the other exactly.
  // Old 100, other 200 and m = 128 give 38300 / 255 = 150.
  for (int c = 0; c < 3; ++c) d[c] = uint8_t((d[c] * (255 - m) + s[c] * m) / 255);
}

// Replaces each pixel by a 5 x 5 box sum in which neighbours outside the mask count as 0. Full
// coverage sums to 25 * 255 = 6375, which becomes 255 when divided by 25, or 99 with the
// transparent shift.
void ApplySoft(CDib& mask, bool transparent) {
  rastel::PixelRows r;
  if (!rastel::GetRows(mask, 8, r)) return;
  // The sums read this copy because the mask is overwritten in place; otherwise later pixels would
  // take in values already blurred.
  std::vector<uint8_t> plain(size_t(r.width) * size_t(r.height));
  for (int y = 0; y < r.height; ++y) std::copy(r.Row(y), r.Row(y) + r.width, &plain[size_t(y) * size_t(r.width)]);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      int s = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u >= 0 && v >= 0 && u < r.width && v < r.height) s += plain[size_t(v) * size_t(r.width) + size_t(u)];
        }
      r.Row(y)[x] = uint8_t(transparent ? s >> 6 : s / 25);
    }
}

// Draws one quadrant of a cone, 255 at the centre and falling linearly to 0 at the radius, then
// mirrors it. With a = 10 the radius is 5, and a distance of 2.5 gives 127.
std::unique_ptr<CDib> CircleMask(int a) {
  const int W = a + 2;
  auto mask = std::make_unique<CDib>();
  if (!mask->CreateGray(W, W)) return nullptr;
  CPaint8 p;
  if (!p.Init(*mask)) return nullptr;
  p.Clear(0);
  if (a == 2) {
    p.SetPixel(0, 0, 128);
  } else {
    const double c = W / 2.0, r = a / 2.0;
    // The step is just under one pixel, so neighbouring samples never lie a whole pixel apart.
    for (double y = c - r; y < c; y += 0.99)
      for (double x = c - r; x < c; x += 0.99) {
        double v = std::trunc((r - std::sqrt((x - c) * (x - c) + (y - c) * (y - c))) / r * 255);
        // Corners of the square lie outside the circle and come out negative.
        if (v <= 0) v = 0;
        p.SmoothSetPixel(x - 1, y - 1, int(v));
      }
  }
  // The quadrant mirrored onto the other three, pixel for pixel.
  const int half = W / 2;
  // Column i goes to W - 4 - i: with W = 12, column 0 is copied to 8 and column 4 to itself. The
  // columns must come first, since the row loop below copies whole rows and so fills both lower
  // quadrants at once.
  for (int y = 0; y < half; ++y)
    for (int i = 0; i <= half - 2; ++i) p.SetPixel(W - 4 - i, y, p.GetPixel(i, y));
  for (int j = 0; j <= half - 2; ++j)
    for (int x = 0; x < W; ++x) p.SetPixel(x, W - 4 - j, p.GetPixel(x, j));
  return mask;
}

std::unique_ptr<CDib> PolygonMask(const CPoly2D& polygon, bool soft, bool transparent) {
  plat::Rect b;
  polygon.GetRect(b);
  auto mask = std::make_unique<CDib>();
  // The 4 extra pixels are a margin of 2 on each side, as far as the 5 x 5 blur of ApplySoft
  // reaches. MaskSize and DabRect rely on the same margin.
  if (!mask->CreateGray(b.right - b.left + 4, b.bottom - b.top + 4)) return nullptr;
  CPaint8 p;
  if (!p.Init(*mask)) return nullptr;
  p.Clear(0);
  CPoly2D moved(polygon);
  moved.Offset(2 - b.left, 2 - b.top);
  p.SmoothFillPoly(moved, 255, 1);
  if (soft) {
    ApplySoft(*mask, transparent);
  } else if (transparent) {
    // Without the blur, transparent simply halves the coverage, 255 to 127.
    rastel::PixelRows r;
    if (rastel::GetRows(*mask, 8, r))
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) r.Row(y)[x] = uint8_t(r.Row(y)[x] >> 1);
  }
  return mask;
}
}  // namespace

const CToolDecl<TouchUpValues> kTouchUp(CToolInfo("TouchUp", 32931, false, 446, ToolInstall::Copy, ToolEnd::Refresh,
                                                  false, -1, ""),
                                        kTouchUpSlots, nullptr);

std::vector<uint8_t> PolygonToBytes(const CPoly2D& polygon) {
  std::vector<uint8_t> out;
  out.reserve(size_t(polygon.GetSize()) * 8);
  auto put = [&out](int v) {
    // Going through uint32_t makes the shifts well defined for negative coordinates: -2 is stored
    // as FE FF FF FF.
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
  };
  for (const plat::Point& p : polygon) put(p.x), put(p.y);
  return out;
}

CPoly2D PolygonFromBytes(const std::vector<uint8_t>& bytes) {
  CPoly2D poly;
  auto get = [&bytes](size_t at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
    return int32_t(u);
  };
  // The bound is tested for a whole pair, so get never reads past the end; 20 bytes give two
  // points.
  for (size_t at = 0; at + 8 <= bytes.size(); at += 8) poly.Add({get(at), get(at + 4)});
  return poly;
}

TouchUpSettings LoadTouchUpSettings(const plat::SettingsStore& store, int imageWidth, int imageHeight) {
  TouchUpSettings s;
  for (const ToolSlot<TouchUpValues>& slot : kTouchUp.Slots()) {
    // The reference default depends on the image, so it can't stand in the table. The abs makes a
    // negative height give the same centre. ClampField is applied to stored and default values
    // alike.
    int def = slot.field.def;
    if (slot.member == &TouchUpValues::refX) def = imageWidth / 2;
    if (slot.member == &TouchUpValues::refY) def = std::abs(imageHeight) / 2;
    s.values.*slot.member = ClampField(slot.field, store.GetInt("Options", slot.field.key, def));
  }
  s.polygon = PolygonFromBytes(store.GetBytes("Options", touchup::kPolygonKey));
  return s;
}

bool SaveTouchUpSettings(plat::SettingsStore& store, const TouchUpSettings& settings) {
  bool ok = true;
  // The write stands before "&& ok", so one failed value doesn't stop the others from being
  // written.
  for (const ToolSlot<TouchUpValues>& slot : kTouchUp.Slots())
    ok = store.WriteInt("Options", slot.field.key, settings.values.*slot.member) && ok;
  return store.WriteBytes("Options", touchup::kPolygonKey, PolygonToBytes(settings.polygon)) && ok;
}

std::unique_ptr<CDib> MakeBrushMask(int size, const CPoly2D* polygon, bool soft, bool transparent) {
  try {
    // A polygon with points wins over size. The soft and transparent options act on the polygon
    // only; the circle ignores them.
    if (polygon && !polygon->IsEmpty()) return PolygonMask(*polygon, soft, transparent);
    if (size < 1) return nullptr;
    return CircleMask(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int WheelBrushSize(int size, int delta) {
  // A step of at least 2 is needed because the result is cut to an even number: growing 10 by 1
  // would give 11 and fall back to 10. From 30 the step is 3, so 33 becomes 32.
  const int step = std::max(size / 10, 2);
  size += delta < 0 ? step : -step;
  return std::clamp(size, touchup::kMinPen, touchup::kMaxPen) & ~1;
}

int ScrollBrushSize(int newPos, int oldPos) {
  // From 10, position 11 moves on to 12 and the size is 14; position 9 moves on to 8 and the size
  // is 10.
  if (newPos & 1) newPos += newPos > oldPos ? 1 : -1;
  return std::clamp(newPos, 0, touchup::kMaxPen) + 2;
}

bool CTouchUpEngine::Open(const TouchUpSettings& settings, const std::string& clonePath, const char* undoText) {
  // The undo entry is pushed last, so a failed copy or mask leaves none behind. By then start and
  // the settings may already have been replaced.
  if (!doc_.HasImage() || !start.Copy(doc_.m_Image)) return false;
  values = settings.values;
  polygon = settings.polygon;
  // The stored polygon is loaded but not used as the brush until polyBrush is set.
  polyBrush = false;
  if (!RebuildMask()) return false;
  cloneSource.Exit();
  if (!clonePath.empty()) {
    auto loaded = std::make_unique<CDib>();
    // Clone dabs read 24-bit rows, hence the conversion. A picture that can't be used is no
    // failure: cloneSource stays empty and CloneImage falls back to start.
    if (loaded->LoadFile(clonePath.c_str()) && (loaded->Bits() == 24 || loaded->Convert(24)) &&
        cloneSource.Replace(loaded.get()))
      loaded.release();  // Replace took it
  }
  offset = {0, 0};
  refJustSet = true;
  // The engine pushes only here, so single dabs add no undo entries of their own.
  doc_.m_Undo.Push(doc_.m_Image, nullptr, undoText);
  return true;
}

bool CTouchUpEngine::RebuildMask() {
  std::unique_ptr<CDib> m = MakeBrushMask(values.pen, polyBrush ? &polygon : nullptr, values.soft, values.transparent);
  // The old mask goes even when the new one failed, so no dab can paint with a brush that no
  // longer fits the settings.
  mask.Exit();
  if (!m) return false;
  if (!mask.Replace(m.get())) return false;
  m.release();  // Replace took it
  return true;
}

// Must agree with the sides that CircleMask (pen + 2) and PolygonMask (box + 4) create, because
// DabRect and the clone placement build on it.
plat::Size CTouchUpEngine::MaskSize() const {
  if (polyBrush && !polygon.IsEmpty()) {
    plat::Rect b;
    polygon.GetRect(b);
    return {b.right - b.left + 4, b.bottom - b.top + 4};
  }
  return {values.pen + 2, values.pen + 2};
}

plat::Rect CTouchUpEngine::DabRect(plat::Point p, bool restore) const {
  const plat::Size s = MaskSize();
  int left, top;
  if (polyBrush && !polygon.IsEmpty()) {
    left = p.x - (s.cx - 4) / 2 - 2;
    top = p.y - (s.cy - 4) / 2 - 2;
  } else {
    // For an even pen, restore lies one pixel further up and left: pen 10 gives h = 5 for painting
    // and 6 for restoring. For an odd pen both are equal.
    const int a = values.pen, h = restore ? (a + 2) / 2 : (a + 1) / 2;
    left = p.x - h;
    top = p.y - h;
  }
  return {left, top, left + s.cx, top + s.cy};
}

// Places the mask by DabRect, clips it to the image and runs the current mode on each pixel with
// non-zero coverage. A dab wholly outside the image still returns true, and changed gets the
// unclipped rectangle.
bool CTouchUpEngine::PaintDab(plat::Point p, plat::Rect* changed) {
  rastel::PixelRows img, m;
  if (!rastel::GetRows(doc_.m_Image, 24, img) || !rastel::GetRows(mask, 8, m)) return false;
  const plat::Rect r = DabRect(p, false);
  if (changed) *changed = r;
  doc_.m_bModified = true;
  const plat::Rect clip = rastel::WorkRect(&r, img.width, img.height);
  if (clip.right <= clip.left || clip.bottom <= clip.top) return true;
  // The rectangle follows the settings while the mask may be smaller, so the loops are held to
  // whichever ends first.
  const int mw = std::min(m.width, r.right - r.left), mh = std::min(m.height, r.bottom - r.top);
  // Visits the touched pixels: image pixel, mask value, mask position.
  auto each = [&](auto&& fn) {
    // Mask rows above the image are skipped: with r.top = -3, v starts at 3, which is image row 0.
    for (int v = std::max(0, clip.top - r.top); v < mh && r.top + v < clip.bottom; ++v) {
      const uint8_t* mrow = m.Row(v);
      uint8_t* irow = img.Row(r.top + v);
      for (int u = std::max(0, clip.left - r.left); u < mw && r.left + u < clip.right; ++u)
        if (const int k = mrow[u]) fn(irow + 3 * (r.left + u), k, u, v);
    }
  };
  switch (values.mode) {
    case touchup::kBrighten:
    case touchup::kDarken: {
      const bool up = values.mode == touchup::kBrighten;
      each([up](uint8_t* d, int k, int, int) {
        _HSV h = RGB2HSV(plat::Rgb(d[2], d[1], d[0]));
        // Full coverage moves the value by 3, coverage below 64 not at all. The sum stays an int
        // until it is clamped, so 254 + 3 ends at 255 instead of wrapping.
        const int v = h.value + (up ? k >> 6 : -(k >> 6));
        h.value = uint8_t(std::clamp(v, 0, 255));
        const plat::ColorRef c = HSV2RGB(h);
        d[0] = plat::BlueOf(c), d[1] = plat::GreenOf(c), d[2] = plat::RedOf(c);
      });
      break;
    }
    case touchup::kPaint: {
      const uint8_t col[3] = {plat::BlueOf(plat::ColorRef(values.colour)), plat::GreenOf(plat::ColorRef(values.colour)),
                              plat::RedOf(plat::ColorRef(values.colour))};
      each([&col](uint8_t* d, int k, int, int) {
        // The shift divides by 256 although the weights add up to 255, so 255 over 255 at full
        // coverage gives 254.
        for (int c = 0; c < 3; ++c) d[c] = uint8_t((d[c] * (255 - k) + k * col[c]) >> 8);
      });
      break;
    }
    case touchup::kClone: {
      rastel::PixelRows src;
      if (!rastel::GetRows(CloneImage(), 24, src)) break;
      const plat::Size s = MaskSize();
      // Source position of the mask's top left corner. Pixels whose source falls outside the clone
      // image keep their colour. The source is never the live image, so a stroke doesn't pick up
      // its own paint.
      const int bx = values.refX + offset.x - s.cx / 2, by = values.refY + offset.y - s.cy / 2;
      each([&](uint8_t* d, int k, int u, int v) {
        const int sx = bx + u, sy = by + v;
        if (Inside(sx, sy, src)) Mix255(d, src.Row(sy) + 3 * sx, k);
      });
      break;
    }
    case touchup::kSharpen:
    case touchup::kUnsharpen: {
      CDib part;
      const int w = clip.right - clip.left, h = clip.bottom - clip.top;
      if (!part.Create(w, -h, 24)) return false;
      rastel::PixelRows pr;
      if (!rastel::GetRows(part, 24, pr)) return false;
      // The filter runs on a copy of the clipped area, so it sees the pixels as they were before
      // this dab.
      for (int y = 0; y < h; ++y)
        std::copy_n(img.Row(clip.top + y) + 3 * clip.left, 3 * size_t(w), pr.Row(y));
      CDib24Work ops;
      const bool sharpen = values.mode == touchup::kSharpen;
      std::unique_ptr<CDib> done = ops.UnsharpMask(part, sharpen ? 128 : 32, nullptr);
      rastel::PixelRows dr;
      if (!done || !rastel::GetRows(*done, 24, dr)) return false;
      // Sharpening mixes in at most a tenth per dab (255 / 2550): old 100 and filtered 150 give
      // 105 at full coverage. Unsharpening can replace the pixel completely.
      const int div = sharpen ? 2550 : 255;
      each([&](uint8_t* d, int k, int u, int v) {
        // From mask to image to part position: with r.left = -3 and clip.left = 0, u = 3 is column
        // 0 of the part.
        const uint8_t* s = dr.Row(r.top + v - clip.top) + 3 * (r.left + u - clip.left);
        for (int c = 0; c < 3; ++c) d[c] = uint8_t((d[c] * (div - k) + s[c] * k) / div);
      });
      break;
    }
    case touchup::kRedEye:
      each([](uint8_t* d, int k, int, int) {
        // Pulls all channels to the smallest one, so 40, 50, 200 becomes grey 40 at full coverage.
        // The minimum must be taken before the loop overwrites the bytes.
        const int n = std::min({d[0], d[1], d[2]});
        for (int c = 0; c < 3; ++c) d[c] = uint8_t((n * k + d[c] * (255 - k)) / 255);
      });
      break;
    default: break;
  }
  return true;
}

bool CTouchUpEngine::RestoreDab(plat::Point p, plat::Rect* changed) {
  rastel::PixelRows img, m, st;
  if (!rastel::GetRows(doc_.m_Image, 24, img) || !rastel::GetRows(mask, 8, m) || !rastel::GetRows(start, 24, st))
    return false;
  const plat::Rect r = DabRect(p, true);
  if (changed) *changed = r;
  doc_.m_bModified = true;
  const int mw = std::min(m.width, r.right - r.left), mh = std::min(m.height, r.bottom - r.top);
  for (int v = 0; v < mh; ++v) {
    const int y = r.top + v;
    // Image and start copy are tested separately, so a difference in size between them can't lead
    // to reads or writes outside either.
    if (!Inside(0, y, img) || !Inside(0, y, st)) continue;
    for (int u = 0; u < mw; ++u) {
      const int x = r.left + u, k = m.Row(v)[u];
      if (k && Inside(x, y, img) && Inside(x, y, st)) Mix255(img.Row(y) + 3 * x, st.Row(y) + 3 * x, k);
    }
  }
  return true;
}

void CTouchUpEngine::SetReference(plat::Point p) {
  values.refX = p.x;
  values.refY = p.y;
  offset = {0, 0};
  // Holds the offset still until the next left press, which then becomes the first stroke. A clone
  // picture loaded by Open is replaced by the start copy.
  refJustSet = true;
  cloneSource.Copy(start);
}

void CTouchUpEngine::LeftDown(plat::Point p) {
  if (values.cloneFix) {
    offset = {0, 0};
  } else if (refJustSet) {
    offset = {0, 0};
    firstStroke = p;
  } else {
    // Later strokes keep the distance set by the first one: first stroke at (100, 100), reference
    // (300, 300) and a press at (150, 100) read from (350, 300).
    offset = {p.x - firstStroke.x, p.y - firstStroke.y};
  }
  last = p;
  refJustSet = false;
}

void CTouchUpEngine::RightDown(plat::Point p) {
  if (values.cloneFix) offset = {0, 0};
  // Without this, the next Moved would add the whole jump from the previous position to the
  // offset.
  last = p;
}

void CTouchUpEngine::Moved(plat::Point p) {
  if (!refJustSet) offset = {offset.x + p.x - last.x, offset.y + p.y - last.y};
  last = p;
}

void CTouchUpEngine::LeftUp() {
  if (!values.cloneFix) return;
  // In fixed mode each stroke starts at the reference again, and moves between strokes leave the
  // offset alone.
  offset = {0, 0};
  refJustSet = true;
}

// Clearing the offset doesn't lose the alignment, since LeftDown sets it anew from firstStroke.
void CTouchUpEngine::RightUp() { offset = {0, 0}; }

void CTouchUpEngine::SetCloneFix(bool on) {
  values.cloneFix = on;
  refJustSet = true;
}

bool CTouchUpEngine::DefinePolygon(const CPoly2D& imagePolygon) {
  if (imagePolygon.IsEmpty()) return false;
  plat::Rect b;
  imagePolygon.GetRect(b);
  // The centre is taken in image coordinates, before the polygon is moved to the origin: a box
  // from 100 to 140 gives refX = 120 and a polygon from 0 to 40.
  values.refX = (b.left + b.right) / 2;
  values.refY = (b.top + b.bottom) / 2;
  cloneSource.Copy(start);
  polygon = imagePolygon;
  polygon.Offset(-b.left, -b.top);
  polyBrush = true;
  return RebuildMask();
}

std::unique_ptr<CDib> CTouchUpEngine::ClonePreview(plat::Point p) const {
  rastel::PixelRows img, m, src;
  if (!rastel::GetRows(doc_.m_Image, 24, img) || !rastel::GetRows(mask, 8, m) ||
      !rastel::GetRows(CloneImage(), 24, src))
    return nullptr;
  const bool poly = polyBrush && !polygon.IsEmpty();
  const plat::Size ms = MaskSize();
  // The polygon's margin is left out, so the preview covers just its box; inset leads back to the
  // mask position.
  const int w = poly ? ms.cx - 4 : ms.cx, h = poly ? ms.cy - 4 : ms.cy;
  const int inset = poly ? 2 : 0, threshold = poly ? 128 : 0;
  const int left = p.x - w / 2, top = p.y - h / 2;
  auto out = std::make_unique<CDib>();
  if (w <= 0 || h <= 0 || !out->Create(w, -h, 24)) return nullptr;
  rastel::PixelRows o;
  if (!rastel::GetRows(*out, 24, o)) return nullptr;
  const int bx = values.refX + offset.x - w / 2, by = values.refY + offset.y - h / 2;
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u) {
      uint8_t* d = o.Row(v) + 3 * u;
      const int x = left + u, y = top + v;
      if (Inside(x, y, img)) std::copy_n(img.Row(y) + 3 * x, 3, d);
      const int mu = u + inset, mv = v + inset;
      const int k = mu < m.width && mv < m.height ? m.Row(mv)[mu] : 0;
      // Source pixels are copied whole, not mixed by coverage as in PaintDab, so the preview has
      // hard edges.
      if (k > threshold && Inside(bx + u, by + v, src)) std::copy_n(src.Row(by + v) + 3 * (bx + u), 3, d);
    }
  return out;
}
