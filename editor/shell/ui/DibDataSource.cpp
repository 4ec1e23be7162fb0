/*
 * Packs an image into one block of header, colour table and pixels, and wraps that as mime data; a
 * failure at any step gives an empty vector, then a null pointer.
 */
#include "editor/shell/ui/DibDataSource.h"

#include <cstring>
#include <new>

#include "imagelib/core/BitmapInfo.h"
#include "platform/Clipboard.h"

std::vector<uint8_t> PackDib(const CDib& image) {
  if (!image.Adr() || image.Width() <= 0) return {};
  CBitmapInfo info(static_cast<plat::HSection>(image));
  const plat::BmpInfo* header = info;
  if (!header) return {};
  // At 8 bits the table takes 4 << 8 = 1024 bytes, so the pixels start at 1064; at 24 bits they
  // start at 40.
  const size_t n = 40 + (image.Bits() <= 8 ? size_t(4) << image.Bits() : 0);
  const size_t pixels = size_t(image.BPL()) * size_t(image.Lines());
  if (info.BlockSize() < n) return {};
  std::vector<uint8_t> out;
  try {
    out.resize(n + pixels);
  } catch (const std::bad_alloc&) {
    return {};
  }
  std::memcpy(out.data(), header, n);
  plat::BmpInfoHeader h;
  std::memcpy(&h, out.data(), 40);
  h.sizeImage = uint32_t(pixels);
  std::memcpy(out.data(), &h, 40);
  std::memcpy(out.data() + n, image.Adr(), pixels);
  return out;
}

std::unique_ptr<QMimeData> CreateDibDataSource(const CDib& image) {
  const std::vector<uint8_t> packed = PackDib(image);
  if (packed.empty()) return nullptr;
  return std::unique_ptr<QMimeData>(plat::DibMimeData(packed.data(), packed.size()));
}
