#include "imagelib/core/Dib.h"
#include "platform/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imagelib/core/BitmapInfo.h"
#include "imagelib/ops/RowParallel.h"
#include "platform/SectionStore.h"

CDib::CDib() = default;
CDib::CDib(plat::HSection section) { Init(section); }
CDib::CDib(const plat::BmpInfo* packed) { CDibSection::Init(packed); }
CDib::CDib(const char* path) { LoadFile(path); }
CDib::CDib(int width, int height, int bits, const plat::RgbQuad* palette) {
  Create(width, height, bits, palette);
}
CDib::CDib(const CDib& other) : CDibSection() { Copy(other); }
CDib::~CDib() { Exit(); }

void CDib::ClearMeta() {
  m_BmpExtra.clear();
  m_App1.clear();
  m_App13.clear();
  m_Icc.clear();
  m_DpiX = m_DpiY = 0;
  m_Scrambled = 0;
}

void CDib::Exit() {
  CDibSection::Exit();
  ClearMeta();
}

int CDib::Create(int width, int height, int bits, const plat::RgbQuad* palette) {
  Exit();
  return CDibSection::Create(width, height, bits, palette) && m_hBitmap ? 1 : 0;
}

int CDib::CreateGray(int width, int height) {
  Exit();
  plat::RgbQuad grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = plat::RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  return CDibSection::Create(width, height, 8, grey);
}

int CDib::Copy(const CDib& src) {
  if (&src == this) return m_hBitmap ? 1 : 0;
  Exit();
  if (!src.m_hBitmap || !CDibSection::Copy(src.m_hBitmap)) return 0;
  CopyMeta(src);
  return 1;
}

void CDib::CopyMeta(const CDib& src) {
  if (&src == this) return;
  m_BmpExtra = src.m_BmpExtra;
  m_App1 = src.m_App1;
  m_App13 = src.m_App13;
  m_Icc = src.m_Icc;
  m_DpiX = src.m_DpiX;
  m_DpiY = src.m_DpiY;
  m_Scrambled = src.m_Scrambled;
}

int CDib::Convert(int bits) {
  if (!m_hBitmap || bits <= 8) return 0;
  if (bits == Bits()) return 1;
  if (bits != 16 && bits != 24 && bits != 32) return 0;
  CDib converted;
  if (!converted.Create(Width(), Height(), bits, nullptr)) return 0;  // image kept on failure
  if (!BitBlt(converted, 0, 0, Width(), Lines(), 0, 0, plat::kSrcCopy)) return 0;
  Exit();
  Init(converted.Detach());
  return m_hBitmap ? 1 : 0;
}

int CDib::Replace(CDib* other) {
  // An empty or foreign image is refused before anything is cleared, so a
  // failed Replace leaves this image as it was and other with the caller.
  if (!other || other == this || !plat::IsSection(other->m_hBitmap)) return 0;
  Exit();
  if (!Init(other->m_hBitmap)) return 0;
  CopyMeta(*other);
  other->DeleteCompatibleDC();
  other->m_hBitmap = nullptr;
  delete other;
  return 1;
}

int CDib::ReadPalette(plat::RgbQuad* out) const {
  if (!m_hBitmap || Bits() > 8 || !out) return 0;
  plat::RgbQuad table[256];
  const int n = plat::GetSectionColors(m_hBitmap, 0, Colors(), table);
  for (int i = 0; i < n; ++i) {
    out[i].red = table[i].red;
    out[i].green = table[i].green;
    out[i].blue = table[i].blue;
  }
  const uint32_t used = m_ds.bmih.clrUsed;
  return used ? int(used) : Colors();
}

int CDib::SetPalette(const plat::RgbQuad* pal, int n) {
  if (!m_hBitmap || Bits() > 8 || !pal || n <= 0) return 0;
  return plat::SetSectionColors(m_hBitmap, 0, n, pal) > 0 ? 1 : 0;
}

int CDib::Rasterize() {
  if (Bits() != 24) return 0;
  const int w = Width();
  for (int r = 0; r < Lines(); ++r) {
    uint8_t* p = Adr() + size_t(r) * size_t(BPL());
    for (int c = 0; c < w; ++c, p += 3) {
      if (((r ^ c) & 1) == 0) continue;
      for (int k = 0; k < 3; ++k) {
        if ((p[k] & 7) == 0) continue;
        p[k] = p[k] > 250 ? 255 : uint8_t(p[k] + 5);
      }
    }
  }
  return 1;
}

namespace {
// Row loops that never stop: a sink of the caller's thread is not asked.
struct NeverStop : rastel::RowSink {};
}  // namespace

int CDib::SwapRB() {
  if (Bits() != 24) return 0;
  const int w = Width();
  uint8_t* const base = Adr();
  const size_t bpl = size_t(BPL());
  NeverStop sink;
  rastel::ForRows(Lines(), w, [&](int first, int last) {
    for (int r = first; r < last; ++r) {
      uint8_t* p = base + size_t(r) * bpl;
      for (int c = 0; c < w; ++c, p += 3) std::swap(p[0], p[2]);
    }
  }, &sink);
  return 1;
}

int CDib::SwapVertical() {
  if (!m_hBitmap) return 0;
  const size_t bpl = size_t(BPL());
  const int rows = Lines();
  uint8_t* const base = Adr();
  NeverStop sink;
  // Pairs of rows in bands, through a small buffer: nothing to allocate.
  rastel::ForRows(rows / 2, int64_t(bpl / 3), [&](int first, int last) {
    uint8_t tmp[4096];
    for (int i = first; i < last; ++i) {
      uint8_t* a = base + size_t(i) * bpl;
      uint8_t* b = base + size_t(rows - 1 - i) * bpl;
      for (size_t at = 0; at < bpl; at += sizeof tmp) {
        const size_t n = std::min(sizeof tmp, bpl - at);
        std::memcpy(tmp, a + at, n);
        std::memcpy(a + at, b + at, n);
        std::memcpy(b + at, tmp, n);
      }
    }
  }, &sink);
  // The section's own header turns too, so blits and conversions read the
  // rows in the order the description now states.
  plat::FlipSectionRowOrder(m_hBitmap);
  m_ds.bmih.height = -m_ds.bmih.height;
  return 1;
}

namespace {
template <typename Op>
int CombineWords(CDib& dst, const CDib& src, Op op) {
  if (!dst.m_hBitmap || !src.m_hBitmap || dst.Bits() != src.Bits()) return 0;
  const size_t bytes = size_t(dst.BPL()) * size_t(dst.Lines());
  if (size_t(src.BPL()) * size_t(src.Lines()) < bytes) return 0;
  uint8_t* d = dst.Adr();
  const uint8_t* s = src.Adr();
  for (size_t i = 0; i < bytes; i += 4) {  // rows are padded to 4 bytes
    uint32_t a, b;
    std::memcpy(&a, d + i, 4);
    std::memcpy(&b, s + i, 4);
    a = op(a, b);
    std::memcpy(d + i, &a, 4);
  }
  return 1;
}
}  // namespace

int CDib::FastBlit(const CDib& src) {
  if (!m_hBitmap || !src.m_hBitmap || Bits() != src.Bits()) return 0;
  const size_t bytes = size_t(BPL()) * size_t(Lines());
  if (size_t(src.BPL()) * size_t(src.Lines()) < bytes) return 0;
  std::memmove(Adr(), src.Adr(), bytes);
  return 1;
}

int CDib::FastXOR(const CDib& src) {
  return CombineWords(*this, src, [](uint32_t a, uint32_t b) { return a ^ b; });
}

int CDib::FastOR(const CDib& src) {
  return CombineWords(*this, src, [](uint32_t a, uint32_t b) { return a | b; });
}

int CDib::GetSizeMM(int& wmm, int& hmm) const {
  if (!m_hBitmap || m_DpiX == 0 || m_DpiY == 0) return 0;
  wmm = int(std::floor(double(Width()) / m_DpiX * 25.4 + 0.5));
  hmm = int(std::floor(double(Lines()) / m_DpiY * 25.4 + 0.5));
  return 1;
}
