#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "editor/automation/HotPixelRef.h"
#include "editor/automation/StuckPixelMap.h"
#include "editor/shell/AppFolders.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/Paint24.h"
#include "tests/support/TestEnv.h"

namespace {

// A w x h 24-bit image, pixel (x, y) = (10x + y, 100 + x, 200 - y) (R, G, B).
std::unique_ptr<CDib> Pattern(int w, int h) {
  auto d = std::make_unique<CDib>();
  d->Create(w, h, 24);
  CPaint24 p;
  p.Init(*d);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixel(x, y, plat::Rgb(uint8_t(10 * x + y), uint8_t(100 + x), uint8_t(200 - y)));
  return d;
}

plat::ColorRef At(CDib& d, int x, int y) {
  CPaint24 p;
  p.Init(d);
  return p.GetPixel(x, y);
}

void Put(CDib& d, int x, int y, plat::ColorRef c) {
  CPaint24 p;
  p.Init(d);
  p.SetPixel(x, y, c);
}

bool Same(const CDib& a, const CDib& b) {
  if (a.Width() != b.Width() || a.Lines() != b.Lines()) return false;
  for (int y = 0; y < a.Lines(); ++y)
    if (std::memcmp(a.Adr() + y * a.BPL(), b.Adr() + y * b.BPL(), size_t(a.Width()) * 3)) return false;
  return true;
}

CHotPixelRef::ThresholdChooser Choose(int threshold) {
  return [threshold](const uint32_t*, int& t) {
    t = threshold;
    return true;
  };
}

}  // namespace

TEST(HotPixelThreshold, TwoPeakHistogram) {
  struct Case {
    std::array<std::pair<int, uint32_t>, 4> bins;
    int threshold;
  };
  // Peaks at the pairs 20/21 and 200/201 (recorded one pair later); a
  // single peak halves its position; no peak gives 0.
  const Case cases[] = {
      {{{{20, 500}, {21, 400}, {200, 90}, {201, 80}}}, (22 + 202) / 2},
      {{{{60, 50}, {61, 0}, {0, 0}, {0, 0}}}, 62 / 2},
      {{{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}, 0},
  };
  for (const Case& c : cases) {
    uint32_t h[256] = {};
    for (auto [bin, n] : c.bins) h[bin] += n;
    EXPECT_EQ(HotPixelThreshold(h), c.threshold) << c.bins[0].first;
  }
}

TEST(HotPixelRef, RepairsFromTheUpdatedImage) {
  CHotPixelRef ref;
  auto reference = Pattern(6, 5);
  {
    CPaint24 p;
    p.Init(*reference);
    p.Clear(plat::Rgb(10, 10, 10));
    p.SetPixel(2, 2, plat::Rgb(10, 250, 10));  // two side by side
    p.SetPixel(3, 2, plat::Rgb(10, 10, 250));
    p.SetPixel(0, 0, plat::Rgb(250, 10, 10));  // the corner
  }
  uint32_t seen = 0;
  ASSERT_TRUE(ref.Define(*reference, [&](const uint32_t* h, int& t) {
    seen = h[10];
    t = 128;
    return true;
  }));
  EXPECT_EQ(seen, 6u * 5u);  // smallest channel of every pixel is 10
  auto img = Pattern(6, 5);
  auto before = Pattern(6, 5);
  Put(*img, 2, 2, plat::Rgb(255, 255, 255));  // the hot pixel itself
  Put(*before, 2, 2, plat::Rgb(255, 255, 255));
  ASSERT_TRUE(ref.Apply(*img));
  // Expected means, by hand: the left one from the original neighbours,
  // the right one with the repaired left one in its window.
  auto mean = [&](CDib& src, int x, int y) {
    int r = 0, g = 0, b = 0;
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) {
        if (!i && !j) continue;
        const plat::ColorRef c = At(src, std::clamp(x + i, 0, 5), std::clamp(y + j, 0, 4));
        r += plat::RedOf(c), g += plat::GreenOf(c), b += plat::BlueOf(c);
      }
    return plat::Rgb(uint8_t(r / 8), uint8_t(g / 8), uint8_t(b / 8));
  };
  CDib expect(*before);
  Put(expect, 0, 0, mean(expect, 0, 0));
  Put(expect, 2, 2, mean(expect, 2, 2));
  Put(expect, 3, 2, mean(expect, 3, 2));
  EXPECT_TRUE(Same(*img, expect));
  EXPECT_NE(At(*img, 3, 2), mean(*before, 3, 2));  // the left repair fed in
  EXPECT_EQ(At(*img, 1, 1), At(*before, 1, 1));  // not hot
}

TEST(HotPixelRef, RefusalsLeaveThingsAsTheyWere) {
  CHotPixelRef ref;
  auto reference = Pattern(6, 5);
  ASSERT_TRUE(ref.Define(*reference, Choose(0)));
  auto other = Pattern(7, 5), taller = Pattern(6, 6);
  auto keep = Pattern(7, 5);
  EXPECT_FALSE(ref.Apply(*other));
  EXPECT_FALSE(ref.Apply(*taller));
  EXPECT_TRUE(Same(*other, *keep));

  // An 8-bit image is refused and the earlier reference goes too.
  CDib grey;
  ASSERT_TRUE(grey.CreateGray(6, 5));
  EXPECT_FALSE(ref.Define(grey, Choose(0)));
  EXPECT_FALSE(ref.HasReference());
  auto img = Pattern(6, 5);
  EXPECT_FALSE(ref.Apply(*img));
  EXPECT_TRUE(Same(*img, *Pattern(6, 5)));

  // Cancel drops the reference as well; a threshold no channel exceeds changes nothing.
  ASSERT_TRUE(ref.Define(*reference, Choose(255)));
  EXPECT_TRUE(ref.Apply(*img));
  EXPECT_TRUE(Same(*img, *Pattern(6, 5)));
  EXPECT_FALSE(ref.Define(*reference, [](const uint32_t*, int&) { return false; }));
  EXPECT_FALSE(ref.HasReference());
}

TEST(StuckPixelMap, RepairRules) {
  auto src = Pattern(8, 6);
  Put(*src, 1, 1, plat::Rgb(10, 20, 30));
  Put(*src, 2, 1, plat::Rgb(11, 21, 31));
  CStuckPixelMap map;
  ASSERT_TRUE(map.AddDefect(5, 5));  // no neighbours: untouched
  ASSERT_TRUE(map.AddDefect(3, 3));
  ASSERT_TRUE(map.AddNeighbour(3, 3, 1, 1));
  ASSERT_TRUE(map.AddNeighbour(3, 3, 2, 1));
  ASSERT_TRUE(map.AddDefect(0, 0));  // neighbour outside: read at (7, 0)
  ASSERT_TRUE(map.AddNeighbour(0, 0, 40, -3));
  ASSERT_TRUE(map.AddDefect(9, 2));  // outside: ignored
  ASSERT_TRUE(map.AddNeighbour(9, 2, 1, 1));
  ASSERT_TRUE(map.AddDefect(6, 2));  // mutual neighbours
  ASSERT_TRUE(map.AddNeighbour(6, 2, 7, 2));
  ASSERT_TRUE(map.AddDefect(7, 2));
  ASSERT_TRUE(map.AddNeighbour(7, 2, 6, 2));
  EXPECT_FALSE(map.AddDefect(3, 3));
  EXPECT_FALSE(map.AddNeighbour(4, 4, 1, 1));

  CDib before(*src);
  std::unique_ptr<CDib> out(map.Repair(*src));
  ASSERT_TRUE(out);
  EXPECT_TRUE(Same(*src, before));
  CDib expect(before);
  Put(expect, 3, 3, plat::Rgb(10, 20, 30));
  Put(expect, 0, 0, At(before, 7, 0));
  Put(expect, 6, 2, At(before, 7, 2));
  Put(expect, 7, 2, At(before, 6, 2));
  EXPECT_TRUE(Same(*out, expect));

  // A section: the defect (3, 3) lands at (1, 1) of a 4 x 4 copy from (2, 2).
  CDib section;
  ASSERT_TRUE(section.Create(4, 4, 24));
  section.Clear(0);
  std::unique_ptr<CDib> part(map.RepairSection(section, *src, -2, -2));
  ASSERT_TRUE(part);
  EXPECT_EQ(At(*part, 1, 1), plat::Rgb(10, 20, 30));
  EXPECT_EQ(At(*part, 0, 0), plat::Rgb(0, 0, 0));

  CDib grey;
  grey.CreateGray(4, 4);
  EXPECT_EQ(map.Repair(grey), nullptr);
}

TEST(StuckPixelMap, EntriesAndFiles) {
  CStuckPixelMap map;
  ASSERT_TRUE(map.AddDefect(120, 45));
  for (auto [x, y] : {std::pair{119, 45}, {121, 45}, {120, 44}, {120, 46}}) map.AddNeighbour(120, 45, x, y);
  EXPECT_EQ(map.m_Entries[0], "120,45,119,45,121,45,120,44,120,46,");
  EXPECT_TRUE(map.RemoveNeighbour(120, 45, 7, 7));  // absent: success, same content
  EXPECT_EQ(map.m_Entries[0], "120,45,119,45,121,45,120,44,120,46,");
  EXPECT_TRUE(map.RemoveNeighbour(120, 45, 121, 45));
  EXPECT_TRUE(map.RemoveNeighbour(120, 45, 120, 45));  // never the defect pair
  EXPECT_EQ(map.m_Entries[0], "120,45,119,45,120,44,120,46,");
  EXPECT_FALSE(map.RemoveNeighbour(1, 1, 2, 2));
  const CPoly2D e = map.GetEntry(0);
  ASSERT_EQ(e.GetSize(), 4);
  EXPECT_EQ(e[0].x, 120);
  EXPECT_EQ(e[3].y, 46);
  EXPECT_EQ(map.GetEntry(1).GetSize(), 0);

  // A long line (beyond 259 characters) survives the round trip.
  ASSERT_TRUE(map.AddDefect(-3, 7));
  for (int i = 0; i < 60; ++i) map.AddNeighbour(-3, 7, 1000 + i, 2000 + i);
  ASSERT_GT(map.m_Entries[1].size(), 259u);
  const std::string path = testenv::TempPath("round.spd");
  ASSERT_TRUE(map.Save(path));
  CStuckPixelMap back;
  back.AddDefect(1, 1);
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.m_Entries, map.m_Entries);
  EXPECT_EQ(testenv::ReadBytes(path).back(), '\n');

  // The third line repeats the first's defect: reading stops there. A single
  // number left over is ignored.
  const std::string bad = testenv::TempPath("bad.spd");
  std::ofstream(bad) << "5,6,7,8,9\n10,11,\n5,6,1,1,\n20,21,\n";
  ASSERT_TRUE(back.Load(bad));
  EXPECT_EQ(back.m_Entries, (std::vector<std::string>{"5,6,7,8,", "10,11,"}));
  std::ofstream(bad) << "1,2,\n\n3,4,\n";
  ASSERT_TRUE(back.Load(bad));
  EXPECT_EQ(back.m_Entries, (std::vector<std::string>{"1,2,"}));
  EXPECT_FALSE(back.Load(testenv::TempPath("none/missing.spd")));
  EXPECT_EQ(back.m_Entries, (std::vector<std::string>{"1,2,"}));
  EXPECT_FALSE(back.Save(testenv::TempPath("none") + "/dir/x.spd"));
}

// A map of 80,000 defects loads in linear time (a quadratic load takes
// minutes); the bound leaves room for sanitizers and a loaded machine.
TEST(StuckPixelMap, LongMapLoadsQuickly) {
  constexpr int kLines = 80000;
  std::string text;
  for (int i = 0; i < kLines; ++i) {
    const int x = i % 4000, y = i / 4000;
    text += std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(x + 1) + "," + std::to_string(y) + ",\n";
  }
  text += "3999,19,1,1,\n";  // repeats the last defect: reading stops
  const std::string path = testenv::WriteTemp("long.spd", {text.begin(), text.end()});
  CStuckPixelMap map;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(map.Load(path));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(map.m_Entries.size(), size_t(kLines));
  EXPECT_EQ(map.m_Entries.back(), "3999,19,4000,19,");
  EXPECT_EQ(map.Find(3999, 19), kLines - 1);
  EXPECT_LT(seconds, 5.0);
  std::printf("stuck-pixel map of %d lines loaded in %.3f s\n", kLines, seconds);
}

TEST(StuckPixelMap, FilesOfBothFolders) {
  const std::string prog = testenv::TempFolder("prog"), data = testenv::TempFolder("data");
  for (const std::string& p : {prog + "/b.spd", prog + "/a.SPD", data + "/b.spd", data + "/c.spd", prog + "/x.txt"})
    std::ofstream(p) << "1,1,\n";
  const CAppFolders folders(prog, data);
  EXPECT_EQ(ListStuckPixelFiles(folders),
            (std::vector<std::string>{prog + "/a.SPD", data + "/b.spd", data + "/c.spd"}));
}
