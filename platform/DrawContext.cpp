/*
 * Implements a drawing context that blits and fills pixels on a selected section or another
 * surface. A call first obtains a Surface, clips its rectangle, then works row by row: the codec
 * unpacks pixels into 32-bit values, Combine applies the raster operation, and the codec packs
 * them again. With a clip region set, Clipped reruns the same call for each visible rectangle.
 * Colours, brush, clip and selection live in Impl and apply to later calls.
 */
#include "platform/DrawContext.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/DrawSurface.h"
#include "platform/PixelCodec.h"
#include "platform/SectionData.h"
#include "platform/SectionStore.h"

namespace plat {

namespace {

// Which minterms of the ternary operation use the source or the destination.
bool UsesSource(uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
// Each pair of neighbouring bits differs only in the destination, so unequal pairs mean that it
// matters. 0xCC has equal pairs and ignores it; 0x66 does not. UsesSource compares bits two apart
// in the same way.
bool UsesDest(uint8_t rop) { return ((rop >> 1) & 0x55) != (rop & 0x55); }

// Bit-by-bit evaluation: bit i of the code is the result for
// pattern * 4 + source * 2 + destination = i.
uint32_t Rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  // Each set bit adds one combination, worked out for all 32 bit positions at once. For 0x88, bits
  // 3 and 7 give s & d without and with the pattern, which together is s & d.
  for (int i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

template <class F>
void CombineWith(F f, uint32_t p, const uint32_t* s, uint32_t* d, int n, uint32_t mask) {
  // The mask removes bits above the pixel's width, which the inverting operations would otherwise
  // set.
  for (int i = 0; i < n; ++i) d[i] = f(p, s[i], d[i]) & mask;
}

// d := rop(p, s, d) for a row; the common operations without the generic loop.
void Combine(uint8_t rop, uint32_t p, const uint32_t* s, uint32_t* d, int n, uint32_t mask) {
  switch (rop) {
    case 0x88: return CombineWith([](uint32_t, uint32_t a, uint32_t b) { return a & b; }, p, s, d, n, mask);
    case 0xEE: return CombineWith([](uint32_t, uint32_t a, uint32_t b) { return a | b; }, p, s, d, n, mask);
    case 0x66: return CombineWith([](uint32_t, uint32_t a, uint32_t b) { return a ^ b; }, p, s, d, n, mask);
    case 0x33: return CombineWith([](uint32_t, uint32_t a, uint32_t) { return ~a; }, p, s, d, n, mask);
    case 0x55: return CombineWith([](uint32_t, uint32_t, uint32_t b) { return ~b; }, p, s, d, n, mask);
    case 0xF0: return CombineWith([](uint32_t q, uint32_t, uint32_t) { return q; }, p, s, d, n, mask);
    default:
      return CombineWith([rop](uint32_t q, uint32_t a, uint32_t b) { return Rop3(rop, q, a, b); }, p, s, d, n,
                         mask);
  }
}

// A 1-bit table of black and white (or not yet set: all black) makes a
// monochrome bitmap, painted in the text and background colours; a 1-bit
// picture with other colours converts through its table like any other.
bool MonochromeTable(const px::Codec& c) {
  const auto& t = c.Table();
  const auto is = [](const RgbQuad& q, uint8_t v) { return q.red == v && q.green == v && q.blue == v; };
  return t.size() == 2 && is(t[0], 0) && (is(t[1], 255) || is(t[1], 0));
}

}  // namespace

DrawContext::Impl::~Impl() {
  // Only the section made by CreateMemory is deleted here; one passed to Select stays with its
  // owner.
  if (own) DeleteSection(own);
}

int DrawContext::Impl::Size(bool width) const {
  SectionDesc d;
  if (!QuerySection(selected, &d)) return 0;
  return width ? d.bm.width : d.bm.height;
}

bool DrawContext::Impl::SectionSurface(Surface* s) const {
  Section* sec = LookupSection(selected);
  if (!sec) return false;
  // The surface borrows the section's memory, so the section must outlive it.
  s->bits = sec->bits;
  s->rowBytes = size_t(sec->rowBytes);
  s->width = sec->header.width;
  s->height = sec->rows;
  s->bottomUp = sec->header.height > 0;
  s->codec = px::Codec(sec->header.bitCount, sec->masks, sec->colors.empty() ? nullptr : sec->colors.data(),
                       int(sec->colors.size()));
  return true;
}

DrawContext::DrawContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DrawContext::~DrawContext() = default;

std::unique_ptr<DrawContext> DrawContext::CreateMemory(const DrawContext*) {
  try {
    auto impl = std::make_unique<Impl>();
    // A new context starts with a 1 by 1 monochrome section, so something is selected from the
    // start. The struct puts the two table entries right behind the header, black by zeroing and
    // then white.
    struct {
      BmpInfoHeader h;
      RgbQuad table[2];
    } mono{};
    mono.h.size = 40;
    mono.h.width = 1;
    mono.h.height = 1;
    mono.h.planes = 1;
    mono.h.bitCount = 1;
    mono.table[1] = RgbQuad{255, 255, 255, 0};
    impl->own = CreateSection(reinterpret_cast<const BmpInfo*>(&mono));
    if (!impl->own) return nullptr;
    impl->selected = impl->own;
    return std::unique_ptr<DrawContext>(new DrawContext(std::move(impl)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HSection DrawContext::Select(HSection section) {
  // A refused selection changes nothing and returns null; otherwise the caller gets the previous
  // section back and can restore it later.
  if (!impl_->IsMemory() || !IsSection(section)) return nullptr;
  HSection old = impl_->selected;
  impl_->selected = section;
  return old;
}

HSection DrawContext::Selected() const { return impl_->IsMemory() ? impl_->selected : nullptr; }

int DrawContext::Depth() const {
  if (!impl_->IsMemory()) return kScreenBits;
  SectionDesc d;
  return QuerySection(impl_->selected, &d) ? d.bmih.bitCount : 0;
}

int DrawContext::Width() const { return impl_->Size(true); }
int DrawContext::Height() const { return impl_->Size(false); }

ColorRef DrawContext::SetTextColor(ColorRef c) {
  std::swap(c, impl_->text);
  return c;
}
ColorRef DrawContext::SetBkColor(ColorRef c) {
  std::swap(c, impl_->bk);
  return c;
}
ColorRef DrawContext::TextColor() const { return impl_->text; }
ColorRef DrawContext::BkColor() const { return impl_->bk; }
void DrawContext::SetBrushColor(ColorRef c) { impl_->brush = c; }
ColorRef DrawContext::BrushColor() const { return impl_->brush; }
bool DrawContext::IsMemory() const { return impl_->IsMemory(); }

void DrawContext::SetClip(const Region* region) {
  // The region is copied, so the caller may change or destroy its own. Null removes the clip.
  impl_->clip = region ? std::make_unique<Region>(*region) : nullptr;
}

bool DrawContext::HasClip() const { return impl_->clip != nullptr; }

// Runs a drawing call once per rectangle of the clip region inside the
// destination rectangle, with the clip lifted meanwhile.
template <class F>
static bool Clipped(DrawContext::Impl& impl, int x, int y, int w, int h, F&& draw) {
  // The clip is taken out because draw calls the same method again, which would otherwise come
  // back here without end. It must be put back before returning. Each rectangle is drawn even
  // after an earlier one failed, and the result is true only if all succeeded.
  std::unique_ptr<Region> clip = std::move(impl.clip);
  bool ok = true;
  if (w > 0 && h > 0) {
    Region part;
    part.Combine(*clip, Region(Rect{x, y, int32_t(int64_t(x) + w), int32_t(int64_t(y) + h)}), Region::kAnd);
    for (const Rect& r : part.Rects()) ok = draw(r) && ok;
  }
  impl.clip = std::move(clip);
  return ok;
}

bool DrawContext::Blit(int x, int y, int w, int h, DrawContext* src, int xs, int ys, uint32_t ropCode) {
  if (impl_->clip) {
    // The source origin moves along with each piece: if x is 10, xs is 3 and the piece starts at
    // 15, it reads from 8.
    return Clipped(*impl_, x, y, w, h, [&](const Rect& r) {
      return Blit(r.left, r.top, r.right - r.left, r.bottom - r.top, src, xs + (r.left - x), ys + (r.top - y),
                  ropCode);
    });
  }
  // The operation is in bits 16 to 23: 0x00CC0020 gives 0xCC, a plain copy.
  const uint8_t rop = uint8_t(ropCode >> 16);
  const bool useSrc = UsesSource(rop);
  const bool useDst = UsesDest(rop);
  if (useSrc && !src) return false;
  try {
    Surface d;
    if (!impl_->Writable(&d)) return false;
    Surface s;
    if (useSrc && !src->impl_->Readable(&s)) return false;

    // Clip to the destination, then to the source, moving both rectangles.
    int64_t X = x, Y = y, W = w, H = h, XS = xs, YS = ys;
    // Cutting the start shifts the other side equally. With X = -5, XS = 2 and W = 20, the result
    // is X = 0, XS = 7 and W = 15; a limit of 10 then leaves W = 10. The 64-bit values keep the
    // sums from overflowing.
    auto clip = [&](int64_t& a, int64_t& other, int64_t& len, int64_t limit) {
      if (a < 0) {
        other -= a;
        len += a;
        a = 0;
      }
      if (a + len > limit) len = limit - a;
    };
    clip(X, XS, W, d.width);
    clip(Y, YS, H, d.height);
    // Clipping to the source can only move the destination start inwards and shorten the length,
    // so the first clipping still holds.
    if (useSrc) {
      clip(XS, X, W, s.width);
      clip(YS, Y, H, s.height);
    }
    // Nothing visible counts as success, and no write is reported.
    if (W <= 0 || H <= 0) return true;
    const int n = int(W);

    const uint32_t pmask = d.codec.PixelMask();
    const uint32_t pat = d.codec.FromColor(impl_->brush);
    std::vector<uint32_t> sv(static_cast<size_t>(n)), dv(static_cast<size_t>(n));

    // How source pixels become destination pixels.
    enum class Mode { kSame, kMonoToColor, kColorToMono, kColors } mode = Mode::kColors;
    uint32_t mono0 = 0, mono1 = 0;
    ColorRef srcBk = 0;
    std::unique_ptr<px::Converter> conv;
    if (useSrc) {
      // The order matters: equal layouts need no conversion, even between two 1-bit surfaces, and
      // a black and white source is tested before a 1-bit destination.
      if (s.codec.SameLayout(d.codec)) {
        mode = Mode::kSame;
      } else if (s.codec.Bits() == 1 && MonochromeTable(s.codec)) {
        mode = Mode::kMonoToColor;
        // Bit 0 takes the text colour and bit 1 the background colour, both from the destination
        // context.
        mono0 = d.codec.FromColor(impl_->text);
        mono1 = d.codec.FromColor(impl_->bk);
      } else if (d.codec.Bits() == 1) {
        mode = Mode::kColorToMono;
        // The background goes through the source format and back, so it is rounded just like the
        // pixels it is compared with. Pixels equal to it become 1, others 0.
        srcBk = s.codec.ToColor(s.codec.FromColor(src->impl_->bk));
      } else {
        conv = std::make_unique<px::Converter>(s.codec, d.codec);
      }
    }

    // Same memory on both sides: walk rows away from the overlap.
    const bool overlap = useSrc && s.bits == d.bits;
    // When moving rows 0 to 9 down by one, row 9 must be copied first, or row 0 would overwrite
    // row 1 before it is read. Overlap within a row is handled by memmove or by the row buffer.
    const bool upward = overlap && Y > YS;
    // Raw bytes can be copied only when the layouts match and each pixel fills whole bytes; 1-bit
    // and 4-bit pixels may start inside a byte.
    const bool fastCopy = rop == 0xCC && mode == Mode::kSame && d.codec.Bits() >= 8;
    for (int64_t k = 0; k < H; ++k) {
      const int64_t r = upward ? H - 1 - k : k;
      uint8_t* drow = d.Row(int(Y + r));
      if (fastCopy) {
        const size_t bpp = size_t(d.codec.Bits() / 8);
        std::memmove(drow + size_t(X) * bpp, s.Row(int(YS + r)) + size_t(XS) * bpp, size_t(n) * bpp);
        continue;
      }
      if (useSrc) {
        s.codec.Read(s.Row(int(YS + r)), int(XS), n, sv.data());
        switch (mode) {
          case Mode::kSame: break;
          case Mode::kMonoToColor:
            for (auto& v : sv) v = v ? mono1 : mono0;
            break;
          case Mode::kColorToMono:
            for (auto& v : sv) v = s.codec.ToColor(v) == srcBk ? 1 : 0;
            break;
          case Mode::kColors: conv->Run(sv.data(), n, sv.data()); break;
        }
      }
      if (rop == 0xCC) {
        d.codec.Write(drow, int(X), n, sv.data());
        continue;
      }
      // When the operation ignores the destination, dv may still hold the previous row, which
      // can't affect the result.
      if (useDst) d.codec.Read(drow, int(X), n, dv.data());
      Combine(rop, pat, sv.data(), dv.data(), n, pmask);
      d.codec.Write(drow, int(X), n, dv.data());
    }
    // Reported once after all rows, not for each row.
    if (d.written) d.written();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool DrawContext::FillRect(int x, int y, int w, int h, ColorRef color) {
  if (impl_->clip) {
    return Clipped(*impl_, x, y, w, h, [&](const Rect& r) {
      return FillRect(r.left, r.top, r.right - r.left, r.bottom - r.top, color);
    });
  }
  try {
    Surface d;
    if (!impl_->Writable(&d)) return false;
    // The ends are computed in 64 bits and cut to the surface: x = -3 with w = 10 fills columns 0
    // to 6. A zero or negative size leaves nothing and succeeds.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + w, d.width), y1 = std::min<int64_t>(int64_t(y) + h, d.height);
    if (x1 <= x0 || y1 <= y0) return true;
    // One row of the converted colour is built and written to each line; the brush plays no part.
    const std::vector<uint32_t> v(size_t(x1 - x0), d.codec.FromColor(color));
    for (int64_t r = y0; r < y1; ++r) d.codec.Write(d.Row(int(r)), int(x0), int(x1 - x0), v.data());
    if (d.written) d.written();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace plat
