/*
 * Checks drawing contexts over memory sections, the screen and widgets: selection and ownership,
 * raster operations, conversion between depths, clipping and overlap. A typical test builds a
 * section, selects it into a memory context through With, fills or blits, and then reads the
 * section's bytes or pixels. Text, background and brush colours belong to a context, so which side
 * of a blit they are set on decides the result. Sections are declared ahead of the contexts that
 * use them and therefore outlive them.
 */
#include "platform/DrawContext.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/BitmapWindow.h"
#include "platform/SectionStore.h"
#include "platform/WindowHandle.h"
#include "tests/platform/PackedTestUtil.h"

using packtest::Header;
using plat::DrawContext;

namespace {

// Returns a new memory context with s selected. Select hands back the section it replaces, here
// the context's own 1 by 1 bitmap, so null would mean the selection failed. The caller keeps
// ownership of s.
std::unique_ptr<DrawContext> With(plat::HSection s) {
  auto dc = DrawContext::CreateMemory(nullptr);
  EXPECT_NE(dc->Select(s), nullptr);
  return dc;
}

}  // namespace

TEST(DrawContext, MemoryContextStartsWithItsOwnMonochromeBitmap) {
  auto dc = DrawContext::CreateMemory(nullptr);
  ASSERT_TRUE(dc);
  EXPECT_TRUE(dc->IsMemory());
  plat::HSection initial = dc->Selected();
  ASSERT_TRUE(plat::IsSection(initial));
  EXPECT_EQ(dc->Depth(), 1);
  EXPECT_EQ(dc->Width(), 1);
  EXPECT_EQ(dc->Height(), 1);
  EXPECT_EQ(dc->TextColor(), 0u);
  EXPECT_EQ(dc->BkColor(), 0xFFFFFFu);
  packtest::Section s(Header(5, 3, 24));
  EXPECT_EQ(dc->Select(s.h), initial);
  EXPECT_EQ(dc->Depth(), 24);
  EXPECT_EQ(dc->Width(), 5);
  EXPECT_EQ(dc->Height(), 3);
  // Selecting null is refused with a null result and leaves the current section in place.
  EXPECT_EQ(dc->Select(nullptr), nullptr);
  EXPECT_EQ(dc->Selected(), s.h);
  // Puts the context's own bitmap back, so that the reset below runs with the caller's section no
  // longer selected.
  EXPECT_EQ(dc->Select(initial), s.h);
  dc.reset();
  EXPECT_FALSE(plat::IsSection(initial));  // the context deletes its own bitmap
  EXPECT_TRUE(plat::IsSection(s.h));

  auto screen = DrawContext::ForScreen();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->IsMemory());
  EXPECT_EQ(screen->Depth(), plat::kScreenBits);
  // Only memory contexts take a section; the screen context answers null.
  EXPECT_EQ(screen->Select(s.h), nullptr);
}

// Every raster operation on 8-bit pixels (indices through a grey table, so the
// operation sees the raw bits), P = brush, S = source, D = destination.
TEST(DrawContext, RasterOperationTable) {
  // Pairs an operation code with the byte formula expected of it, its arguments in the order P, S,
  // D.
  struct R {
    uint32_t rop;
    std::function<uint8_t(uint8_t, uint8_t, uint8_t)> f;
  };
  const std::vector<R> rops = {
      {plat::kSrcCopy, [](uint8_t, uint8_t s, uint8_t) { return s; }},
      {plat::kSrcPaint, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(s | d); }},
      {plat::kSrcAnd, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(s & d); }},
      {plat::kSrcInvert, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(s ^ d); }},
      {plat::kSrcErase, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(s & ~d); }},
      {plat::kNotSrcCopy, [](uint8_t, uint8_t s, uint8_t) { return uint8_t(~s); }},
      {plat::kNotSrcErase, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(~(s | d)); }},
      {plat::kMergeCopy, [](uint8_t p, uint8_t s, uint8_t) { return uint8_t(p & s); }},
      {plat::kMergePaint, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(~s | d); }},
      {plat::kPatCopy, [](uint8_t p, uint8_t, uint8_t) { return p; }},
      {plat::kPatPaint, [](uint8_t p, uint8_t s, uint8_t d) { return uint8_t(p | ~s | d); }},
      {plat::kPatInvert, [](uint8_t p, uint8_t, uint8_t d) { return uint8_t(p ^ d); }},
      {plat::kDstInvert, [](uint8_t, uint8_t, uint8_t d) { return uint8_t(~d); }},
      {plat::kBlackness, [](uint8_t, uint8_t, uint8_t) { return uint8_t(0); }},
      {plat::kWhiteness, [](uint8_t, uint8_t, uint8_t) { return uint8_t(0xFF); }},
  };
  // The first pixel alone covers the whole truth table: the bits of 0xF0, 0xAC and 0xCA, read
  // column by column, give all eight combinations of P, S and D. For kSrcErase it yields 0xAC &
  // ~0xCA = 0x24.
  const uint8_t S[3] = {0xAC, 0x00, 0xFF}, D[3] = {0xCA, 0xFF, 0x5A}, P = 0xF0;
  for (const R& r : rops) {
    SCOPED_TRACE(r.rop);
    packtest::Section src(Header(3, 1, 8, plat::kCompNone, {}, packtest::Greys(8)));
    // A new destination for each operation, since the blit overwrites D.
    packtest::Section dst(Header(3, 1, 8, plat::kCompNone, {}, packtest::Greys(8)));
    std::memcpy(src.Row(0), S, 3);
    std::memcpy(dst.Row(0), D, 3);
    auto cs = With(src.h), cd = With(dst.h);
    // The brush is a colour, not an index; the grey table maps (0xF0, 0xF0, 0xF0) to index 0xF0,
    // so P reaches the operation unchanged.
    cd->SetBrushColor(plat::Rgb(P, P, P));
    ASSERT_TRUE(cd->Blit(0, 0, 3, 1, cs.get(), 0, 0, r.rop));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dst.Row(0)[i], r.f(P, S[i], D[i])) << i;
  }
  // The same bit-wise rule on 24-bit pixels, and no source needed for P and D.
  packtest::Section a(Header(1, 1, 24)), b(Header(1, 1, 24));
  const uint8_t sa[3] = {0x12, 0x34, 0x56}, sb[3] = {0xAB, 0xCD, 0xEF};
  std::memcpy(a.Row(0), sa, 3);
  std::memcpy(b.Row(0), sb, 3);
  auto ca = With(a.h), cb = With(b.h);
  ASSERT_TRUE(cb->Blit(0, 0, 1, 1, ca.get(), 0, 0, plat::kSrcInvert));
  EXPECT_EQ(b.Row(0)[0], 0x12 ^ 0xAB);
  EXPECT_EQ(b.Row(0)[2], 0x56 ^ 0xEF);
  EXPECT_TRUE(cb->Blit(0, 0, 1, 1, nullptr, 0, 0, plat::kDstInvert));
  // Works on the result of the blit before it: 0x12 ^ 0xAB is 0xB9, and its inverse is 0x46.
  EXPECT_EQ(b.Row(0)[0], uint8_t(~(0x12 ^ 0xAB)));
  // Unlike kDstInvert, this operation reads S, so a missing source makes it fail.
  EXPECT_FALSE(cb->Blit(0, 0, 1, 1, nullptr, 0, 0, plat::kSrcCopy));
}

TEST(DrawContext, MonochromeCrossDepthRules) {
  // Monochrome source: 0 bits take the destination's text colour, 1 bits its
  // background colour.
  packtest::Section mono(Header(2, 1, 1, plat::kCompNone, {}, packtest::Greys(1)));
  // The top bit is pixel 0, so 0x40 means pixel 0 is 0 and pixel 1 is 1.
  mono.Row(0)[0] = 0x40;  // pixels 0, 1
  packtest::Section rgb(Header(2, 1, 24));
  auto cm = With(mono.h), cr = With(rgb.h);
  // Set on the destination context, and still in force for the tinted and fresh blits further
  // down.
  cr->SetTextColor(plat::Rgb(255, 0, 0));
  cr->SetBkColor(plat::Rgb(0, 0, 255));
  ASSERT_TRUE(cr->Blit(0, 0, 2, 1, cm.get(), 0, 0, plat::kSrcCopy));
  EXPECT_EQ(plat::SectionPixel(rgb.h, 0, 0), plat::Rgb(255, 0, 0));
  EXPECT_EQ(plat::SectionPixel(rgb.h, 1, 0), plat::Rgb(0, 0, 255));

  // Default colours: 0 black, 1 white, also into an indexed target.
  packtest::Section grey(Header(2, 1, 8, plat::kCompNone, {}, packtest::Greys(8)));
  auto cg = With(grey.h);
  ASSERT_TRUE(cg->Blit(0, 0, 2, 1, cm.get(), 0, 0, plat::kSrcCopy));
  EXPECT_EQ(grey.Row(0)[0], 0);
  EXPECT_EQ(grey.Row(0)[1], 255);

  // A 1-bit picture in other colours converts through its table; so does a
  // fresh all-black table count as monochrome.
  packtest::Section tinted(Header(2, 1, 1, plat::kCompNone, {},
                                  {plat::RgbQuad{0, 255, 0, 0}, plat::RgbQuad{255, 0, 0, 0}}));
  tinted.Row(0)[0] = 0x40;
  auto ct2 = With(tinted.h);
  ASSERT_TRUE(cr->Blit(0, 0, 2, 1, ct2.get(), 0, 0, plat::kSrcCopy));
  // Green comes from table entry 0 (stored blue, green, red); had the section counted as
  // monochrome, this pixel would be the red text colour.
  EXPECT_EQ(plat::SectionPixel(rgb.h, 0, 0), plat::Rgb(0, 255, 0));
  EXPECT_EQ(plat::SectionPixel(rgb.h, 1, 0), plat::Rgb(0, 0, 255));
  packtest::Section fresh(Header(2, 1, 1, plat::kCompNone, {}, {plat::RgbQuad{0, 0, 0, 0}, plat::RgbQuad{0, 0, 0, 0}}));
  fresh.Row(0)[0] = 0x40;
  auto cf = With(fresh.h);
  ASSERT_TRUE(cr->Blit(0, 0, 2, 1, cf.get(), 0, 0, plat::kSrcCopy));
  // Both table entries are black, so conversion through the table would give two black pixels; the
  // text and background colours are used instead.
  EXPECT_EQ(plat::SectionPixel(rgb.h, 0, 0), plat::Rgb(255, 0, 0));
  EXPECT_EQ(plat::SectionPixel(rgb.h, 1, 0), plat::Rgb(0, 0, 255));

  // Colour source onto a 1-bit target: 1 where the source pixel equals the
  // source context's background colour.
  packtest::Section colour(Header(3, 1, 24));
  const uint8_t px[9] = {0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0x33, 0x22, 0x11};
  std::memcpy(colour.Row(0), px, 9);
  packtest::Section target(Header(3, 1, 1, plat::kCompNone, {}, packtest::Greys(1)));
  auto cc = With(colour.h), ct = With(target.h);
  // Matches the bytes 0x33, 0x22, 0x11 of pixels 0 and 2, which are stored blue first. The colour
  // is set on the source context, not on the target.
  cc->SetBkColor(plat::Rgb(0x11, 0x22, 0x33));
  ASSERT_TRUE(ct->Blit(0, 0, 3, 1, cc.get(), 0, 0, plat::kSrcCopy));
  // Only the top three bits are pixels; the mask drops the padding.
  EXPECT_EQ(target.Row(0)[0] & 0xE0, 0xA0);  // 1 0 1
}

TEST(DrawContext, FillMapsToTheNearestEntryInPictureCoordinates) {
  packtest::Section grey(Header(2, 2, 8, plat::kCompNone, {}, packtest::Greys(8)));
  auto dc = With(grey.h);
  ASSERT_TRUE(dc->FillRect(0, 0, 2, 2, plat::Rgb(100, 100, 100)));
  // Row counts rows as they lie in memory here, not from the top of the picture.
  EXPECT_EQ(grey.Row(0)[0], 100);
  // For pure red the squared distance (255 - g)² + 2g² is smallest at g = 85.
  ASSERT_TRUE(dc->FillRect(0, 0, 1, 1, plat::Rgb(255, 0, 0)));  // nearest grey: 85
  EXPECT_EQ(grey.Row(1)[0], 85);  // top-left of a bottom-up section: last row in memory
  EXPECT_EQ(grey.Row(0)[0], 100);

  packtest::Section vga(Header(3, 1, 4, plat::kCompNone, {}, packtest::Greys(4)));
  auto dv = With(vga.h);
  ASSERT_TRUE(dv->FillRect(1, 0, 5, 5, plat::Rgb(0x44, 0x44, 0x44)));  // clipped
  // Only pixels 1 and 2 remain after clipping. 0x44 is 4 * 17, entry 4 of the 16 greys; pixel 1 is
  // the low half of byte 0 and pixel 2 the high half of byte 1.
  EXPECT_EQ(vga.Row(0)[0], 0x04);
  EXPECT_EQ(vga.Row(0)[1], 0x40);

  packtest::Section top(Header(1, -2, 24));
  auto dt = With(top.h);
  ASSERT_TRUE(dt->FillRect(0, 0, 1, 1, plat::Rgb(1, 2, 3)));
  EXPECT_EQ(top.Row(0)[0], 3);  // top-down: first row in memory is the top
  EXPECT_EQ(top.Row(1)[0], 0);
  EXPECT_TRUE(dt->FillRect(5, 5, 1, 1, 0));  // nothing left: success
}

TEST(DrawContext, BlitClipsAndHandlesOverlap) {
  packtest::Section a(Header(2, 2, 24)), b(Header(2, 2, 24));
  auto ca = With(a.h), cb = With(b.h);
  ASSERT_TRUE(ca->FillRect(1, 1, 1, 1, plat::Rgb(9, 8, 7)));
  // The target starts at -1, so source pixel (1, 1) lands on (0, 0). Target pixel (1, 1) would
  // need source pixel (2, 2), which lies outside the 2 by 2 source, and stays black.
  ASSERT_TRUE(cb->Blit(-1, -1, 3, 3, ca.get(), 0, 0, plat::kSrcCopy));
  EXPECT_EQ(plat::SectionPixel(b.h, 0, 0), plat::Rgb(9, 8, 7));
  EXPECT_EQ(plat::SectionPixel(b.h, 1, 1), 0u);

  // Rows shifted down by one inside the same section.
  packtest::Section col(Header(1, 4, 24));
  auto cc = With(col.h);
  for (int y = 0; y < 4; ++y) cc->FillRect(0, y, 1, 1, plat::Rgb(uint8_t(10 * (y + 1)), 0, 0));
  ASSERT_TRUE(cc->Blit(0, 1, 1, 3, cc.get(), 0, 0, plat::kSrcCopy));
  // The rows 10, 20, 30, 40 become 10, 10, 20, 30. Copying row by row from the top would read rows
  // already overwritten and spread 10 over the whole column.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(plat::SectionPixel(col.h, 0, y), plat::Rgb(uint8_t(y ? 10 * y : 10), 0, 0));
}

TEST(DrawContext, WindowsAreReadableAndOnlyBitmapWindowsWritable) {
  plat::BitmapWindow bw;
  bw.resize(8, 6);
  auto wc = DrawContext::ForWindow(plat::ToHWnd(&bw));
  ASSERT_TRUE(wc);
  EXPECT_EQ(wc->Depth(), 32);
  EXPECT_EQ(wc->Width(), 8);
  EXPECT_EQ(wc->Height(), 6);
  ASSERT_TRUE(wc->FillRect(2, 1, 3, 2, plat::Rgb(10, 200, 30)));
  // Qt's pixel holds alpha, red, green, blue from the top byte down; the mask drops alpha, leaving
  // 10, 200, 30 as 0x0A, 0xC8, 0x1E.
  EXPECT_EQ(bw.Backing().pixel(2, 1) & 0xFFFFFF, 0x0AC81Eu);
  packtest::Section s(Header(8, 6, 24));
  auto cs = With(s.h);
  ASSERT_TRUE(cs->Blit(0, 0, 8, 6, wc.get(), 0, 0, plat::kSrcCopy));
  EXPECT_EQ(plat::SectionPixel(s.h, 3, 2), plat::Rgb(10, 200, 30));
  EXPECT_EQ(plat::SectionPixel(s.h, 0, 0), plat::Rgb(255, 255, 255));

  QWidget plain;
  plain.resize(4, 4);
  QPalette pal = plain.palette();
  pal.setColor(QPalette::Window, QColor(1, 2, 3));
  plain.setPalette(pal);
  // Has the widget paint its palette colour, which gives the read below a known value.
  plain.setAutoFillBackground(true);
  auto pc = DrawContext::ForWindow(plat::ToHWnd(&plain));
  ASSERT_TRUE(pc);
  // Writing to an ordinary widget fails for fills and blits alike, though it still serves as a
  // blit source.
  EXPECT_FALSE(pc->FillRect(0, 0, 1, 1, 0));
  EXPECT_FALSE(pc->Blit(0, 0, 1, 1, cs.get(), 0, 0, plat::kSrcCopy));
  ASSERT_TRUE(cs->Blit(0, 0, 4, 4, pc.get(), 0, 0, plat::kSrcCopy));
  EXPECT_EQ(plat::SectionPixel(s.h, 1, 1), plat::Rgb(1, 2, 3));

  auto* gone = new QWidget;
  // The handle is taken while the widget lives; after the delete it must no longer resolve to a
  // window.
  const plat::HWnd stale = plat::ToHWnd(gone);
  delete gone;
  EXPECT_FALSE(DrawContext::ForWindow(stale));
}
