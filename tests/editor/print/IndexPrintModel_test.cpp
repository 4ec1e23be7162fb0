/*
 * Checks the arithmetic of the index sheet and the state behind it without a window or real
 * pictures. The first test compares cell, headline and hit-test figures in page pixels, where each
 * page lies below the one before it in one tall coordinate space. The second drives a single model
 * through adding, selecting, removing, commands and saving, so each step depends on the state the
 * earlier ones left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/print/IndexPrintModel.h"
#include "tests/support/ServiceFakes.h"

namespace {

// Every file has a 4 x 3 thumbnail except those named "none*".
std::unique_ptr<CDib> Thumb(const std::string& path) {
  if (path.find("/none") != std::string::npos) return nullptr;
  return std::make_unique<CDib>(4, 3, 24);
}

std::vector<std::string> Files(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back("/pics/p" + std::to_string(i) + ".jpg");
  return out;
}

}  // namespace

// With 5 columns on 4800 pixels a cell is 960 wide, 38 of it gap and 922 image. No gap follows the
// last column, so the grid is 5 * 960 - 38 = 4762 wide and the spare 38 pixels become two margins
// of 19.
TEST(IndexLayout, GridFigures) {
  CIndexPrintModel m;
  m.names = 0;
  IndexLayout l = m.Layout(4800, 6000);
  EXPECT_EQ(l.cellW, 960);
  EXPECT_EQ(l.gap, 38);
  EXPECT_EQ(l.imageW, 922);
  EXPECT_EQ(l.gridW, 4762);
  EXPECT_EQ((l.W - l.gridW) / 2, 19);
  EXPECT_EQ(l.T, 922 * 115 / 100 - 922) << "text size 0: 15 % of the image width";
  EXPECT_EQ(l.cellH, 922) << "no text lines";
  m.landscapeOnly = 1;
  EXPECT_EQ(m.Layout(4800, 6000).cellH, 922 * 3 / 4);
  m.landscapeOnly = 0;
  m.names = m.dates = 1;
  m.textSize = 10;
  l = m.Layout(4800, 6000);
  EXPECT_EQ(l.T, 922 * 125 / 100 - 922);
  EXPECT_EQ(l.cellH, 922 + 2 * l.T);
  // Cells, headline and page number of page 1 (the second page).
  l.count = 40;
  // The count was set by hand, so the figures that depend on it have to be computed again.
  l.Compute();
  const int top = 6000 + l.T;
  EXPECT_EQ(l.Cell(1, 0, 2), (plat::Rect{19 + 2 * 960, top, 19 + 2 * 960 + 922, top + l.cellH}));
  EXPECT_EQ(l.Headline(1), (plat::Rect{0, 6000, 4762, 6000 + l.T}));
  EXPECT_EQ(l.PageNumber(1), (plat::Rect{0, 12000 - l.T, 4800, 12000}));
  EXPECT_EQ(l.HitTest(19 + 2 * 960 + 5, top + 5), l.rowsPerPage * 5 + 2);
  // The first image ends at 19 + 922 = 941 and the second begins at 979, so x = 949 belongs to
  // neither.
  EXPECT_EQ(l.HitTest(19 + 930, top + 5), -1) << "in the gap";
  EXPECT_EQ(l.HitTest(5, 5), -1) << "beside the grid";
}

TEST(IndexPrintModel, ImagesCaptionAndSelection) {
  testenv::RecordingStore store;
  CIndexPrintModel m;
  m.Load(&store);
  EXPECT_EQ(m.columns, 5);
  EXPECT_EQ(m.border, 1);
  EXPECT_EQ(m.names, 1);
  EXPECT_FALSE(m.IsEnabled(CIndexPrintModel::ID_PRINT)) << "no images";
  EXPECT_EQ(m.Caption("Print index", m.Layout(4800, 3000)),
            "Print index   5 Columns, 2 Rows, 0 Pages, 0 Images");

  std::vector<std::string> add = Files(11);
  add.push_back("/pics/clip.MPG");
  add.push_back("/pics/none.jpg");
  // The null thumbnail drops none.jpg. Thumb does supply one for clip.MPG, which is refused all
  // the same, so 11 of 13 paths count.
  EXPECT_EQ(m.AddImages(add, Thumb), 11);
  const IndexLayout l = m.Layout(4800, 3000);
  EXPECT_EQ(l.rowsAll, 3);
  EXPECT_EQ(l.rowsPerPage, 2);
  EXPECT_EQ(l.pages, 2);
  EXPECT_EQ(m.Caption("Print index", l), "Print index   5 Columns, 2 Rows, 2 Pages, 11 Images");

  EXPECT_TRUE(m.Click(3, false));
  EXPECT_TRUE(m.Click(5, true)) << "Ctrl adds";
  EXPECT_EQ(m.CountSelected(), 2);
  EXPECT_TRUE(m.Click(5, false)) << "a plain click on a selected image";
  EXPECT_EQ(m.CountSelected(), 0);
  EXPECT_FALSE(m.Click(11, false)) << "an empty cell";
  m.Click(0, false);
  m.Click(10, true);
  EXPECT_TRUE(m.IsEnabled(CIndexPrintModel::ID_REMOVE));
  EXPECT_TRUE(m.OnCommand(CIndexPrintModel::ID_REMOVE));
  ASSERT_EQ(m.images.size(), 9u);
  EXPECT_EQ(m.images.front().path, "/pics/p1.jpg");
  EXPECT_FALSE(m.IsEnabled(CIndexPrintModel::ID_REMOVE));

  // Columns: Less stops at 1, More has no limit; the flags flip.
  m.columns = 1;
  m.OnCommand(CIndexPrintModel::ID_LESS);
  EXPECT_EQ(m.columns, 1);
  for (int i = 0; i < 20; ++i) m.OnCommand(CIndexPrintModel::ID_MORE);
  EXPECT_EQ(m.columns, 21);
  m.OnCommand(CIndexPrintModel::ID_SHARPEN);
  EXPECT_EQ(m.sharpen, 124);
  EXPECT_TRUE(m.IsChecked(CIndexPrintModel::ID_SHARPEN));
  m.OnCommand(CIndexPrintModel::ID_DATES);
  EXPECT_EQ(m.TextLines(0).size(), 2u);
  EXPECT_EQ(m.TextLines(0)[0], "p1.jpg");

  m.SaveOptions(store);
  CIndexPrintModel again;
  again.Load(&store);
  EXPECT_EQ(again.columns, 21);
  EXPECT_EQ(again.dates, 1);
}
