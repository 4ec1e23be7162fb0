// Pixel conversion between packed bitmaps and sections, with run-length
// expansion and compression.
//
// Damaged run-length data: a run or an absolute block that would pass the end
// of its row, a pixel above the last row, or a delta that leaves the picture
// fails the whole conversion (0). A stream that simply ends before its
// end-of-bitmap code keeps what was decoded; the rows counted as set are those
// below the position where it ended (so a caller that needs every row sees a
// short count). An end-of-bitmap code early leaves the remaining pixels as
// they were and counts every row. Pixels skipped by end-of-line and delta
// codes are left as they were too.
#include <cstring>
#include <new>
#include <vector>

#include "platform/PixelCodec.h"
#include "platform/SectionData.h"
#include "platform/SectionStore.h"

namespace plat {

namespace {

bool ValidDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Largest header a packed bitmap handed to us may have.
constexpr uint32_t kMaxHeader = 124;

// Masks of a bit-field header: behind a 40-byte header, else inside it.
void HeaderMasks(const BmpInfo* info, uint32_t out[3]) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(info) + 40;
  std::memcpy(out, p, 12);
}

px::Codec SectionCodec(const Section* s) {
  const int bits = s->header.bitCount;
  return px::Codec(bits, s->masks, s->colors.empty() ? nullptr : s->colors.data(), int(s->colors.size()));
}

// Stored row of a section for a row counted from the bottom of the picture.
uint8_t* SectionRow(Section* s, int fromBottom) {
  const int stored = s->header.height < 0 ? s->rows - 1 - fromBottom : fromBottom;
  return s->bits + size_t(stored) * size_t(s->rowBytes);
}

// Format of a packed bitmap (source or target); false when unsupported.
bool InfoCodec(const BmpInfo* info, bool forRle, px::Codec* out) {
  const BmpInfoHeader& h = info->header;
  const int bits = h.bitCount;
  if (!ValidDepth(bits)) return false;
  uint32_t masks[3] = {0, 0, 0};
  switch (h.compression) {
    case kCompNone: break;
    case kCompBitFields:
      if (bits != 16 && bits != 32) return false;
      HeaderMasks(info, masks);
      if (!masks[0] && !masks[1] && !masks[2]) return false;
      break;
    case kCompRle8:
      if (bits != 8 || !forRle) return false;
      break;
    case kCompRle4:
      if (bits != 4 || !forRle) return false;
      break;
    default: return false;
  }
  const RgbQuad* table = nullptr;
  int n = 0;
  if (bits <= 8) {
    table = reinterpret_cast<const RgbQuad*>(reinterpret_cast<const uint8_t*>(info) + h.size);
    n = h.clrUsed ? int(h.clrUsed) : (1 << bits);
    if (n > (1 << bits)) n = 1 << bits;
  }
  *out = px::Codec(bits, masks, table, n);
  return true;
}

// Widths whose row size fits an int at any depth.
constexpr int32_t kMaxWidth = (INT32_MAX - 31) / 32;

bool HeaderSane(const BmpInfoHeader& h) {
  return h.size >= 40 && h.size <= kMaxHeader && h.width > 0 && h.width <= kMaxWidth && h.height != 0 &&
         h.height != INT32_MIN;
}

// Writes the pixels of one decoded run-length row that were set.
struct RleRowSink {
  Section* s;
  const px::Codec& src;
  const px::Codec& dst;
  px::Converter conv;
  int bandLo, bandHi;
  std::vector<uint32_t> idx, out;
  std::vector<uint8_t> set;
  bool dirty = false;

  RleRowSink(Section* sec, const px::Codec& sc, const px::Codec& dc, int lo, int hi)
      : s(sec), src(sc), dst(dc), conv(sc, dc), bandLo(lo), bandHi(hi) {
    const int w = s->header.width;
    idx.assign(size_t(w), 0);
    out.assign(size_t(w), 0);
    set.assign(size_t(w), 0);
  }

  void Flush(int y) {
    if (!dirty) return;
    dirty = false;
    const int w = int(set.size());
    if (y >= bandLo && y < bandHi && y < s->rows) {
      uint8_t* row = SectionRow(s, y);
      int x = 0;
      while (x < w) {
        if (!set[size_t(x)]) {
          ++x;
          continue;
        }
        int e = x;
        while (e < w && set[size_t(e)]) ++e;
        conv.Run(idx.data() + x, e - x, out.data() + x);
        dst.Write(row, x, e - x, out.data() + x);
        x = e;
      }
    }
    std::fill(set.begin(), set.end(), uint8_t(0));
  }
  void Pixel(int x, uint32_t v) {
    idx[size_t(x)] = v;
    set[size_t(x)] = 1;
    dirty = true;
  }
};

// Expands RLE8 or RLE4 data (bottom-up, of the section's width) into the
// section.
int ExpandRle(Section* s, int startScan, int scans, const uint8_t* d, size_t n, const BmpInfo* info,
              const px::Codec& src) {
  const BmpInfoHeader& h = info->header;
  if (h.height < 0 || h.width != s->header.width) return 0;  // run-length data is bottom-up only
  const bool rle4 = h.compression == kCompRle4;
  const int w = h.width;
  const int rows = h.height;
  const px::Codec dst = SectionCodec(s);
  RleRowSink sink(s, src, dst, startScan, startScan + scans);

  int x = 0, y = 0;
  size_t i = 0;
  bool eob = false;
  while (i + 2 <= n) {
    const uint8_t a = d[i], b = d[i + 1];
    i += 2;
    if (a) {  // a pixels of one value (RLE4: two alternating values)
      if (y >= rows || x + a > w) return 0;
      for (int k = 0; k < a; ++k) sink.Pixel(x + k, rle4 ? ((k & 1) ? (b & 0xF) : (b >> 4)) : b);
      x += a;
    } else if (b == 0) {  // end of line
      sink.Flush(y);
      ++y;
      x = 0;
    } else if (b == 1) {  // end of bitmap
      eob = true;
      break;
    } else if (b == 2) {  // delta
      if (i + 2 > n) break;
      const int dx = d[i], dy = d[i + 1];
      i += 2;
      if (dy) sink.Flush(y);
      x += dx;
      y += dy;
      if (x > w || y > rows) return 0;
    } else {  // absolute block of b pixels, padded to a 16-bit boundary
      const size_t bytes = rle4 ? (size_t(b) + 1) / 2 : size_t(b);
      if (y >= rows || x + b > w) return 0;
      if (i + bytes > n) break;
      for (int k = 0; k < b; ++k) {
        const uint8_t v = rle4 ? ((k & 1) ? (d[i + size_t(k) / 2] & 0xF) : (d[i + size_t(k) / 2] >> 4))
                               : d[i + size_t(k)];
        sink.Pixel(x + k, v);
      }
      x += b;
      i += bytes + (bytes & 1);
    }
  }
  sink.Flush(y);
  int done = eob ? rows : (x >= w ? y + 1 : y);
  if (done > rows) done = rows;
  if (done > s->rows) done = s->rows;
  int set = done - startScan;
  if (set > scans) set = scans;
  return set > 0 ? set : 0;
}

// Run-length compression of one row of indices.
void CompressRow(const uint32_t* v, int w, bool rle4, std::vector<uint8_t>& out) {
  auto runAt = [&](int i, int limit) {
    int r = 1;
    while (i + r < w && r < limit && v[i + r] == v[i]) ++r;
    return r;
  };
  auto emitRun = [&](int count, uint32_t value) {
    out.push_back(uint8_t(count));
    out.push_back(uint8_t(rle4 ? ((value << 4) | value) : value));
  };
  int i = 0;
  while (i < w) {
    const int r = runAt(i, 255);
    if (r >= 3) {
      emitRun(r, v[i]);
      i += r;
      continue;
    }
    int j = i;
    while (j < w && j - i < 255 && runAt(j, 3) < 3) ++j;
    if (j - i < 3) {
      while (i < j) {
        const int k = runAt(i, j - i);
        emitRun(k, v[i]);
        i += k;
      }
      continue;
    }
    const int len = j - i;
    out.push_back(0);
    out.push_back(uint8_t(len));
    size_t bytes = 0;
    if (rle4) {
      for (int k = 0; k < len; k += 2, ++bytes)
        out.push_back(uint8_t((v[i + k] << 4) | (k + 1 < len ? v[i + k + 1] : 0)));
    } else {
      for (int k = 0; k < len; ++k, ++bytes) out.push_back(uint8_t(v[i + k]));
    }
    if (bytes & 1) out.push_back(0);
    i = j;
  }
}

}  // namespace

int SetSectionBits(HSection h, int startScan, int scans, const void* bits, size_t srcSize,
                   const BmpInfo* srcInfo) {
  if (!bits || !srcInfo || startScan < 0 || scans <= 0) return 0;
  const SectionPin pin(h);
  if (!pin) return 0;
  const BmpInfoHeader& hd = srcInfo->header;
  if (!HeaderSane(hd)) return 0;
  px::Codec src;
  if (!InfoCodec(srcInfo, true, &src)) return 0;
  try {
    const uint8_t* data = static_cast<const uint8_t*>(bits);
    if (hd.compression == kCompRle8 || hd.compression == kCompRle4)
      return ExpandRle(pin.get(), startScan, scans, data, srcSize, srcInfo, src);

    const px::Codec dst = SectionCodec(pin.get());
    const px::Converter conv(src, dst);
    const int srcRows = hd.height < 0 ? -hd.height : hd.height;
    const size_t srcRowBytes = size_t(RowBytes(hd.width, hd.bitCount));
    const int w = hd.width < pin->header.width ? hd.width : pin->header.width;
    std::vector<uint32_t> buf(static_cast<size_t>(w)), out(static_cast<size_t>(w));
    int set = 0;
    for (int i = 0; i < scans; ++i) {
      const int r = startScan + i;
      if (r >= pin->rows || r >= srcRows) break;
      const size_t srcIndex = size_t(hd.height < 0 ? scans - 1 - i : i);
      if ((srcIndex + 1) * srcRowBytes > srcSize) {
        if (hd.height < 0) continue;  // top-down: a later row in memory may still fit
        break;
      }
      const uint8_t* srow = data + srcIndex * srcRowBytes;
      uint8_t* drow = SectionRow(pin.get(), r);
      if (conv.Same() && dst.Bits() >= 8) {
        std::memcpy(drow, srow, size_t(w) * size_t(dst.Bits() / 8));
      } else {
        src.Read(srow, 0, w, buf.data());
        conv.Run(buf.data(), w, out.data());
        dst.Write(drow, 0, w, out.data());
      }
      ++set;
    }
    return set;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int GetSectionBits(HSection h, int startScan, int scans, void* bits, size_t bitsSize, BmpInfo* info) {
  if (!info || startScan < 0 || scans <= 0) return 0;
  const SectionPin pin(h);
  if (!pin) return 0;
  BmpInfoHeader& hd = info->header;
  if (!HeaderSane(hd) || hd.width != pin->header.width) return 0;
  if ((hd.height < 0 ? -int64_t(hd.height) : int64_t(hd.height)) != pin->rows) return 0;
  const int tbits = hd.bitCount;
  if (!ValidDepth(tbits)) return 0;
  const bool rle = hd.compression == kCompRle8 || hd.compression == kCompRle4;
  if (rle && (startScan != 0 || scans != pin->rows || hd.height < 0)) return 0;
  if (startScan >= pin->rows) return 0;
  if (scans > pin->rows - startScan) scans = pin->rows - startScan;

  try {
    const px::Codec src = SectionCodec(pin.get());
    // Target table: the section's own at the same depth, else a standard one.
    if (tbits <= 8) {
      RgbQuad* table = reinterpret_cast<RgbQuad*>(reinterpret_cast<uint8_t*>(info) + hd.size);
      if (tbits == pin->header.bitCount) {
        std::memcpy(table, pin->colors.data(), pin->colors.size() * sizeof(RgbQuad));
      } else {
        const std::vector<RgbQuad> standard = px::StandardTable(tbits);
        std::memcpy(table, standard.data(), standard.size() * sizeof(RgbQuad));
      }
    }
    px::Codec dst;
    if (!InfoCodec(info, true, &dst)) return 0;
    const px::Converter conv(src, dst);
    const int w = hd.width;
    std::vector<uint32_t> buf(static_cast<size_t>(w)), out(static_cast<size_t>(w));

    if (rle) {
      std::vector<uint8_t> packed;
      packed.reserve(size_t(pin->rows) * (size_t(w) / 2 + 4));
      for (int r = 0; r < pin->rows; ++r) {
        src.Read(SectionRow(pin.get(), r), 0, w, buf.data());
        conv.Run(buf.data(), w, out.data());
        CompressRow(out.data(), w, hd.compression == kCompRle4, packed);
        packed.push_back(0);
        packed.push_back(r + 1 < pin->rows ? 0 : 1);  // end of line; end of bitmap after the last
      }
      if (packed.size() > UINT32_MAX) return 0;
      hd.sizeImage = uint32_t(packed.size());
      if (bits) {
        if (bitsSize < packed.size()) return 0;
        std::memcpy(bits, packed.data(), packed.size());
      }
      return scans;
    }

    const size_t rowBytes = size_t(RowBytes(w, tbits));
    hd.sizeImage = uint32_t(rowBytes * size_t(pin->rows));
    if (!bits) return scans;
    if (bitsSize < rowBytes * size_t(scans)) return 0;
    uint8_t* base = static_cast<uint8_t*>(bits);
    for (int i = 0; i < scans; ++i) {
      const int r = startScan + i;
      uint8_t* orow = base + size_t(hd.height < 0 ? scans - 1 - i : i) * rowBytes;
      const uint8_t* srow = SectionRow(pin.get(), r);
      std::memset(orow, 0, rowBytes);
      if (conv.Same() && tbits >= 8) {
        std::memcpy(orow, srow, size_t(w) * size_t(tbits / 8));
      } else {
        src.Read(srow, 0, w, buf.data());
        conv.Run(buf.data(), w, out.data());
        dst.Write(orow, 0, w, out.data());
      }
    }
    return scans;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

ColorRef SectionPixel(HSection h, int x, int y) {
  const SectionPin pin(h);
  if (!pin || x < 0 || y < 0 || x >= pin->header.width || y >= pin->rows) return 0xFFFFFFFFu;
  const px::Codec c = SectionCodec(pin.get());
  return c.ToColor(c.Get(SectionRow(pin.get(), pin->rows - 1 - y), x));
}

}  // namespace plat
