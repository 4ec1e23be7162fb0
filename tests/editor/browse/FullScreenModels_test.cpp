/*
 * Checks the paging, key and hit arithmetic of a full-screen grid of cells, the window of
 * previous, current and next picture behind a full-screen viewer, and the layout of several
 * pictures in one view. The arithmetic is compared with fixed numbers. The list tests replace the
 * decoder with a fake that writes a picture's index into its width, so positions are read back
 * from the pictures themselves and the order of render calls is compared. One test decodes real
 * files, which it first makes with ImageMagick.
 */
#include <gtest/gtest.h>

#include "editor/browse/FullScreenBrowserGeometry.h"
#include "editor/browse/FullScreenList.h"
#include "editor/browse/MultiViewLayout.h"
#include "tests/support/TestEnv.h"

using Key = FullScreenBrowserGeometry::Key;

TEST(FullScreenBrowserGeometry, GridPagesKeysAndHits) {
  // Whole cells only, with the rest split evenly as a margin: 1024 / 160 gives 6 rows and leaves
  // 64, so top is 32.
  const FullScreenBrowserGeometry a = FullScreenBrowserGeometry::Make(1280, 1024, 160);
  EXPECT_EQ(a.columns, 8);
  EXPECT_EQ(a.rows, 6);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.top, 32);
  const FullScreenBrowserGeometry b = FullScreenBrowserGeometry::Make(1024, 768, 160);
  EXPECT_EQ(b.columns, 6);
  EXPECT_EQ(b.rows, 4);
  EXPECT_EQ(b.left, 32);
  EXPECT_EQ(b.top, 64);
  EXPECT_EQ(a.PageFirst(47), 0);
  // Cell 48 lies in the seventh row of 8 columns. The page moves down by just the one row needed
  // to show it, so it starts at 8 and not at 48.
  EXPECT_EQ(a.PageFirst(48), 8);
  EXPECT_EQ(a.PageEnd(8, 50), 50);
  // Cell 10 on a page that starts at 8 is column 2 of row 0, hence 2 x 160 = 320 from the left.
  EXPECT_EQ(a.CellRect(10, 8), (plat::Rect{320, 32, 480, 192}));

  FullScreenBrowserGeometry g;
  g.columns = 4;
  g.rows = 3;
  struct Case {
    Key key;
    int from, count, to;
  };
  // A page step is one row less than the page, here 2 x 4 = 8. PageDown from 3 would reach 11 and
  // is cut to the last index, 9. PageUp from 5 would reach -3 and goes to 1 instead, the top row
  // of the same column. Up from the top row stays where it is.
  const Case cases[] = {
      {Key::PageDown, 3, 10, 9}, {Key::PageDown, 0, 10, 8}, {Key::PageUp, 9, 10, 1}, {Key::PageUp, 5, 10, 1},
      {Key::PageUp, 2, 10, 2},   {Key::Up, 2, 10, 2},       {Key::Up, 6, 10, 2},     {Key::Down, 7, 10, 9},
      {Key::Left, 0, 10, 0},     {Key::Right, 9, 10, 9},    {Key::Home, 5, 10, 0},   {Key::End, 5, 10, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(g.Move(c.key, c.from, c.count), c.to) << int(c.key) << " from " << c.from;
  for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Home, Key::End, Key::PageUp, Key::PageDown})
    EXPECT_EQ(g.Move(k, 0, 1), 0) << "a list of one, key " << int(k);

  // Release over a cell: first + row x columns + column.
  EXPECT_EQ(a.HitTest(2 * 160 + 5, 32 + 160 + 5, 8, 100), 8 + 8 + 2);
  EXPECT_EQ(a.HitTest(5, 10, 0, 100), -1) << "in the top margin";
  // Column 7 of row 5 is index 47, a cell on the screen but beyond a list of 40.
  EXPECT_EQ(a.HitTest(7 * 160 + 1, 32 + 5 * 160 + 1, 0, 40), -1) << "past the list";
}

namespace {
// Renders record their calls; an index in bad fails.
struct FakeRender {
  std::vector<std::pair<int, bool>> calls;
  std::vector<int> bad;
  // The call is recorded before the failure check, so failed decodes count too. On failure the
  // target is left as it came, which Shown later reports as -1.
  bool operator()(int i, CDib& target, bool draw) {
    calls.push_back({i, draw});
    if (std::find(bad.begin(), bad.end(), i) != bad.end()) return false;
    // Width i + 1 carries the index, as index 0 could not be a width of 0. Shown takes the 1 off
    // again.
    target.Create(i + 1, 1, 24);
    return true;
  }
};
int Shown(const CDib& d) { return d.m_hBitmap ? d.Width() - 1 : -1; }
}  // namespace

TEST(FullScreenList, StepsOverReadyNeighbours) {
  FakeRender r;
  CFullScreenList list;
  list.files = {"a", "b", "c", "d"};
  list.index = 9;
  list.render = [&r](int i, CDib& t, bool d) { return r(i, t, d); };
  // Start clamps the index but renders nothing: the calls compared after Show below were not
  // cleared in between.
  list.Start();
  EXPECT_EQ(list.index, 3) << "clamped";
  list.index = 1;
  list.Show();
  // The current picture is rendered first and with drawing, then both neighbours without it.
  EXPECT_EQ(r.calls, (std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}}));
  r.calls.clear();
  EXPECT_EQ(list.Forward(), CFullScreenList::Step::Moved);
  EXPECT_EQ(Shown(list.current), 2);
  EXPECT_EQ(Shown(list.previous), 1);
  EXPECT_EQ(r.calls, (std::vector<std::pair<int, bool>>{{3, false}})) << "the ready one shown, the next preloaded";
  r.calls.clear();
  list.Forward();
  EXPECT_EQ(list.Forward(), CFullScreenList::Step::None) << "at the end";
  list.slideShow = true;
  // PostHome only asks for the jump to the first picture. The list stays on 3, so the Back that
  // follows lands on 2.
  EXPECT_EQ(list.Forward(), CFullScreenList::Step::PostHome);
  list.Back();
  EXPECT_EQ(Shown(list.current), 2);
  EXPECT_EQ(Shown(list.next), 3);
  EXPECT_EQ(Shown(list.previous), 1);
  // A neighbour that failed to decode is decoded with drawing when reached.
  r.bad = {1};
  list.Home();
  r.calls.clear();
  list.Forward();
  // The failed preload of 1 is tried again, now with drawing. As that fails too, picture 2 is not
  // preloaded after it.
  EXPECT_EQ(r.calls, (std::vector<std::pair<int, bool>>{{1, true}}));
  EXPECT_EQ(Shown(list.current), -1);
}

TEST(FullScreenList, ListOfOneAndRemovals) {
  FakeRender r;
  CFullScreenList one;
  one.files = {"only"};
  one.render = [&r](int i, CDib& t, bool d) { return r(i, t, d); };
  one.Show();
  EXPECT_EQ(one.Back(), CFullScreenList::Step::None);
  EXPECT_EQ(one.Forward(), CFullScreenList::Step::None);
  one.slideShow = true;
  EXPECT_EQ(one.Forward(), CFullScreenList::Step::PostHome);
  // False says that the list is now empty and there is nothing left to show.
  EXPECT_FALSE(one.RemoveCurrent()) << "the only image deleted";

  CFullScreenList list;
  list.files = {"a", "b", "c"};
  list.render = [&r](int i, CDib& t, bool d) { return r(i, t, d); };
  list.End();
  ASSERT_TRUE(list.RemoveCurrent());
  EXPECT_EQ(list.index, 1) << "the new last";
  EXPECT_EQ(Shown(list.current), 1);
  // The index is set without a Show, so the removal has to go by the index: "a" goes and "b" moves
  // up to 0.
  list.index = 0;
  ASSERT_TRUE(list.RemoveCurrent());
  EXPECT_EQ(list.files, std::vector<std::string>{"b"});
  EXPECT_EQ(list.index, 0);
}

TEST(MultiView, GridAndReducedDecodeScale) {
  struct Case {
    int count, w, h, columns, rows;
  };
  // Wide shapes get the extra row and tall ones the extra column: 5 at 400x300 give 2 x 3, at
  // 300x400 3 x 2. Three pictures leave one cell of 2 x 2 empty.
  const Case grids[] = {{5, 400, 300, 2, 3}, {5, 300, 400, 3, 2}, {2, 400, 300, 1, 2}, {2, 300, 400, 2, 1},
                        {3, 400, 300, 2, 2}, {4, 300, 300, 2, 2}, {1, 10, 10, 1, 1},  {9, 640, 480, 3, 3}};
  for (const Case& c : grids) {
    int columns = 0, rows = 0;
    MultiViewGrid(c.count, c.w, c.h, columns, rows);
    EXPECT_EQ(columns, c.columns) << c.count << " " << c.w << "x" << c.h;
    EXPECT_EQ(rows, c.rows) << c.count << " " << c.w << "x" << c.h;
  }
  EXPECT_EQ(MultiViewJpegScale(4000, 3000, 400, 300), 8);
  // The side that shrinks more decides: 3000 / 400 is 7.5 but 4000 / 300 is 13.3, which allows 8.
  // In the next case the ratios are 7.5 and 6.7, so the scale stays at 4.
  EXPECT_EQ(MultiViewJpegScale(3000, 4000, 400, 300), 8);
  EXPECT_EQ(MultiViewJpegScale(3000, 2000, 400, 300), 4);
  EXPECT_EQ(MultiViewJpegScale(500, 400, 400, 300), 1);
  EXPECT_EQ(MultiViewCellAt(450, 350, 404, 304, 2), 3);
  // x = 900 falls in column 2, which a grid of two columns lacks. Without that check the hit would
  // count as cell 2, the first of the next row.
  EXPECT_EQ(MultiViewCellAt(900, 10, 404, 304, 2), -1);
}

TEST(MultiView, JpegsAreDecodedReducedAndFitted) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string dir = testenv::TempFolder("multiview");
  for (const char* size : {"4000x3000", "3000x4000"}) {
    const std::string path = dir + "/" + size + ".jpg";
    ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", size, "xc:gray50", path}), 0);
    int scale = 0;
    std::unique_ptr<CDib> cell = LoadMultiViewImage(path.c_str(), 400, 300, &scale);
    ASSERT_TRUE(cell) << size;
    // The decoder's reduction by 8 gives 500x375 for the wide picture, and a second step then fits
    // that into 400x300.
    EXPECT_EQ(scale, 8) << size;
    EXPECT_TRUE(cell->Width() == 400 || cell->Lines() == 300) << cell->Width() << "x" << cell->Lines();
    EXPECT_LE(cell->Width(), 400);
    EXPECT_LE(cell->Lines(), 300);
  }
  // A small picture is enlarged.
  const std::string small = dir + "/small.png";
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "40x30", "xc:white", small}), 0);
  std::unique_ptr<CDib> big = LoadMultiViewImage(small.c_str(), 396, 296);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->Lines(), 296);
  // The height limits the enlargement: 296 / 30 is 9.87, which makes the width 394.7. The
  // tolerance leaves the rounding open.
  EXPECT_NEAR(big->Width(), 395, 1);
  EXPECT_FALSE(LoadMultiViewImage((dir + "/missing.jpg").c_str(), 100, 100));
}

TEST(TextColour, WhiteOverDarkBlackOverBright) {
  // The value is the largest of the three channels, here 0x80 = 128. White text is used up to and
  // including 160.
  EXPECT_TRUE(WhiteTextOver(plat::ColorRef(0x00804020)));   // value 128
  EXPECT_TRUE(WhiteTextOver(plat::ColorRef(0x00A0A0A0)));   // value 160
  EXPECT_FALSE(WhiteTextOver(plat::ColorRef(0x00A1A1A1)));  // value 161
  EXPECT_FALSE(WhiteTextOver(plat::ColorRef(0x00F0D0B0)));
}
