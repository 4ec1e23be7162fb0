/*
 * Asks the section for its size and has GetSectionBits write its pixels straight into the buffer
 * of a 32-bit QImage; a step that fails yields a null image.
 */
#include "imagelib/ui/SectionImage.h"

#include <cstring>
#include <vector>

#include "platform/SectionStore.h"

QImage SectionToImage(plat::HSection section) {
  plat::SectionDesc desc;
  if (!plat::QuerySection(section, &desc)) return {};
  const int w = desc.bmih.width;
  const int h = desc.bmih.height < 0 ? -desc.bmih.height : desc.bmih.height;
  if (w <= 0 || h <= 0) return {};
  QImage img(w, h, QImage::Format_RGB32);
  if (img.isNull()) return {};
  // Zeroed, so header fields not set below stay 0; three 32-bit words follow the header.
  std::vector<uint8_t> header(sizeof(plat::BmpInfoHeader) + 3 * sizeof(uint32_t), 0);
  auto* info = reinterpret_cast<plat::BmpInfo*>(header.data());
  info->header.size = sizeof(plat::BmpInfoHeader);
  info->header.width = w;
  info->header.height = -h;  // top-down rows, as QImage has them
  info->header.planes = 1;
  info->header.bitCount = 32;
  // For 480 rows anything but 480 counts as failure.
  if (plat::GetSectionBits(section, 0, h, img.bits(), size_t(img.sizeInBytes()), info) != h) return {};
  return img;
}
