// Blits and fills of CDib between sections and memory contexts. Every
// context made here is a unique_ptr, so it is released on every path.
#include <cstring>
#include <memory>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/DrawContext.h"
#include "platform/SectionStore.h"

namespace {

using Ctx = std::unique_ptr<plat::DrawContext>;

// A memory context compatible with `compatible` holding `section`.
Ctx MemoryWith(plat::HSection section, const plat::DrawContext* compatible) {
  if (!section) return nullptr;
  Ctx dc = plat::DrawContext::CreateMemory(compatible);
  if (!dc || !dc->Select(section)) return nullptr;
  return dc;
}

int Blit(plat::DrawContext* dst, int x, int y, int w, int h, plat::DrawContext* src, int xs, int ys,
         uint32_t rop) {
  return dst && src && dst->Blit(x, y, w, h, src, xs, ys, rop) ? 1 : 0;
}

// Section-to-section blit through two memory contexts.
int BlitSections(plat::HSection dst, int x, int y, int w, int h, plat::HSection src, int xs, int ys,
                 uint32_t rop) {
  Ctx s = MemoryWith(src, nullptr);
  Ctx d = MemoryWith(dst, nullptr);
  return Blit(d.get(), x, y, w, h, s.get(), xs, ys, rop);
}

}  // namespace

int CDib::BitBlt(CDib& dst, int x, int y, int w, int h, int xs, int ys, uint32_t rop) {
  return BlitSections(dst.m_hBitmap, x, y, w, h, m_hBitmap, xs, ys, rop);
}

int CDib::BitBlt(int x, int y, int w, int h, CDib& src, int xs, int ys, uint32_t rop) {
  return BlitSections(m_hBitmap, x, y, w, h, src.m_hBitmap, xs, ys, rop);
}

int CDib::BitBlt(plat::HSection dst, int x, int y, int w, int h, int xs, int ys, uint32_t rop) {
  return BlitSections(dst, x, y, w, h, m_hBitmap, xs, ys, rop);
}

int CDib::BitBlt(int x, int y, int w, int h, plat::HSection src, int xs, int ys, uint32_t rop) {
  return BlitSections(m_hBitmap, x, y, w, h, src, xs, ys, rop);
}

int CDib::BitBlt(plat::DrawContext* dst, int x, int y, int w, int h, int xs, int ys, uint32_t rop) {
  if (!dst) return 0;
  Ctx mem = MemoryWith(m_hBitmap, dst);
  return Blit(dst, x, y, w, h, mem.get(), xs, ys, rop);
}

int CDib::BitBlt(int x, int y, int w, int h, plat::DrawContext* src, int xs, int ys, uint32_t rop) {
  if (!src) return 0;
  Ctx mem = MemoryWith(m_hBitmap, src);
  return Blit(mem.get(), x, y, w, h, src, xs, ys, rop);
}

int CDib::MaskBlt(plat::DrawContext* dc, int x, int y, int w, int h, int xs, int ys, CDib& mask) {
  if (!dc || !m_hBitmap || !mask.m_hBitmap || mask.Bits() != 1) return 0;
  if (mask.Width() < Width() || mask.Lines() < Lines()) return 0;
  if (w <= 0 || h <= 0) return 0;
  const int depth = dc->Depth();
  if (depth <= 0) return 0;

  // Work sections at the depth of dc; at 8 bits or fewer with dc's own colour
  // table, so that the final copy into dc keeps the indices.
  std::vector<plat::RgbQuad> table;
  if (depth <= 8) {
    table.assign(size_t(1) << depth, plat::RgbQuad{0, 0, 0, 0});
    if (!plat::GetSectionColors(dc->Selected(), 0, int(table.size()), table.data())) table.clear();
  }
  CDib a, b;
  if (!a.Create(w, h, depth, table.empty() ? nullptr : table.data()) ||
      !b.Create(w, h, depth, table.empty() ? nullptr : table.data()))
    return 0;

  Ctx cm = MemoryWith(mask.m_hBitmap, dc);
  Ctx ci = MemoryWith(m_hBitmap, dc);
  Ctx ca = MemoryWith(a.m_hBitmap, dc);
  Ctx cb = MemoryWith(b.m_hBitmap, dc);
  if (!cm || !ci || !ca || !cb) return 0;
  // The new contexts' default colours turn mask 0 bits black and 1 bits white.
  return Blit(ca.get(), 0, 0, w, h, cm.get(), xs, ys, plat::kSrcCopy) &&
                 Blit(ca.get(), 0, 0, w, h, ci.get(), xs, ys, plat::kSrcAnd) &&
                 Blit(cb.get(), 0, 0, w, h, cm.get(), xs, ys, plat::kNotSrcCopy) &&
                 Blit(cb.get(), 0, 0, w, h, dc, x, y, plat::kSrcAnd) &&
                 Blit(ca.get(), 0, 0, w, h, cb.get(), 0, 0, plat::kSrcPaint) &&
                 Blit(dc, x, y, w, h, ca.get(), 0, 0, plat::kSrcCopy)
             ? 1
             : 0;
}

int CDib::Clear(plat::ColorRef color) {
  plat::DrawContext* dc = SelectCompatibleDC(nullptr);
  if (!dc) return 0;
  const bool ok = dc->FillRect(0, 0, Width(), Lines(), color);
  DeleteCompatibleDC();
  return ok ? 1 : 0;
}
