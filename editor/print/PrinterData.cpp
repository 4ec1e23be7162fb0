/*
 * Turns the printer records into little-endian byte blocks and back. Each Bytes has a matching
 * FromBytes that must read the same fields at the same offsets, so the two change together. The
 * readers check sizes before they touch a field, and a refused block leaves the record as it was.
 */
#include "editor/print/PrinterData.h"

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// The caller must have checked that the bytes exist.
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) { return Get16(b, at) | uint32_t(Get16(b, at + 2)) << 16; }

// The NUL-ended text at offset, or false when it runs past the end.
bool TextAt(const std::vector<uint8_t>& b, size_t offset, std::string* out) {
  // Offsets below 8 would point into the header.
  if (offset < 8 || offset >= b.size()) return false;
  size_t end = offset;
  while (end < b.size() && b[end]) ++end;
  if (end == b.size()) return false;
  out->assign(b.begin() + long(offset), b.begin() + long(end));
  return true;
}

}  // namespace

std::vector<uint8_t> PrintDlgRecord::Bytes() const {
  std::vector<uint8_t> b;
  Put32(b, kSize);
  Put32(b, Flags);
  for (uint16_t v : {nFromPage, nToPage, nMinPage, nMaxPage, nCopies}) Put16(b, v);
  // Two reserved bytes bring the block to its 20 bytes.
  Put16(b, 0);
  return b;
}

bool PrintDlgRecord::FromBytes(const std::vector<uint8_t>& b) {
  if (b.size() != kSize || Get32(b, 0) != kSize) return false;
  Flags = Get32(b, 4);
  nFromPage = Get16(b, 8);
  nToPage = Get16(b, 10);
  nMinPage = Get16(b, 12);
  nMaxPage = Get16(b, 14);
  nCopies = Get16(b, 16);
  return true;
}

// Offsets count from the start of the block. Driver "PDF" and a one-letter Device give 8, 8 + 3 +
// 1 = 12 and 12 + 1 + 1 = 14.
std::vector<uint8_t> DevNamesRecord::Bytes() const {
  std::vector<uint8_t> b;
  const size_t device = 8 + Driver.size() + 1, output = device + Device.size() + 1;
  Put16(b, 8);
  Put16(b, uint32_t(device));
  Put16(b, uint32_t(output));
  Put16(b, Default);
  for (const std::string* s : {&Driver, &Device, &Output}) {
    b.insert(b.end(), s->begin(), s->end());
    b.push_back(0);
  }
  return b;
}

bool DevNamesRecord::FromBytes(const std::vector<uint8_t>& b) {
  // 11 bytes are the header and three empty texts with their NULs; the upper limit is what 16-bit
  // offsets can reach.
  if (b.size() < 11 || b.size() > 0xFFFF) return false;
  // Parsed into a temporary, so a bad third text does not leave the first two changed.
  DevNamesRecord r;
  if (!TextAt(b, Get16(b, 0), &r.Driver) || !TextAt(b, Get16(b, 2), &r.Device) ||
      !TextAt(b, Get16(b, 4), &r.Output))
    return false;
  r.Default = Get16(b, 6);
  *this = std::move(r);
  return true;
}

// The fixed part is four 16-bit, three 32-bit and four 16-bit values: 8 + 12 + 8 = 28 bytes.
std::vector<uint8_t> DevModeRecord::Bytes() const {
  std::vector<uint8_t> b;
  Put16(b, kVersion);
  Put16(b, kFixedSize);
  Put16(b, uint32_t(Extra.size()));
  Put16(b, uint16_t(Orientation));
  Put32(b, uint32_t(PageSizeId));
  Put32(b, uint32_t(PaperWidth));
  Put32(b, uint32_t(PaperLength));
  for (int16_t v : {Resolution, Color, Duplex, Copies}) Put16(b, uint16_t(v));
  b.insert(b.end(), Extra.begin(), Extra.end());
  return b;
}

bool DevModeRecord::FromBytes(const std::vector<uint8_t>& b) {
  // The length test comes first because the reads after it rely on it.
  if (b.size() < kFixedSize || Get16(b, 0) != kVersion || Get16(b, 2) != kFixedSize ||
      b.size() != kFixedSize + Get16(b, 4))
    return false;
  Orientation = int16_t(Get16(b, 6));
  PageSizeId = int32_t(Get32(b, 8));
  PaperWidth = int32_t(Get32(b, 12));
  PaperLength = int32_t(Get32(b, 16));
  Resolution = int16_t(Get16(b, 20));
  Color = int16_t(Get16(b, 22));
  Duplex = int16_t(Get16(b, 24));
  Copies = int16_t(Get16(b, 26));
  Extra.assign(b.begin() + kFixedSize, b.end());
  return true;
}
