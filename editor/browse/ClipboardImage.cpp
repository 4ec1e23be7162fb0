#include "editor/browse/ClipboardImage.h"

#include <cstring>

#include "editor/browse/ImageCompose.h"
#include "imagelib/core/BitmapInfo.h"
#include "platform/PackedDib.h"
#include "platform/SectionStore.h"

std::vector<uint8_t> PackImage(const CDib& image) {
  if (!image.Adr()) return {};
  CBitmapInfo info;
  if (!info.Create(plat::HSection(image), image.m_DpiX, image.m_DpiY)) return {};
  const size_t pixels = size_t(image.BPL()) * size_t(image.Lines());
  static_cast<plat::BmpInfo*>(info)->header.sizeImage = uint32_t(pixels);
  std::vector<uint8_t> block(info.BlockSize() + pixels);
  std::memcpy(block.data(), static_cast<plat::BmpInfo*>(info), info.BlockSize());
  std::memcpy(block.data() + info.BlockSize(), image.Adr(), pixels);
  return block;
}

std::unique_ptr<CDib> UnpackImage(const std::vector<uint8_t>& packed) {
  plat::PackedDib p;
  if (packed.empty() || !plat::ParsePackedDib(packed.data(), packed.size(), &p)) return nullptr;
  plat::HSection section = plat::SectionFromPacked(p);
  if (!section) return nullptr;
  auto image = std::make_unique<CDib>();
  if (!image->Init(section)) {
    plat::DeleteSection(section);
    return nullptr;
  }
  return image;
}

int CopyImageToClipboard(IClipboard& clipboard, const CDib& image) {
  const std::vector<uint8_t> packed = PackImage(image);
  return !packed.empty() && clipboard.SetDib(packed) ? 1 : 0;
}

int CopyImagePartToClipboard(IClipboard& clipboard, CDib& image, plat::Rect rect) {
  const plat::Rect whole{0, 0, image.Width(), image.Lines()};
  if (!plat::IntersectRects(rect, rect, whole)) return 0;
  std::unique_ptr<CDib> part = CopyImageRect(image, &rect);
  return part ? CopyImageToClipboard(clipboard, *part) : 0;
}

std::unique_ptr<CDib> LoadClipboardImage(IClipboard& clipboard) {
  std::unique_ptr<CDib> clip = UnpackImage(clipboard.GetDib());
  if (!clip) return nullptr;
  if (clip->Bits() < 24 && !clip->Convert(24)) return nullptr;
  if (clip->Bits() != 24 && clip->Bits() != 32) return nullptr;
  return clip;
}
