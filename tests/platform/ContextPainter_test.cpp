/*
 * Checks rectangle-based regions, then fills, frames and polygons drawn into picture memory. The
 * drawing tests build a TestSection, draw through its handle, and read the result back through Row
 * and Pixel24, which hide whether rows are stored bottom-up or top-down. Expected values come from
 * the coordinates alone, so the same loop serves each depth and both row orders. The polygon test
 * also draws through a memory context that has a section selected.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ContextPainter.h"
#include "platform/DrawContext.h"
#include "platform/Region.h"
#include "platform/SectionStore.h"

namespace plat {
namespace {

// A section with a grey colour table for 8 bits or fewer (2 entries: black
// and white for 1 bit).
struct TestSection {
  TestSection(int w, int h, int bits) {
    // Room for the header and the largest table, 256 entries; smaller depths leave the rest
    // unused.
    std::vector<uint8_t> buf(sizeof(BmpInfoHeader) + 256 * 4);
    auto* info = reinterpret_cast<BmpInfo*>(buf.data());
    info->header = BmpInfoHeader{40, w, h, 1, uint16_t(bits), 0, 0, 0, 0, 0, 0};
    if (bits <= 8) {
      int n = 1 << bits;
      for (int i = 0; i < n; ++i) {
        // Spreads the entries evenly from 0 to 255: at 4 bits entry 1 is 17 and entry 15 is 255,
        // at 8 bits each index equals its grey value.
        uint8_t g = uint8_t(i * 255 / (n - 1));
        info->colors[i] = RgbQuad{g, g, g, 0};
      }
    }
    h_ = CreateSection(info);
    EXPECT_TRUE(QuerySection(h_, &d_));
  }
  ~TestSection() { DeleteSection(h_); }
  // Byte of picture row y (row 0 at the top).
  uint8_t* Row(int y) {
    int rows = d_.bm.height;
    // A positive header height means bottom-up storage: with 7 rows, picture row 0 is memory row
    // 6. A negative height keeps picture order.
    return d_.bm.bits + size_t(d_.bmih.height < 0 ? y : rows - 1 - y) * size_t(d_.bm.widthBytes);
  }
  ColorRef Pixel24(int x, int y) {
    // Pixels are stored blue, green, red, hence the reversed indices.
    uint8_t* p = Row(y) + 3 * x;
    return Rgb(p[2], p[1], p[0]);
  }
  HSection h_ = nullptr;
  SectionDesc d_{};
};

TEST(Region, RectangleOperations) {
  Region a(Rect{0, 0, 10, 10}), b(Rect{5, 5, 15, 15}), r;
  EXPECT_EQ(r.Combine(a, b, Region::kAnd), Region::kSimpleRegion);
  EXPECT_EQ(r.Box(), (Rect{5, 5, 10, 10}));
  EXPECT_EQ(r.Combine(a, b, Region::kOr), Region::kComplexRegion);
  EXPECT_EQ(r.Box(), (Rect{0, 0, 15, 15}));
  // Inside the bounding box but in neither rectangle, so Contains must not answer from the box
  // alone.
  EXPECT_FALSE(r.Contains(12, 2));
  EXPECT_EQ(r.Combine(a, a, Region::kDiff), Region::kNullRegion);
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.Box(), (Rect{0, 0, 0, 0}));
  EXPECT_TRUE(Region(Rect{3, 3, 3, 9}).IsEmpty());
  Rect runs[] = {{0, 0, 2, 1}, {4, 0, 6, 1}, {0, 1, 6, 2}};
  Region banded = Region::FromRects(runs, 3);
  Rect loose[] = {{0, 1, 6, 2}, {4, 0, 6, 1}, {0, 0, 2, 1}, {1, 1, 3, 2}};
  // The second list is unsorted and holds a rectangle already covered by another; equality depends
  // on the area, not on how it was listed.
  EXPECT_TRUE(banded == Region::FromRects(loose, 4));
  EXPECT_TRUE(banded.Contains(5, 0));
  EXPECT_FALSE(banded.Contains(3, 0));
  banded.Offset(10, 20);
  EXPECT_EQ(banded.Box(), (Rect{10, 20, 16, 22}));
  Region copy(banded);
  copy.Offset(1, 0);
  EXPECT_FALSE(copy == banded);
}

TEST(ContextPainter, RegionFillAndFrameOnEveryDepth) {
  Region rgn(Rect{2, 1, 8, 5});
  for (int bits : {1, 4, 8, 24, 32}) {
    for (int h : {7, -7}) {
      TestSection s(10, h, bits);
      ASSERT_TRUE(FillRegion(s.h_, rgn, Rgb(255, 255, 255))) << bits;
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) {
          bool in = x >= 2 && x < 8 && y >= 1 && y < 5;
          uint8_t* row = s.Row(y);
          // At 4 bits the even x is the high half of the byte; at 1 bit the leftmost pixel is the
          // top bit.
          int v = bits == 24 || bits == 32 ? row[x * bits / 8]
                  : bits == 8              ? row[x]
                  : bits == 4              ? ((x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4)
                                           : (row[x / 8] >> (7 - x % 8)) & 1;
          // Up to 8 bits the stored value is a table index, so white is 1, 15 or 255.
          int white = bits == 24 || bits == 32 ? 255 : (1 << bits) - 1;  // nearest table entry
          ASSERT_EQ(v, in ? white : 0) << bits << " " << h << " " << x << "," << y;
        }
    }
  }
  TestSection s(10, 7, 24);
  ASSERT_TRUE(FrameRegion(s.h_, rgn, Rgb(10, 20, 30), 1, 1));
  int framed = 0;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) framed += s.Pixel24(x, y) == Rgb(10, 20, 30);
  // The 6 by 4 region less its 4 by 2 inside leaves a ring of 16 pixels.
  EXPECT_EQ(framed, 6 * 4 - 4 * 2);
  EXPECT_EQ(s.Pixel24(2, 1), Rgb(10, 20, 30));
  EXPECT_EQ(s.Pixel24(3, 2), 0u);
  TestSection s16(4, 4, 16);
  EXPECT_FALSE(FillRegion(s16.h_, rgn, 0));
  EXPECT_FALSE(FillRegion(static_cast<HSection>(nullptr), rgn, 0));
}

TEST(ContextPainter, PolygonSameOnBothRowOrders) {
  const Point tri[] = {{1, 1}, {12, 3}, {4, 9}};
  PenBrush pb;
  pb.brush = Rgb(200, 0, 0);
  pb.pen = Rgb(0, 0, 200);
  TestSection up(14, 11, 24), down(14, -11, 24);
  ASSERT_TRUE(DrawPolygon(up.h_, tri, 3, pb));
  ASSERT_TRUE(DrawPolygon(down.h_, tri, 3, pb));
  int brush = 0, pen = 0;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 14; ++x) {
      ASSERT_EQ(up.Pixel24(x, y), down.Pixel24(x, y)) << x << "," << y;
      brush += up.Pixel24(x, y) == pb.brush;
      pen += up.Pixel24(x, y) == pb.pen;
    }
  EXPECT_GT(brush, 10);
  EXPECT_GT(pen, 15);
  EXPECT_EQ(up.Pixel24(1, 1), pb.pen);  // vertices lie on the outline
  EXPECT_EQ(up.Pixel24(5, 4), pb.brush);
  EXPECT_EQ(up.Pixel24(12, 9), 0u);

  // Through a memory context; on 8 bits the colours map to the grey table.
  TestSection grey(14, 11, 8);
  auto dc = DrawContext::CreateMemory(nullptr);
  ASSERT_TRUE(dc);
  dc->Select(grey.h_);
  pb.brush = Rgb(101, 99, 100);
  pb.penOn = false;
  ASSERT_TRUE(DrawPolygon(dc.get(), tri, 3, pb));
  // With the pen off only the brush shows. Grey 100 is nearest to (101, 99, 100): its squared
  // distance is 2, against 5 for 99 or 101.
  EXPECT_EQ(grey.Row(4)[5], 100);
  EXPECT_EQ(grey.Row(9)[12], 0);
  EXPECT_FALSE(DrawPolygon(static_cast<DrawContext*>(nullptr), tri, 3, pb));
  // Far outside: nothing drawn, nothing touched beside the section.
  const Point far[] = {{-2000000000, 5}, {2000000000, 7}, {0, 2000000000}};
  // The x values span 4000000000, more than a 32-bit int holds, so edge arithmetic has to be wider
  // than the coordinates.
  EXPECT_TRUE(DrawPolygon(up.h_, far, 3, pb));
}

}  // namespace
}  // namespace plat
