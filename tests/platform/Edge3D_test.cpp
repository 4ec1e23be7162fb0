/*
 * Checks that a clip region limits blits and fills for as long as its scope lasts, and that 3D
 * edges are drawn as two rings, each one pixel wide. Both tests paint a 24-bit section white
 * through a memory context, draw over it, and compare single pixels. White that survives therefore
 * marks what the drawing had to leave alone.
 */
#include "platform/Edge3D.h"

#include <gtest/gtest.h>

#include "platform/DrawContext.h"
#include "platform/Region.h"
#include "platform/SectionStore.h"
#include "tests/platform/PackedTestUtil.h"

using packtest::Header;

namespace {

std::unique_ptr<plat::DrawContext> With(plat::HSection s) {
  auto dc = plat::DrawContext::CreateMemory(nullptr);
  EXPECT_NE(dc->Select(s), nullptr);
  return dc;
}

}  // namespace

TEST(DrawContextClip, BlitsAndFillsStayInsideTheRegionForOneCall) {
  packtest::Section dst(Header(12, 8, 24)), src(Header(12, 8, 24));
  auto d = With(dst.h), s = With(src.h);
  s->FillRect(0, 0, 12, 8, 0x0000FF);
  d->FillRect(0, 0, 12, 8, 0xFFFFFF);
  plat::Region keep;
  // The whole picture less a hole over x 3 to 8 and y 2 to 5.
  keep.Combine(plat::Region(plat::Rect{0, 0, 12, 8}), plat::Region(plat::Rect{3, 2, 9, 6}), plat::Region::kDiff);
  {
    plat::ScopedClip clip(d.get(), keep);
    EXPECT_TRUE(d->HasClip());
    // The blit covers columns 0 to 5 and the fill 6 to 11, so the hole cuts into both.
    EXPECT_TRUE(d->Blit(0, 0, 6, 8, s.get(), 0, 0, plat::kSrcCopy));
    EXPECT_TRUE(d->FillRect(6, 0, 6, 8, 0x00FF00));
  }
  EXPECT_FALSE(d->HasClip());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool hole = x >= 3 && x < 9 && y >= 2 && y < 6;
      const plat::ColorRef want = hole ? 0xFFFFFF : x < 6 ? 0x0000FF : 0x00FF00;
      EXPECT_EQ(plat::SectionPixel(dst.h, x, y), want) << x << "," << y;
    }
  EXPECT_TRUE(d->FillRect(4, 3, 1, 1, 0));  // clip gone: the hole can be painted
  EXPECT_EQ(plat::SectionPixel(dst.h, 4, 3), 0u);
}

TEST(Edge3D, RingsOfEachStyle) {
  // Four different colours, so that a swapped side or ring shows up.
  plat::Colors3D c;
  c.highlight = 0x0000F0;
  c.light = 0x0000E0;
  c.shadow = 0x000070;
  c.darkShadow = 0x000050;
  struct Case {
    plat::EdgeStyle style;
    plat::ColorRef outerLT, outerRB, innerLT, innerRB;
  } cases[] = {
      {plat::EdgeStyle::kRaised, c.light, c.darkShadow, c.highlight, c.shadow},
      {plat::EdgeStyle::kSunken, c.shadow, c.highlight, c.darkShadow, c.light},
      {plat::EdgeStyle::kEtched, c.shadow, c.highlight, c.highlight, c.shadow},
  };
  for (const Case& k : cases) {
    packtest::Section sec(Header(10, 8, 24));
    auto dc = With(sec.h);
    dc->FillRect(0, 0, 10, 8, 0xFFFFFF);
    // Right and bottom are exclusive: the outer ring runs over x 1 to 8 and y 1 to 6, the inner
    // one over x 2 to 7 and y 2 to 5.
    ASSERT_TRUE(plat::DrawEdge3D(dc.get(), plat::Rect{1, 1, 9, 7}, k.style, c));
    EXPECT_EQ(plat::SectionPixel(sec.h, 1, 1), k.outerLT);
    EXPECT_EQ(plat::SectionPixel(sec.h, 4, 1), k.outerLT);
    // The two corners shared by a light and a dark side belong to the right and bottom colour.
    EXPECT_EQ(plat::SectionPixel(sec.h, 8, 1), k.outerRB);  // top-right corner
    EXPECT_EQ(plat::SectionPixel(sec.h, 1, 6), k.outerRB);  // bottom-left corner
    EXPECT_EQ(plat::SectionPixel(sec.h, 8, 6), k.outerRB);
    EXPECT_EQ(plat::SectionPixel(sec.h, 2, 2), k.innerLT);
    EXPECT_EQ(plat::SectionPixel(sec.h, 7, 5), k.innerRB);
    EXPECT_EQ(plat::SectionPixel(sec.h, 4, 4), 0xFFFFFFu);
    EXPECT_EQ(plat::SectionPixel(sec.h, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(plat::SectionPixel(sec.h, 9, 7), 0xFFFFFFu);
  }
  EXPECT_FALSE(plat::DrawEdge3D(nullptr, plat::Rect{0, 0, 4, 4}, plat::EdgeStyle::kRaised, c));
}
