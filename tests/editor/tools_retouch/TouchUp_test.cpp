// The touch-up brush: masks, dabs of every mode, the clone offset, the size
// rules and the settings round trip through the real settings file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/tools_retouch/TouchUpEngine.h"
#include "editor/view/ImageDocument.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/HSV.h"
#include "imagelib/ops/PixelRows.h"
#include "platform/Registry.h"
#include "tests/support/ServiceFakes.h"

namespace {

int Px(const CDib& d, int x, int y, int bits = 8, int c = 0) {
  rastel::PixelRows r;
  if (!rastel::GetRows(d, bits, r)) return -1;
  return r.Row(y)[x * (bits / 8) + c];
}

// R = x, G = y, B = 50 + (x * 7 + y * 3) % 150: every pixel tells where it is from.
void FillPattern(CDib& d, int w, int h) {
  ASSERT_TRUE(d.Create(w, h, 24));
  rastel::PixelRows r;
  ASSERT_TRUE(rastel::GetRows(d, 24, r));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = r.Row(y) + 3 * x;
      p[0] = uint8_t(50 + (x * 7 + y * 3) % 150), p[1] = uint8_t(y), p[2] = uint8_t(x);
    }
}

CPoly2D Square(int side) {
  CPoly2D p;
  p.Add({0, 0});
  p.Add({side, 0});
  p.Add({side, side});
  p.Add({0, side});
  return p;
}

struct Engine {
  CImageDocument doc;
  CTouchUpEngine e{doc};
  explicit Engine(int w = 120, int h = 100) {
    FillPattern(doc.m_Image, w, h);
    TouchUpSettings s;
    EXPECT_TRUE(e.Open(s, std::string(), "Touchup"));
  }
  void UsePolygon(int side) {
    e.polygon = Square(side);
    e.polyBrush = true;
    EXPECT_TRUE(e.RebuildMask());
  }
};

TEST(TouchUpMask, CircleAndPolygonMasks) {
  // Size 2: one pixel of 128 at the top left of a 4 x 4 mask.
  std::unique_ptr<CDib> two = MakeBrushMask(2, nullptr, false, false);
  ASSERT_TRUE(two);
  ASSERT_EQ(two->Width(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(*two, x, y), x == 0 && y == 0 ? 128 : 0) << x << "," << y;

  // Size 10: W = 12, symmetric about (4, 4), highest in the middle.
  std::unique_ptr<CDib> ten = MakeBrushMask(10, nullptr, true, true);  // soft/transp. ignored for circles
  ASSERT_TRUE(ten);
  ASSERT_EQ(ten->Width(), 12);
  for (int y = 0; y <= 8; ++y)
    for (int x = 0; x <= 8; ++x) {
      EXPECT_EQ(Px(*ten, x, y), Px(*ten, 8 - x, y)) << x << "," << y;
      EXPECT_EQ(Px(*ten, x, y), Px(*ten, x, 8 - y)) << x << "," << y;
    }
  EXPECT_GT(Px(*ten, 4, 4), 200);
  EXPECT_EQ(Px(*ten, 0, 0), 0);

  // A 20-pixel square polygon: mask 25 x 25, interior 255; soft keeps a full
  // 5 x 5 interior at 255, soft + transparent gives 25 * 255 >> 6, transparent 255 >> 1.
  const CPoly2D sq = Square(20);
  const struct {
    bool soft, transp;
    int centre;
  } cases[] = {{false, false, 255}, {true, false, 255}, {true, true, 25 * 255 >> 6}, {false, true, 127}};
  for (const auto& c : cases) {
    std::unique_ptr<CDib> m = MakeBrushMask(0, &sq, c.soft, c.transp);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Width(), 25);
    EXPECT_EQ(std::abs(m->Height()), 25);
    EXPECT_EQ(Px(*m, 12, 12), c.centre) << c.soft << c.transp;
    if (!c.soft) {
      EXPECT_EQ(Px(*m, 0, 12), 0);
    }
  }
}

TEST(TouchUpMask, SizeRules) {
  const struct {
    int size, delta, expect;
  } wheel[] = {{10, -120, 12}, {10, 120, 8}, {100, -120, 110}, {100, 120, 90}, {512, -120, 512},
               {2, 120, 2},    {31, -120, 34}, {3, 120, 2}};
  for (const auto& w : wheel) EXPECT_EQ(WheelBrushSize(w.size, w.delta), w.expect) << w.size << " " << w.delta;
  EXPECT_EQ(ScrollBrushSize(9, 8), 12);   // odd, moving up: one further
  EXPECT_EQ(ScrollBrushSize(9, 10), 10);  // odd, moving down
  EXPECT_EQ(ScrollBrushSize(40, 8), 42);
  EXPECT_EQ(ScrollBrushSize(512, 500), 514);
}

TEST(TouchUpDab, ModesAsATable) {
  // Size 2 paints one pixel at half strength: (old * 127 + 128 * 255) >> 8.
  {
    Engine t;
    t.e.values.mode = touchup::kPaint;
    t.e.values.colour = 0xFFFFFF;
    t.e.values.pen = 2;
    ASSERT_TRUE(t.e.RebuildMask());
    CDib before;
    before.Copy(t.doc.m_Image);
    plat::Rect r;
    ASSERT_TRUE(t.e.PaintDab({50, 40}, &r));
    EXPECT_EQ(r, (plat::Rect{49, 39, 53, 43}));
    int changed = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 120; ++x)
        for (int c = 0; c < 3; ++c)
          if (Px(before, x, y, 24, c) != Px(t.doc.m_Image, x, y, 24, c)) ++changed;
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(Px(t.doc.m_Image, 49, 39, 24, 2), (49 * 127 + 128 * 255) >> 8);
    EXPECT_TRUE(t.doc.m_bModified);
  }
  // White paint under a full mask writes 254; red eye under a full mask
  // leaves the smallest channel in all three; restore brings the start back.
  {
    Engine t;
    t.UsePolygon(20);
    t.e.values.colour = 0xFFFFFF;
    t.e.values.mode = touchup::kPaint;
    ASSERT_TRUE(t.e.PaintDab({60, 50}, nullptr));
    EXPECT_EQ(Px(t.doc.m_Image, 60, 50, 24, 0), 254);
    EXPECT_EQ(Px(t.doc.m_Image, 60, 50, 24, 2), 254);
    ASSERT_TRUE(t.e.RestoreDab({60, 50}, nullptr));
    EXPECT_EQ(Px(t.doc.m_Image, 60, 50, 24, 2), 60);
    EXPECT_EQ(Px(t.doc.m_Image, 60, 50, 24, 1), 50);
    t.e.values.mode = touchup::kRedEye;
    ASSERT_TRUE(t.e.PaintDab({60, 50}, nullptr));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Px(t.doc.m_Image, 60, 50, 24, c), 50) << c;  // min(60, 50, blue)
  }
  // Brighten and darken move the HSV value by at most 3 levels, and by 3
  // where the mask is full.
  for (int mode : {touchup::kBrighten, touchup::kDarken}) {
    Engine t;
    t.e.values.mode = mode;
    t.e.values.pen = 40;
    ASSERT_TRUE(t.e.RebuildMask());
    CDib before;
    before.Copy(t.doc.m_Image);
    ASSERT_TRUE(t.e.PaintDab({60, 50}, nullptr));
    int largest = 0;
    for (int y = 20; y < 80; ++y)
      for (int x = 30; x < 90; ++x) {
        auto value = [](const CDib& d, int x, int y) {
          return int(RGB2HSV(plat::Rgb(uint8_t(Px(d, x, y, 24, 2)), uint8_t(Px(d, x, y, 24, 1)),
                                       uint8_t(Px(d, x, y, 24, 0))))
                         .value);
        };
        const int dv = value(t.doc.m_Image, x, y) - value(before, x, y);
        EXPECT_LE(std::abs(dv), 3);
        EXPECT_TRUE(mode == touchup::kBrighten ? dv >= 0 : dv <= 0);
        largest = std::max(largest, std::abs(dv));
      }
    EXPECT_EQ(largest, 3);
  }
  // One sharpen dab moves a pixel by at most a tenth of the unsharp difference.
  {
    Engine t;
    t.UsePolygon(30);
    t.e.values.mode = touchup::kSharpen;
    CDib24Work ops;
    std::unique_ptr<CDib> sharp = ops.UnsharpMask(t.doc.m_Image, 128, nullptr);
    ASSERT_TRUE(sharp);
    CDib before;
    before.Copy(t.doc.m_Image);
    ASSERT_TRUE(t.e.PaintDab({60, 50}, nullptr));
    int moved = 0;
    for (int y = 40; y < 60; ++y)
      for (int x = 50; x < 70; ++x)
        for (int c = 0; c < 3; ++c) {
          const int old = Px(before, x, y, 24, c), now = Px(t.doc.m_Image, x, y, 24, c);
          const int full = Px(*sharp, x, y, 24, c) - old;
          EXPECT_LE(std::abs(now - old), std::abs(full) / 10 + 1) << x << "," << y;
          moved += now != old;
        }
    EXPECT_GT(moved, 0);
  }
}

TEST(TouchUpDab, CloneOffsetFollowsTheFirstStroke) {
  Engine t;
  t.UsePolygon(10);
  t.e.values.mode = touchup::kClone;
  const plat::Point A{20, 20}, B{60, 40}, C{70, 60};
  auto source = [&](plat::Point p) {  // the R, G bytes tell where a pixel came from
    return plat::Point{Px(t.doc.m_Image, p.x, p.y, 24, 2), Px(t.doc.m_Image, p.x, p.y, 24, 1)};
  };
  t.e.SetReference(A);
  t.e.LeftDown(B);
  ASSERT_TRUE(t.e.PaintDab(B, nullptr));
  EXPECT_EQ(source(B), A);
  t.e.LeftUp();
  t.e.Moved(C);
  t.e.LeftDown(C);
  ASSERT_TRUE(t.e.PaintDab(C, nullptr));
  EXPECT_EQ(source(C), (plat::Point{A.x + C.x - B.x, A.y + C.y - B.y}));

  // The cursor's preview shows the source under the brush's middle.
  std::unique_ptr<CDib> preview = t.e.ClonePreview({90, 70});
  ASSERT_TRUE(preview);
  const plat::Point from = t.e.CloneCentre();
  EXPECT_EQ(Px(*preview, 5, 5, 24, 2), from.x);
  EXPECT_EQ(Px(*preview, 5, 5, 24, 1), from.y);

  // A polygon drawn as the brush: moved to the origin, the reference at its
  // middle, the clone source the start copy.
  CPoly2D drawn;
  for (plat::Point p : {plat::Point{40, 30}, plat::Point{60, 30}, plat::Point{60, 44}, plat::Point{40, 44}}) drawn.Add(p);
  ASSERT_TRUE(t.e.DefinePolygon(drawn));
  EXPECT_TRUE(t.e.polyBrush);
  EXPECT_EQ(t.e.polygon[0], (plat::Point{0, 0}));
  EXPECT_EQ(t.e.values.refX, 50);
  EXPECT_EQ(t.e.values.refY, 37);
  EXPECT_EQ(t.e.mask.Width(), 25);
  EXPECT_FALSE(t.e.DefinePolygon(CPoly2D()));

  // Fixed clone: every stroke starts at the reference again.
  Engine f;
  f.UsePolygon(10);
  f.e.values.mode = touchup::kClone;
  f.e.SetCloneFix(true);
  f.e.SetReference(A);
  for (plat::Point p : {B, C}) {
    f.e.LeftDown(p);
    ASSERT_TRUE(f.e.PaintDab(p, nullptr));
    EXPECT_EQ((plat::Point{Px(f.doc.m_Image, p.x, p.y, 24, 2), Px(f.doc.m_Image, p.x, p.y, 24, 1)}), A);
    f.e.LeftUp();
    f.e.Moved({p.x + 7, p.y + 3});
  }
}

TEST(TouchUpDab, DabsAtTheEdgeStayInside) {
  for (int mode = 0; mode <= touchup::kRedEye; ++mode)
    for (bool poly : {false, true}) {
      Engine t(64, 48);
      t.e.values.mode = mode;
      t.e.values.pen = 64;
      if (poly) t.UsePolygon(90);
      ASSERT_TRUE(t.e.RebuildMask());
      t.e.SetReference({0, 0});
      for (plat::Point p : {plat::Point{0, 0}, plat::Point{63, 47}, plat::Point{-40, 20}, plat::Point{200, 200}}) {
        t.e.LeftDown(p);
        EXPECT_TRUE(t.e.PaintDab(p, nullptr));
        EXPECT_TRUE(t.e.RestoreDab(p, nullptr));
      }
      EXPECT_TRUE(t.e.ClonePreview({0, 0}));
    }
}

TEST(TouchUpSettings, CloseAndReopenRestoresEverything) {
  // Absent values: the defaults, the reference in the image centre.
  testenv::RecordingStore empty;
  const TouchUpSettings d = LoadTouchUpSettings(empty, 101, -60);
  EXPECT_EQ(d.values.pen, 10);
  EXPECT_EQ(d.values.refX, 50);
  EXPECT_EQ(d.values.refY, 30);
  EXPECT_TRUE(d.polygon.IsEmpty());

  TouchUpSettings s;
  s.values = {-30, 40, 3, 0x123456, 64, 17, 19, 1, 0, 1, 1};
  s.polygon.Add({0, 0});
  s.polygon.Add({258, -1});
  s.polygon.Add({5, 70000});
  const std::vector<uint8_t> bytes = PolygonToBytes(s.polygon);
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 16),
            (std::vector<uint8_t>{2, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  {
    plat::Registry store("Kalvero");
    ASSERT_TRUE(SaveTouchUpSettings(store, s));
  }
  plat::Registry again("Kalvero");
  EXPECT_EQ(again.GetBytes("Options", "RetuPoly"), bytes);
  const TouchUpSettings back = LoadTouchUpSettings(again, 10, 10);
  for (const ToolSlot<TouchUpValues>& slot : kTouchUp.Slots())
    EXPECT_EQ(back.values.*slot.member, s.values.*slot.member) << slot.field.key;
  EXPECT_TRUE(back.polygon == s.polygon);
  // An incomplete last pair is dropped.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
  EXPECT_EQ(PolygonFromBytes(cut).GetSize(), 2);
}

}  // namespace
