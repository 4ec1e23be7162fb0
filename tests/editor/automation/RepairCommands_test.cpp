#include "editor/automation/RepairCommands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "editor/automation/HotPixelRef.h"
#include "editor/view/ImageDocument.h"
#include "imagelib/ops/Paint24.h"
#include "tests/support/TestEnv.h"

namespace {

void Fill(CDib& d, int w, int h, plat::ColorRef c) {
  d.Create(w, h, 24);
  d.Clear(c);
}

std::string TopUndo(const CImageDocument& doc) {
  char text[256] = "";
  return doc.m_Undo.CanUndo(nullptr, text) ? std::string(text) : std::string("<none>");
}

}  // namespace

TEST(RepairCommands, RefusedHotPixelCorrectionRecordsNothing) {
  CHotPixelRef ref;
  CImageDocument doc;
  Fill(doc.m_Image, 8, 6, plat::Rgb(50, 60, 70));
  std::string why;
  EXPECT_FALSE(DoHotPixelCorrection(doc, ref, &why));  // no reference
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(TopUndo(doc), "<none>");
  EXPECT_FALSE(doc.m_bModified);

  CDib other;
  Fill(other, 9, 6, plat::Rgb(255, 255, 255));
  ASSERT_TRUE(ref.Define(other, [](const uint32_t*, int& t) {
    t = 100;
    return true;
  }));
  why.clear();
  EXPECT_FALSE(DoHotPixelCorrection(doc, ref, &why));  // another size
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(TopUndo(doc), "<none>");
  EXPECT_FALSE(doc.m_bModified);

  CDib same;
  Fill(same, 8, 6, plat::Rgb(255, 255, 255));
  ASSERT_TRUE(ref.Define(same, [](const uint32_t*, int& t) {
    t = 100;
    return true;
  }));
  // Every pixel is marked, but on a plain image the neighbours' mean is the
  // pixel itself: nothing changes, so neither an entry nor the flag stay.
  EXPECT_FALSE(DoHotPixelCorrection(doc, ref, &why));
  EXPECT_EQ(TopUndo(doc), "<none>");
  EXPECT_FALSE(doc.m_bModified);

  CPaint24 p;
  ASSERT_TRUE(p.Init(doc.m_Image));
  p.SetPixel(3, 2, plat::Rgb(250, 250, 250));
  EXPECT_TRUE(DoHotPixelCorrection(doc, ref, &why));
  EXPECT_EQ(TopUndo(doc), "HotPixel");
  EXPECT_TRUE(doc.m_bModified);
  EXPECT_NE(p.GetPixel(3, 2), plat::Rgb(250, 250, 250));
}

TEST(RepairCommands, OptimiserAndStuckPixelFileKeepUndo) {
  CImageDocument doc;
  doc.m_Image.Create(40, 30, 24);
  {
    CPaint24 p;
    p.Init(doc.m_Image);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) p.SetPixel(x, y, plat::Rgb(uint8_t(6 * x), uint8_t(8 * y), 90));
  }
  ASSERT_TRUE(DoZt519(doc, 40));
  EXPECT_EQ(TopUndo(doc), "Zt519 40");
  EXPECT_TRUE(doc.m_bModified);

  doc.m_bModified = false;
  EXPECT_FALSE(DoStuckPixelFile(doc, testenv::TempPath("missing.spd")));
  EXPECT_EQ(TopUndo(doc), "Zt519 40");
  EXPECT_FALSE(doc.m_bModified);
  const std::string spd = testenv::TempPath("cam.spd");
  std::ofstream(spd) << "3,3,0,0,\n";
  CPaint24 p;
  p.Init(doc.m_Image);
  const plat::ColorRef corner = p.GetPixel(0, 0);
  ASSERT_TRUE(DoStuckPixelFile(doc, spd));
  EXPECT_EQ(TopUndo(doc), "StuckPixel");
  CPaint24 q;
  q.Init(doc.m_Image);
  EXPECT_EQ(q.GetPixel(3, 3), corner);
}
