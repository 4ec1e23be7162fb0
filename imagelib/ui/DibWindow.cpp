// CDib on windows, the screen, the clipboard and the program's resources.
#include <cstring>
#include <memory>
#include <vector>

#include "imagelib/core/BitmapInfo.h"
#include "imagelib/core/Dib.h"
#include "platform/Clipboard.h"
#include "platform/DrawContext.h"
#include "platform/Resource.h"
#include "platform/SectionStore.h"

namespace {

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

CDib::CDib(plat::HWnd wnd, int x, int y, int w, int h) { LoadWindow(wnd, x, y, w, h); }
CDib::CDib(const char* module, int id) { LoadResource(module, id); }
CDib::CDib(plat::HWnd wnd) { LoadClipboard(wnd); }

int CDib::BitBlt(plat::HWnd dst, int x, int y, int w, int h, int xs, int ys, uint32_t rop) {
  std::unique_ptr<plat::DrawContext> wnd = plat::DrawContext::ForWindow(dst);
  return wnd ? BitBlt(wnd.get(), x, y, w, h, xs, ys, rop) : 0;
}

int CDib::BitBlt(int x, int y, int w, int h, plat::HWnd src, int xs, int ys, uint32_t rop) {
  std::unique_ptr<plat::DrawContext> wnd = plat::DrawContext::ForWindow(src);
  return wnd ? BitBlt(x, y, w, h, wnd.get(), xs, ys, rop) : 0;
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
  std::unique_ptr<plat::DrawContext> src = plat::DrawContext::ForWindow(wnd);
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
