// Blits, fills, clipboard, window capture and resources of CDib. Every
// context made here is a unique_ptr, so it is released on every path.
#include <cstring>
#include <memory>
#include <vector>

#include "imagelib/core/BitmapInfo.h"
#include "imagelib/core/Dib.h"
#include "platform/Clipboard.h"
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

// A new section from a packed bitmap as the clipboard reader makes it: an
// uncompressed header of the same size and depth without resolution, the
// packed colour table, the pixels converted with the packed header.
plat::HSection SectionFromClipboardData(const plat::PackedDib& p) {
  const plat::BmpInfoHeader& h = p.info->header;
  CBitmapInfo info;
  if (!info.Create(h.width, h.height, h.bitCount, 0, 0)) return nullptr;
  if (h.bitCount <= 8) std::memcpy(info.PalAdr(), p.colors, size_t(p.colorCount) * 4);
  plat::HSection s = plat::CreateSection(info);
  if (!s) return nullptr;
  const int rows = info.Lines();
  if (plat::SetSectionBits(s, 0, rows, p.pixels, p.pixelBytes, p.info) != rows) {
    plat::DeleteSection(s);
    return nullptr;
  }
  return s;
}

// Attaches a new section, or deletes it when that fails.
int Attach(CDib& dib, plat::HSection s) {
  if (!s) return 0;
  if (dib.Init(s)) return 1;
  plat::DeleteSection(s);
  return 0;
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

int CDib::BitBlt(plat::HWnd dst, int x, int y, int w, int h, int xs, int ys, uint32_t rop) {
  Ctx wnd = plat::DrawContext::ForWindow(dst);
  if (!wnd) return 0;
  Ctx mem = MemoryWith(m_hBitmap, wnd.get());
  return Blit(wnd.get(), x, y, w, h, mem.get(), xs, ys, rop);
}

int CDib::BitBlt(int x, int y, int w, int h, plat::HWnd src, int xs, int ys, uint32_t rop) {
  Ctx wnd = plat::DrawContext::ForWindow(src);
  if (!wnd) return 0;
  Ctx mem = MemoryWith(m_hBitmap, wnd.get());
  return Blit(mem.get(), x, y, w, h, wnd.get(), xs, ys, rop);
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

int CDib::SaveClipboard(plat::HWnd) {
  if (!m_hBitmap) return 0;
  CBitmapInfo info;
  if (!info.Create(m_hBitmap, m_DpiX, m_DpiY)) return 0;
  const size_t pixels = size_t(BPL()) * size_t(Lines());
  info.m_pInfo->header.sizeImage = uint32_t(pixels);
  std::vector<uint8_t> block;
  try {
    block.resize(info.BlockSize() + pixels);
  } catch (...) {
    return 0;
  }
  std::memcpy(block.data(), info.m_pInfo, info.BlockSize());
  std::memcpy(block.data() + info.BlockSize(), Adr(), pixels);
  return plat::SetClipboardDib(block.data(), block.size()) ? 1 : 0;
}

int CDib::LoadClipboard(plat::HWnd) {
  Exit();
  try {
    const std::vector<uint8_t> data = plat::GetClipboardDib();
    plat::PackedDib p;
    if (!plat::ParsePackedDib(data.data(), data.size(), &p)) return 0;
    return Attach(*this, SectionFromClipboardData(p));
  } catch (...) {
    Exit();
    return 0;
  }
}

int CDib::LoadWindow(plat::HWnd wnd, int x, int y, int w, int h) {
  Exit();
  Ctx src = plat::DrawContext::ForWindow(wnd);
  if (!src) return 0;
  // Screens and windows are 32 bits deep, so there is no colour table.
  if (!Create(w, h, src->Depth(), nullptr)) return 0;
  if (!BitBlt(0, 0, w, h, src.get(), x, y, plat::kSrcCopy)) {
    Exit();
    return 0;
  }
  return 1;
}

int CDib::LoadResource(const char* module, int id) {
  Exit();
  try {
    const std::vector<uint8_t> file = plat::ReadResource(module, id);
    // A bitmap file: a 14-byte file header ("BM", sizes, pixel offset), then
    // the packed bitmap.
    if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') return 0;
    const uint32_t offset = uint32_t(file[10]) | (uint32_t(file[11]) << 8) | (uint32_t(file[12]) << 16) |
                            (uint32_t(file[13]) << 24);
    plat::PackedDib p;
    if (offset < 14 || !plat::ParsePackedDib(file.data() + 14, file.size() - 14, &p, offset - 14)) return 0;
    return Attach(*this, plat::SectionFromPacked(p));
  } catch (...) {
    Exit();
    return 0;
  }
}
