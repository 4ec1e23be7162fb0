/*
 * Checks how pixels travel between packed bitmaps and sections through SetSectionBits and
 * GetSectionBits. Raw pixel values are planted and read back by small helpers that work on stored
 * bytes, so the expected numbers do not depend on the converter. The first tests cover depth
 * conversion, colour tables, row order and short data. The middle ones expand run-length streams,
 * both valid and damaged, into a section prefilled with a marker. The last ones compress a
 * section, expand the result again, and have ImageMagick decode the same data as a BMP file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/SectionData.h"
#include "platform/SectionStore.h"
#include "tests/platform/PackedTestUtil.h"
#include "tests/support/TestEnv.h"

using packtest::Header;
using packtest::Info;
using plat::RgbQuad;

namespace {

// Reads the stored value of pixel x without going through a table. Below 8 bits the leftmost pixel
// sits in the highest bits: at 4 bits x 0 is the high nibble and x 1 the low one. The 16- and
// 24-bit values are put together low byte first. A depth not listed is read as 32 bits.
uint32_t RawAt(const uint8_t* row, int bits, int x) {
  switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (uint32_t(row[3 * x + 2]) << 16);
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

// The inverse of RawAt. At 1 and 4 bits it clears only the pixel's own bits before setting them,
// so the neighbours in the same byte survive.
void PutRaw(uint8_t* row, int bits, int x, uint32_t v) {
  switch (bits) {
    case 1: row[x / 8] = uint8_t((row[x / 8] & ~(1 << (7 - x % 8))) | ((v & 1) << (7 - x % 8))); break;
    case 4: row[x / 2] = uint8_t((row[x / 2] & ~(15 << (x % 2 ? 0 : 4))) | ((v & 15) << (x % 2 ? 0 : 4))); break;
    case 8: row[x] = uint8_t(v); break;
    case 16: row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8); break;
    case 24: row[3 * x] = uint8_t(v), row[3 * x + 1] = uint8_t(v >> 8), row[3 * x + 2] = uint8_t(v >> 16); break;
    default: std::memcpy(row + 4 * x, &v, 4);
  }
}

// A case without masks uses the default layout of its depth, which for 16 bits is 5-5-5.
uint32_t Comp(const std::vector<uint32_t>& masks) { return masks.empty() ? plat::kCompNone : plat::kCompBitFields; }

// Takes red, green, blue but fills RgbQuad in its own order, blue first: {10, 20, 30} becomes
// RgbQuad{30, 20, 10, 0}.
std::vector<RgbQuad> Table(std::initializer_list<std::array<int, 3>> rgb) {
  std::vector<RgbQuad> t;
  for (const auto& c : rgb) t.push_back(RgbQuad{uint8_t(c[2]), uint8_t(c[1]), uint8_t(c[0]), 0});
  return t;
}

// Masks are listed red, green, blue. In kRgbx red is the low byte, so 0x000880FF means red 255,
// green 128, blue 8.
const std::vector<uint32_t> k565 = {0xF800, 0x07E0, 0x001F};
const std::vector<uint32_t> kRgbx = {0x000000FF, 0x0000FF00, 0x00FF0000};
const std::vector<uint32_t> k101010 = {0x3FF00000, 0x000FFC00, 0x000003FF};

// Bit flags: kBoth is kSet | kGet, and the test loop checks each bit by itself.
enum Dir { kSet = 1, kGet = 2, kBoth = 3 };

// One planted pixel and the raw value it must turn into. The fields are filled by position in the
// case list, so their order matters. Empty mask or table vectors leave Header's defaults, and the
// get direction does not use dtable.
struct Case {
  const char* name;
  int dir;
  int sbits;
  std::vector<uint32_t> smasks;
  std::vector<RgbQuad> stable;
  uint32_t sraw;
  int dbits;
  std::vector<uint32_t> dmasks;
  std::vector<RgbQuad> dtable;  // the target section's table (SetSectionBits)
  uint32_t expect;
};

}  // namespace

// One pixel converted both ways: into a section (SetSectionBits) and out of
// one (GetSectionBits). Get into another indexed depth uses the standard
// table; Set uses the target section's own table.
TEST(SectionConvert, DepthTable) {
  // Serves as a source table; entry 9 is pure red. Its nearest grey is the v with the least (255 -
  // v)^2 + 2v^2, which is 85, the index expected from the 8-bit grey table. A brightness-weighted
  // match would choose another entry.
  const auto vga = Table({{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128},
                          {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},
                          {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}});
  // Black except at 77, so a lookup at a wrong index gives black instead of (10, 20, 30).
  std::vector<RgbQuad> t8(256, RgbQuad{0, 0, 0, 0});
  t8[77] = RgbQuad{30, 20, 10, 0};
  // Narrowing drops low bits and widening repeats the high ones. For 0xFF8008 to 5-5-5: 255 >> 3 =
  // 31, 128 >> 3 = 16, 8 >> 3 = 1, together 0x7E01. Back again, green 16 becomes 16 << 3 | 16 >> 2
  // = 132, or 0x84. Going on to 5-6-5, 132 >> 2 = 33, hence 0xFC21 and not 0xFC01. In the 8-bit
  // standard table pure red is 5 * 36 = 180 and pure green 5 * 6 = 30.
  const std::vector<Case> cases = {
      {"24 to 555", kBoth, 24, {}, {}, 0xFF8008, 16, {}, {}, 0x7E01},
      {"24 to 565", kBoth, 24, {}, {}, 0xFF8008, 16, k565, {}, 0xFC01},
      {"555 to 24 (bits repeated)", kBoth, 16, {}, {}, 0x7E01, 24, {}, {}, 0xFF8408},
      {"565 to 24", kBoth, 16, k565, {}, 0xFC01, 24, {}, {}, 0xFF8208},
      {"565 to 555", kBoth, 16, k565, {}, 0xFC01, 16, {}, {}, 0x7E01},
      {"555 to 565", kBoth, 16, {}, {}, 0x7E01, 16, k565, {}, 0xFC21},
      {"32 RGBX fields to 24", kBoth, 32, kRgbx, {}, 0x000880FF, 24, {}, {}, 0xFF8008},
      {"32 10-10-10 fields to 24", kBoth, 32, k101010, {}, 0x3FF80020, 24, {}, {}, 0xFF8008},
      {"32 to 24 drops the fourth byte", kBoth, 32, {}, {}, 0x12FF8008, 24, {}, {}, 0xFF8008},
      {"24 to 32", kBoth, 24, {}, {}, 0xFF8008, 32, {}, {}, 0x00FF8008},
      {"24 to 32 RGBX fields", kBoth, 24, {}, {}, 0xFF8008, 32, kRgbx, {}, 0x000880FF},
      {"8 to 24 through the table", kBoth, 8, {}, t8, 77, 24, {}, {}, 0x0A141E},
      {"1 to 24", kBoth, 1, {}, Table({{0, 0, 0}, {0, 255, 0}}), 1, 24, {}, {}, 0x00FF00},
      {"8 to 8 keeps the index", kBoth, 8, {}, packtest::Greys(8), 77, 8, {}, t8, 77},
      {"4 to 4 keeps the index", kBoth, 4, {}, vga, 9, 4, {}, packtest::Greys(4), 9},
      {"24 to 8 standard cube", kGet, 24, {}, {}, 0xFF0000, 8, {}, {}, 180},
      {"24 to 8 grey ramp", kGet, 24, {}, {}, 0x0C0C0C, 8, {}, {}, 217},
      {"24 to 8 section table", kSet, 24, {}, {}, 0xF00000, 8, {}, Table({{0, 0, 0}, {250, 0, 0}}), 1},
      {"24 to 4 VGA", kGet, 24, {}, {}, 0x800000, 4, {}, {}, 1},
      {"24 to 4 VGA silver", kGet, 24, {}, {}, 0xBEBEBE, 4, {}, {}, 7},
      {"24 to 1 light is white", kGet, 24, {}, {}, 0xC8C8C8, 1, {}, {}, 1},
      {"24 to 1 dark is black", kGet, 24, {}, {}, 0x323232, 1, {}, {}, 0},
      {"24 to 1 section table", kSet, 24, {}, {}, 0xC8C8C8, 1, {}, Table({{255, 255, 255}, {0, 0, 0}}), 0},
      {"4 to 8 standard", kGet, 4, {}, vga, 9, 8, {}, {}, 180},
      {"4 to 8 nearest grey", kSet, 4, {}, vga, 9, 8, {}, packtest::Greys(8), 85},
      {"8 to 4 nearest grey", kSet, 8, {}, Table({{100, 100, 100}}), 0, 4, {}, packtest::Greys(4), 6},
      {"565 to 8 standard", kGet, 16, k565, {}, 0x07E0, 8, {}, {}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Width 3 with the pixel in the middle: sub-byte neighbours stay put.
    if (c.dir & kSet) {
      // Header, table or masks, and pixels share one block. The offset is taken before the resize
      // and pointers only after it, since growing the vector may move it.
      auto src = Header(3, 1, c.sbits, Comp(c.smasks), c.smasks, c.stable);
      const size_t off = src.size();
      src.resize(off + size_t(plat::RowBytes(3, c.sbits)), 0);
      PutRaw(src.data() + off, c.sbits, 1, c.sraw);
      packtest::Section dst(Header(3, 1, c.dbits, Comp(c.dmasks), c.dmasks, c.dtable));
      ASSERT_NE(dst.h, nullptr);
      EXPECT_EQ(plat::SetSectionBits(dst.h, 0, 1, src.data() + off, src.size() - off, Info(src)), 1);
      EXPECT_EQ(RawAt(dst.Row(0), c.dbits, 1), c.expect) << "set";
    }
    if (c.dir & kGet) {
      packtest::Section src(Header(3, 1, c.sbits, Comp(c.smasks), c.smasks, c.stable));
      ASSERT_NE(src.h, nullptr);
      PutRaw(src.Row(0), c.sbits, 1, c.sraw);
      // No table is passed, so Header leaves zeros; the expected indexes come from the table
      // GetSectionBits picks itself, not from what the caller had there.
      auto info = Header(3, 1, c.dbits, Comp(c.dmasks), c.dmasks);
      // The 0xAA fill makes an unwritten pixel show: at 8 bits it would read 170, which no case
      // expects.
      std::vector<uint8_t> out(size_t(plat::RowBytes(3, c.dbits)), 0xAA);
      EXPECT_EQ(plat::GetSectionBits(src.h, 0, 1, out.data(), out.size(), Info(info)), 1);
      EXPECT_EQ(RawAt(out.data(), c.dbits, 1), c.expect) << "get";
      EXPECT_EQ(Info(info)->header.sizeImage, uint32_t(out.size()));
    }
  }
}

TEST(SectionConvert, SameDepthGetReturnsTheSectionTable) {
  std::vector<RgbQuad> t(16);
  for (int i = 0; i < 16; ++i) t[size_t(i)] = RgbQuad{uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0};
  packtest::Section s(Header(4, 2, 4, plat::kCompNone, {}, t));
  auto info = Header(4, 2, 4);
  // With null bits and no room the call still returns the row count and fills in the table behind
  // the header.
  EXPECT_EQ(plat::GetSectionBits(s.h, 0, 2, nullptr, 0, Info(info)), 2);
  EXPECT_EQ(std::memcmp(info.data() + 40, t.data(), 64), 0);
  // Asking for another indexed depth does not return the section's colours: at 1 bit the table
  // becomes black, then white.
  auto other = Header(4, 2, 1);
  EXPECT_EQ(plat::GetSectionBits(s.h, 0, 2, nullptr, 0, Info(other)), 2);
  const auto* bw = reinterpret_cast<const RgbQuad*>(other.data() + 40);
  EXPECT_EQ(bw[0].red, 0);
  EXPECT_EQ(bw[1].red, 255);
  // Wrong size or depth: refused.
  auto wide = Header(5, 2, 4);
  EXPECT_EQ(plat::GetSectionBits(s.h, 0, 2, nullptr, 0, Info(wide)), 0);
  // Header builds a well-formed 4-entry block here, so the refusal is due to the depth of 2 alone.
  auto bad = Header(4, 2, 2);
  EXPECT_EQ(plat::GetSectionBits(s.h, 0, 2, nullptr, 0, Info(bad)), 0);
}

// Row order: a top-down source lands with its first row at the top of a
// bottom-up section; SectionPixel reads picture coordinates.
TEST(SectionConvert, RowOrderAndPictureCoordinates) {
  for (int srcH : {3, -3}) {
    for (int dstH : {3, -3}) {
      SCOPED_TRACE(std::to_string(srcH) + " into " + std::to_string(dstH));
      auto src = Header(1, srcH, 24);
      const size_t off = src.size();
      // One 24-bit pixel takes 3 bytes, padded to 4, so three rows take 12.
      src.resize(off + 12, 0);
      // Memory rows 0, 1, 2 hold red 10, 20, 30.
      for (int r = 0; r < 3; ++r) src[off + size_t(r) * 4 + 2] = uint8_t(10 * (r + 1));
      packtest::Section dst(Header(1, dstH, 24));
      ASSERT_EQ(plat::SetSectionBits(dst.h, 0, 3, src.data() + off, 12, Info(src)), 3);
      // In a top-down source memory row 0 is the top, red 10; in a bottom-up one the last row is,
      // red 30. The bottom pixel is then 40 - topRed. dstH plays no part, as the section's own
      // order must not change the picture.
      const int topRed = srcH < 0 ? 10 : 30;
      EXPECT_EQ(plat::SectionPixel(dst.h, 0, 0), plat::Rgb(uint8_t(topRed), 0, 0));
      EXPECT_EQ(plat::SectionPixel(dst.h, 0, 2), plat::Rgb(uint8_t(40 - topRed), 0, 0));
      // Out again in the section's own order gives back the source order
      // when both orders agree.
      auto info = Header(1, srcH, 24);
      // The request uses srcH, so the bytes must match the source in all four pairings, even where
      // the section stores its rows the other way round. The comparison includes the padding
      // bytes, which are zero in the source.
      std::vector<uint8_t> out(12);
      ASSERT_EQ(plat::GetSectionBits(dst.h, 0, 3, out.data(), out.size(), Info(info)), 3);
      EXPECT_EQ(std::memcmp(out.data(), src.data() + off, 12), 0);
    }
  }
  packtest::Section s(Header(2, 2, 8));
  // Coordinates outside the picture and a null section give all ones instead of a colour.
  EXPECT_EQ(plat::SectionPixel(s.h, 2, 0), 0xFFFFFFFFu);
  EXPECT_EQ(plat::SectionPixel(s.h, 0, -1), 0xFFFFFFFFu);
  EXPECT_EQ(plat::SectionPixel(nullptr, 0, 0), 0xFFFFFFFFu);
}

TEST(SectionConvert, ShortUncompressedDataSetsOnlyWholeRows) {
  auto src = Header(4, 4, 24);
  // A row is 12 bytes, so 29 bytes hold two rows and 5 bytes of a third. The result is 2, and the
  // third row stays untouched rather than partly filled.
  std::vector<uint8_t> pixels(12 * 2 + 5, 0x40);  // two rows and a bit
  packtest::Section dst(Header(4, 4, 24));
  EXPECT_EQ(plat::SetSectionBits(dst.h, 0, 4, pixels.data(), pixels.size(), Info(src)), 2);
  EXPECT_EQ(dst.Row(1)[0], 0x40);
  EXPECT_EQ(dst.Row(2)[0], 0);
  auto jpeg = Header(4, 4, 24, plat::kCompJpeg);
  EXPECT_EQ(plat::SetSectionBits(dst.h, 0, 4, pixels.data(), pixels.size(), Info(jpeg)), 0);
}

namespace {

// An 8- or 4-bit section prefilled with 0xEE bytes; expands a stream into it.
struct RleTarget {
  // The 0xEE fill marks pixels the stream never reached: they read 0xEE at 8 bits and 0xE at 4.
  // The height must be positive, as it also sizes the fill.
  RleTarget(int w, int h, int bits) : bits(bits), sec(Header(w, h, bits)) {
    std::memset(sec.d.bm.bits, 0xEE, size_t(sec.d.bm.widthBytes) * size_t(h));
  }
  // Returns the row count from SetSectionBits. The table in this header is all zero, which does no
  // harm: source and section have the same depth, so indexes are stored as they are.
  int Expand(const std::vector<uint8_t>& stream) {
    auto info = Header(sec.d.bm.width, sec.d.bm.height, bits, bits == 8 ? plat::kCompRle8 : plat::kCompRle4);
    // An exact-size heap copy, so the sanitizer sees any read past the end.
    std::vector<uint8_t> exact(stream);
    // An empty vector may have a null data(), so another valid pointer stands in with size 0; the
    // case then tests empty data, not a null pointer.
    return plat::SetSectionBits(sec.h, 0, sec.d.bm.height, exact.empty() ? info.data() : exact.data(),
                                exact.size(), Info(info));
  }
  // The section is bottom-up, so stored row 0 is the bottom one, which is also where a run-length
  // stream begins.
  std::vector<uint32_t> Row(int fromBottom) {
    std::vector<uint32_t> r;
    for (int x = 0; x < sec.d.bm.width; ++x) r.push_back(RawAt(sec.Row(fromBottom), bits, x));
    return r;
  }
  int bits;
  packtest::Section sec;
};

using Row = std::vector<uint32_t>;

}  // namespace

TEST(SectionConvert, Rle8Expansion) {
  RleTarget t(6, 4, 8);
  ASSERT_EQ(t.Expand({3, 1, 0, 3, 2, 3, 4, 0,  // run, odd absolute block with its pad byte
                      0, 0,                    // end of line
                      0, 2, 2, 1,              // delta: skips row 1, on to x 2 of row 2
                      2, 5, 0, 0,              // run, end of line
                      0, 4, 6, 7, 8, 9,        // even absolute block: no pad
                      2, 10, 0, 1}),           // run, end of bitmap
            4);
  EXPECT_EQ(t.Row(0), (Row{1, 1, 1, 2, 3, 4}));
  // Expansion does not clear what a delta skips, yet the skipped row still counts in the 4
  // returned.
  EXPECT_EQ(t.Row(1), (Row{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(t.Row(2), (Row{0xEE, 0xEE, 5, 5, 0xEE, 0xEE}));
  EXPECT_EQ(t.Row(3), (Row{6, 7, 8, 9, 10, 10}));
}

// A run's byte holds two pixels used in turn, high nibble first, so 5 pixels of 0x12 give 1 2 1 2
// 1. An absolute block is padded to an even number of bytes, not pixels; with an odd count the
// last low nibble is ignored.
TEST(SectionConvert, Rle4Expansion) {
  RleTarget t(5, 3, 4);
  ASSERT_EQ(t.Expand({5, 0x12, 0, 0,                  // alternating run
                      0, 3, 0x34, 0x50, 2, 0x67, 0, 0,  // 3 pixels in 2 bytes: no pad
                      0, 5, 0xAB, 0xCD, 0xE0, 0,       // 5 pixels in 3 bytes + pad
                      0, 1}),
            3);
  EXPECT_EQ(t.Row(0), (Row{1, 2, 1, 2, 1}));
  EXPECT_EQ(t.Row(1), (Row{3, 4, 5, 6, 7}));
  EXPECT_EQ(t.Row(2), (Row{0xA, 0xB, 0xC, 0xD, 0xE}));
}

// A delta moves on from where the pixels got to, not from the row start.
TEST(SectionConvert, RleDeltaFromInsideARow) {
  // The run leaves x at 2; the delta adds 1 across and 1 up, so the next run starts at x 3 of row
  // 1. In the 4-bit stream 3 pixels plus a delta of 2 lead to x 5.
  RleTarget t8(6, 3, 8);
  ASSERT_EQ(t8.Expand({2, 1, 0, 2, 1, 1, 2, 5, 0, 1}), 3);
  EXPECT_EQ(t8.Row(0), (Row{1, 1, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(t8.Row(1), (Row{0xEE, 0xEE, 0xEE, 5, 5, 0xEE}));
  RleTarget t4(7, 2, 4);
  ASSERT_EQ(t4.Expand({3, 0x12, 0, 2, 2, 1, 2, 0x34, 0, 1}), 2);
  EXPECT_EQ(t4.Row(0), (Row{1, 2, 1, 0xE, 0xE, 0xE, 0xE}));
  EXPECT_EQ(t4.Row(1), (Row{0xE, 0xE, 0xE, 0xE, 0xE, 3, 4}));
}

TEST(SectionConvert, RleIntoAnotherDepthGoesThroughTheTable) {
  // Index 1 is red and 2 is blue, so the two one-pixel runs must come out as colours, looked up in
  // the stream's table.
  auto info = Header(2, 1, 8, plat::kCompRle8, {}, Table({{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}));
  const std::vector<uint8_t> stream = {1, 1, 1, 2, 0, 1};
  packtest::Section dst(Header(2, 1, 24));
  ASSERT_EQ(plat::SetSectionBits(dst.h, 0, 1, stream.data(), stream.size(), Info(info)), 1);
  EXPECT_EQ(plat::SectionPixel(dst.h, 0, 0), plat::Rgb(255, 0, 0));
  EXPECT_EQ(plat::SectionPixel(dst.h, 1, 0), plat::Rgb(0, 0, 255));
}

// Damaged streams: runs past a row or the picture fail; a stream that ends
// early keeps the rows below where it ended and reports only those.
TEST(SectionConvert, DamagedRleStreams) {
  struct D {
    const char* name;
    int bits;
    std::vector<uint8_t> stream;
    int expect;
  };
  // The target is 6 by 4. A run of 6 fits and one of 7 fails the whole call with 0, as does a
  // delta that leaves the picture without drawing. For a stream that just stops, a row counts once
  // it is filled to its right edge, even without an end-of-line; a partly filled row does not. An
  // end-of-bitmap code reports the full height, however early it comes.
  const std::vector<D> cases = {
      {"run past the row end", 8, {7, 1, 0, 1}, 0},
      {"absolute block past the row end", 8, {0, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 1}, 0},
      {"delta past the right edge", 8, {0, 2, 7, 0, 0, 1}, 0},
      {"delta past the top", 8, {0, 2, 0, 5, 0, 1}, 0},
      {"pixel above the last row", 8, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1}, 0},
      {"RLE4 run past the row end", 4, {7, 0x11, 0, 1}, 0},
      {"RLE4 absolute past the row end", 4, {0, 7, 0x12, 0x34, 0x56, 0x70, 0, 1}, 0},
      {"ends after two rows", 8, {6, 1, 0, 0, 6, 2, 0, 0, 3, 3}, 2},
      {"ends inside an absolute block", 8, {0, 5, 1, 2}, 0},
      {"ends inside a delta", 8, {6, 1, 0, 0, 0, 2, 1}, 1},
      {"odd last byte", 8, {6, 1, 0}, 1},
      {"empty", 8, {}, 0},
      {"every row, no end-of-bitmap", 8, {6, 1, 0, 0, 6, 1, 0, 0, 6, 1, 0, 0, 6, 1}, 4},
      {"early end-of-bitmap", 8, {6, 1, 0, 1}, 4},
  };
  for (const D& c : cases) {
    SCOPED_TRACE(c.name);
    RleTarget t(6, 4, c.bits);
    EXPECT_EQ(t.Expand(c.stream), c.expect);
  }
  {
    RleTarget t(6, 4, 8);
    ASSERT_EQ(t.Expand({6, 1, 0, 0, 6, 2, 0, 0, 3, 3}), 2);
    EXPECT_EQ(t.Row(1), (Row{2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(t.Row(2), (Row{3, 3, 3, 0xEE, 0xEE, 0xEE}));  // decoded pixels of the cut row are kept
  }
  // Run-length data must be bottom-up.
  auto topDown = Header(6, -4, 8, plat::kCompRle8);
  // The two-byte stream is valid by itself and the section is bottom-up, so only the negative
  // source height can cause the refusal.
  packtest::Section s(Header(6, 4, 8));
  const std::vector<uint8_t> eob = {0, 1};
  EXPECT_EQ(plat::SetSectionBits(s.h, 0, 4, eob.data(), eob.size(), Info(topDown)), 0);
}

TEST(SectionConvert, RandomRleStreamsStayInBounds) {
  std::mt19937 rng(1234);
  for (int i = 0; i < 400; ++i) {
    const int bits = i % 2 ? 4 : 8;
    RleTarget t(1 + int(rng() % 9), 1 + int(rng() % 5), bits);
    std::vector<uint8_t> stream(rng() % 48);
    // A quarter of the draws are limited to 0..2, the escape byte and its codes, so escapes are
    // frequent. The others stay below 12, near the widths of 1 to 9, so runs both fit and
    // overflow. Only the range of the row count is checked; stray reads are left to the sanitizer.
    for (auto& b : stream) b = uint8_t(rng() % 4 == 0 ? rng() % 3 : rng() % 12);
    const int rows = t.Expand(stream);
    EXPECT_GE(rows, 0);
    EXPECT_LE(rows, t.sec.d.bm.height);
  }
}

namespace {

// A deterministic picture with runs of many lengths and literal stretches.
void FillPattern(packtest::Section& s, int bits) {
  std::mt19937 rng(99);
  const int levels = 1 << bits;
  // Neighbours differ by 7 or 8, and pixels two apart by 14 or 15. Neither is 0 modulo 16 or 256,
  // so there are no equal runs and no alternating 4-bit runs either.
  for (int x = 0; x < s.d.bm.width; ++x) PutRaw(s.Row(0), bits, x, uint32_t(x * 7 + x / 3) % uint32_t(levels));
  for (int r = 1; r < s.d.bm.height; ++r) {  // row 0: no runs, so absolute blocks of 255
    int x = 0;
    while (x < s.d.bm.width) {
      // Kind 0 makes runs of up to 300 pixels, which may exceed the 255 one count byte can hold;
      // kind 1 makes literal stretches; the others make short runs of up to 6. The row end cuts
      // them off.
      const int kind = int(rng() % 4);
      const int len = kind == 0 ? 1 + int(rng() % 300) : 1 + int(rng() % 6);
      const uint32_t v = rng() % uint32_t(levels);
      for (int k = 0; k < len && x < s.d.bm.width; ++k, ++x)
        PutRaw(s.Row(r), bits, x, kind == 1 ? rng() % uint32_t(levels) : v);
    }
  }
}

// Red equals the index, so no two entries share a colour and a wrong index shows up in the decoded
// picture. Blue, i * 7, wraps past 255 from entry 37 on.
std::vector<RgbQuad> ColourfulTable(int bits) {
  std::vector<RgbQuad> t;
  for (int i = 0; i < (1 << bits); ++i) t.push_back(RgbQuad{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i), 0});
  return t;
}

}  // namespace

// Compression, then expansion by us and by ImageMagick, give the picture back.
TEST(SectionConvert, RleCompressionRoundTrips) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  for (int bits : {8, 4}) {
    SCOPED_TRACE(bits);
    // A width of 301 is more than one count byte can hold, so long stretches must be split, and it
    // is odd, which leaves half a byte over at 4 bits.
    const int w = 301, h = 7;
    const auto table = ColourfulTable(bits);
    packtest::Section s(Header(w, h, bits, plat::kCompNone, {}, table));
    FillPattern(s, bits);
    const uint32_t comp = bits == 8 ? plat::kCompRle8 : plat::kCompRle4;
    auto info = Header(w, h, bits, comp);
    // The first call, without a buffer, only reports the compressed size in sizeImage. The second
    // gets exactly that much room and must report the same size. The call also puts the section's
    // colours into info, which later serves as the header of the BMP file.
    ASSERT_EQ(plat::GetSectionBits(s.h, 0, h, nullptr, 0, Info(info)), h);
    const uint32_t size = Info(info)->header.sizeImage;
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> data(size);
    ASSERT_EQ(plat::GetSectionBits(s.h, 0, h, data.data(), data.size(), Info(info)), h);
    EXPECT_EQ(Info(info)->header.sizeImage, size);
    EXPECT_EQ(data[size - 2], 0);
    EXPECT_EQ(data[size - 1], 1);  // ends with end-of-bitmap

    packtest::Section back(Header(w, h, bits, plat::kCompNone, {}, table));
    ASSERT_EQ(plat::SetSectionBits(back.h, 0, h, data.data(), data.size(), Info(info)), h);
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(RawAt(back.Row(r), bits, x), RawAt(s.Row(r), bits, x)) << r << "," << x;

    // A BMP file around the data: file header, info header, table, pixels.
    const uint32_t offset = 14 + uint32_t(info.size());
    // The pixels start after the 14-byte file header and info: 14 + 40 + 1024 = 1078 at 8 bits, 14
    // + 40 + 64 = 118 at 4.
    const uint32_t fileSize = offset + size;
    std::vector<uint8_t> file(offset + data.size(), 0);
    file[0] = 'B', file[1] = 'M';
    std::memcpy(&file[2], &fileSize, 4);
    std::memcpy(&file[10], &offset, 4);
    std::copy(info.begin(), info.end(), file.begin() + 14);
    std::copy(data.begin(), data.end(), file.begin() + offset);
    const std::string path = testenv::TempDir() + "/rle" + std::to_string(bits) + ".bmp";
    ASSERT_TRUE(testenv::WriteBytes(path, file));
    std::vector<uint8_t> rgb;
    ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, path, "-depth", "8", "rgb:-"}, &rgb), 0);
    ASSERT_EQ(rgb.size(), size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // ImageMagick writes the top row first while the section stores the bottom row first, so
        // picture row 0 is stored row 6.
        const RgbQuad& q = table[RawAt(s.Row(h - 1 - y), bits, x)];
        const uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        ASSERT_EQ(p[0], q.red) << y << "," << x;
        ASSERT_EQ(p[1], q.green) << y << "," << x;
        ASSERT_EQ(p[2], q.blue) << y << "," << x;
      }
    }
  }
}

TEST(SectionConvert, RleCompressionRefusesBandsAndRoomTooSmall) {
  packtest::Section s(Header(8, 4, 8));
  auto info = Header(8, 4, 8, plat::kCompRle8);
  // Compressed output is given only for the whole picture, so three rows starting at row 1 are
  // refused even when just the size is asked for.
  EXPECT_EQ(plat::GetSectionBits(s.h, 1, 3, nullptr, 0, Info(info)), 0);
  ASSERT_EQ(plat::GetSectionBits(s.h, 0, 4, nullptr, 0, Info(info)), 4);
  // One byte less than the reported size must fail outright with 0, not return a cut stream.
  std::vector<uint8_t> small(Info(info)->header.sizeImage - 1);
  EXPECT_EQ(plat::GetSectionBits(s.h, 0, 4, small.data(), small.size(), Info(info)), 0);
  // The compression has to fit the header's depth: RLE4 with 8 bits is refused.
  auto rle4on8 = Header(8, 4, 8, plat::kCompRle4);
  EXPECT_EQ(plat::GetSectionBits(s.h, 0, 4, nullptr, 0, Info(rle4on8)), 0);
}
