#pragma once
// Builders of packed bitmaps and sections for the platform tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/BitmapTypes.h"
#include "platform/SectionStore.h"

namespace packtest {

// A header block: 40-byte header, then the colour table (8 bits or fewer) or
// the three masks (bit fields).
inline std::vector<uint8_t> Header(int w, int h, int bits, uint32_t comp = plat::kCompNone,
                                   std::vector<uint32_t> masks = {}, std::vector<plat::RgbQuad> table = {}) {
  plat::BmpInfoHeader hd{};
  hd.size = 40;
  hd.width = w;
  hd.height = h;
  hd.planes = 1;
  hd.bitCount = uint16_t(bits);
  hd.compression = comp;
  if (bits <= 8) {
    if (table.empty()) table.resize(size_t(1) << bits, plat::RgbQuad{0, 0, 0, 0});
    table.resize(size_t(1) << bits, plat::RgbQuad{0, 0, 0, 0});
    hd.clrUsed = uint32_t(table.size());
  }
  std::vector<uint8_t> out(40);
  std::memcpy(out.data(), &hd, 40);
  for (const auto& q : table) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&q);
    out.insert(out.end(), p, p + 4);
  }
  for (uint32_t m : masks) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&m);
    out.insert(out.end(), p, p + 4);
  }
  return out;
}

inline const plat::BmpInfo* Info(const std::vector<uint8_t>& block) {
  return reinterpret_cast<const plat::BmpInfo*>(block.data());
}
inline plat::BmpInfo* Info(std::vector<uint8_t>& block) { return reinterpret_cast<plat::BmpInfo*>(block.data()); }

// A grey table: entry i = (i, i, i) scaled to the depth (8 bits: identity).
inline std::vector<plat::RgbQuad> Greys(int bits) {
  const int n = 1 << bits;
  std::vector<plat::RgbQuad> t;
  for (int i = 0; i < n; ++i) {
    const uint8_t v = uint8_t(n == 1 ? 0 : i * 255 / (n - 1));
    t.push_back(plat::RgbQuad{v, v, v, 0});
  }
  return t;
}

// A section made from a header block (compression none or bit fields).
struct Section {
  explicit Section(const std::vector<uint8_t>& block) : h(plat::CreateSection(Info(block))) {
    plat::QuerySection(h, &d);
  }
  ~Section() { plat::DeleteSection(h); }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;
  // Stored row r (0 = first in memory).
  uint8_t* Row(int r) const { return d.bm.bits + size_t(r) * size_t(d.bm.widthBytes); }
  plat::HSection h;
  plat::SectionDesc d{};
};

}  // namespace packtest
