/*
 * Keeps one bitmap section handle and its cached description m_ds in step, so that the size and
 * pixel accessors need no new query. Init(packed), Create, Copy and Convert first release what is
 * held, build the new section in a local handle, and attach it through Init(section), which takes
 * ownership only when it succeeds. A memory drawing context may have the section selected; it is
 * taken down before the section is deleted or handed out.
 */
#include "imagelib/core/DibSection.h"

#include <cstring>
#include <vector>

#include "imagelib/core/BitmapInfo.h"
#include "platform/DrawContext.h"
#include "platform/SectionStore.h"

CDibSection::CDibSection() = default;

CDibSection::~CDibSection() { CDibSection::Exit(); }

bool CDibSection::Describe() {
  if (!plat::QuerySection(m_hBitmap, &m_ds)) {
    m_ds = plat::SectionDesc{};
    return false;
  }
  return true;
}

// Ownership passes only on a return of 1. After a 0 the object is empty but the section still
// belongs to the caller, which is why Create, Copy and Convert delete it themselves.
int CDibSection::Init(plat::HSection section) {
  m_hBitmap = section;
  if (!section || !Describe()) {
    m_hBitmap = nullptr;
    return 0;
  }
  return 1;
}

int CDibSection::Init(const plat::BmpInfo* packed) {
  Exit();
  if (!packed) return 0;
  const plat::BmpInfoHeader& h = packed->header;
  plat::HSection s = plat::CreateSection(packed);
  if (!s) return 0;
  int entries = 0;
  // A clrUsed of 0 means a full palette: 4-bit gives 16 entries, so the pixels of an uncompressed
  // bitmap start at byte 40 + 16 * 4 = 104.
  if (h.bitCount <= 8) entries = h.clrUsed ? int(h.clrUsed) : (1 << h.bitCount);
  if (h.bitCount <= 8 && entries > (1 << h.bitCount)) entries = 1 << h.bitCount;
  const uint8_t* pixels = reinterpret_cast<const uint8_t*>(packed) + 40 + size_t(entries) * 4 +
                          (h.compression == plat::kCompBitFields ? 12 : 0);
  const int rows = h.height < 0 ? -h.height : h.height;
  const size_t bytes = size_t(plat::RowBytes(h.width, h.bitCount)) * size_t(rows);
  if (plat::SetSectionBits(s, 0, rows, pixels, bytes, packed) != rows) {
    plat::DeleteSection(s);
    return 0;
  }
  return Init(s);
}

int CDibSection::Create(int width, int height, int bits, const plat::RgbQuad* palette) {
  Exit();
  CBitmapInfo info;
  if (!info.Create(width, height, bits, 0, 0)) return 0;
  // The depth is asked of info, not of bits, since bits may be 0 for the screen's depth. The
  // caller's palette must hold info.Colors() entries of four bytes.
  if (palette && info.Bits() <= 8) std::memcpy(info.PalAdr(), palette, size_t(info.Colors()) * 4);
  plat::HSection s = plat::CreateSection(info);
  if (!s) return 0;
  if (!Init(s)) {
    plat::DeleteSection(s);
    return 0;
  }
  // The section store hands out zeroed pixel memory: every byte is 0 already.
  return 1;
}

int CDibSection::Copy(plat::HSection source) {
  Exit();
  CBitmapInfo info;
  plat::SectionDesc src;
  if (!plat::QuerySection(source, &src) || !info.Create(source, 0, 0)) return 0;
  plat::HSection s = plat::CreateSection(info);
  if (!s || !Init(s)) {
    plat::DeleteSection(s);
    return 0;
  }
  std::memcpy(Adr(), src.bm.bits, size_t(src.bm.widthBytes) * size_t(src.bm.height));
  return 1;
}

int CDibSection::Convert(plat::HSection bitmap) {
  Exit();
  plat::SectionDesc src;
  if (!plat::QuerySection(bitmap, &src)) return 0;
  const int bits = src.bm.bitsPixel;
  const int rows = src.bm.height;
  const int rowBytes = plat::RowBytes(src.bm.width, bits);
  const int colors = bits <= 8 ? (1 << bits) : 0;
  std::vector<uint8_t> block(40 + size_t(colors) * 4 + size_t(rowBytes) * size_t(rows));
  auto* info = reinterpret_cast<plat::BmpInfo*>(block.data());
  info->header.size = 40;
  info->header.width = src.bm.width;
  // The signed height keeps the source's row order, while rows, taken from bm.height, serves for
  // counts and sizes.
  info->header.height = src.bmih.height;
  info->header.planes = 1;
  info->header.bitCount = uint16_t(bits);
  info->header.compression = plat::kCompNone;
  info->header.sizeImage = uint32_t(rowBytes) * uint32_t(rows);
  info->header.clrUsed = info->header.clrImportant = uint32_t(colors);
  uint8_t* pixels = block.data() + 40 + size_t(colors) * 4;
  if (plat::GetSectionBits(bitmap, 0, rows, pixels, size_t(rowBytes) * size_t(rows), info) != rows)
    return 0;
  plat::HSection s = plat::CreateSection(info);
  if (!s) return 0;
  if (plat::SetSectionBits(s, 0, rows, pixels, size_t(rowBytes) * size_t(rows), info) != rows ||
      !Init(s)) {
    plat::DeleteSection(s);
    m_hBitmap = nullptr;
    return 0;
  }
  return 1;
}

plat::DrawContext* CDibSection::SelectCompatibleDC(plat::DrawContext* dc) {
  DeleteCompatibleDC();
  if (!m_hBitmap) return nullptr;
  auto mem = plat::DrawContext::CreateMemory(dc);
  if (!mem) return nullptr;
  // mem stays local until the selection succeeds, so a failure destroys it and leaves both members
  // null.
  plat::HSection old = mem->Select(m_hBitmap);
  if (!old) return nullptr;
  m_hOldBitmap = old;
  m_hMemDC = std::move(mem);
  return m_hMemDC.get();
}

void CDibSection::DeleteCompatibleDC() {
  if (m_hMemDC) {
    // The context's former bitmap goes back in first, so the section is no longer selected when
    // Exit deletes it or Detach hands it out.
    if (m_hOldBitmap) m_hMemDC->Select(m_hOldBitmap);
    m_hMemDC.reset();
  }
  m_hOldBitmap = nullptr;
}

void CDibSection::Exit() {
  DeleteCompatibleDC();
  if (m_hBitmap) plat::DeleteSection(m_hBitmap);
  m_hBitmap = nullptr;
  m_ds = plat::SectionDesc{};
}

plat::HSection CDibSection::Detach() {
  DeleteCompatibleDC();
  plat::HSection h = m_hBitmap;
  m_hBitmap = nullptr;
  m_ds = plat::SectionDesc{};
  return h;
}
