/*
 * Drives CPreviewModel the way a dialog would: attach a document with a box size, compose through
 * a render callback, then click and drag. The callback is mostly Invert, so a processed pixel can
 * be told from an untouched one and its value is known from the source. Further tests cover masks,
 * the histogram's first flag, the flag behind PreviewActive, and CPreviewRefresh, which runs on a
 * fake clock so that delays are exact.
 */
#include "editor/tools_tone/PreviewModel.h"

#include <gtest/gtest.h>

#include "editor/view/MaskEdit.h"
#include "tests/editor/tools_retouch/MaskTestImages.h"
#include "tests/editor/tools_tone/ToneFakes.h"

using tonefix::Invert;
using undofix::Grid;

namespace {

// Keeps the picture twice: as the CDib the model attaches to and as a grid for expected values.
// The tests declare it before the model, so it is destroyed after it.
struct Doc {
  Doc(int w, int h, uint32_t seed = 1) : grid(tonefix::Picture(w, h, seed)) { undofix::ToDib(grid, dib); }
  Grid grid;
  CDib dib;
};

// Columns of the composed picture that differ from the unprocessed source.
int ProcessedColumns(const Grid& shown, const Grid& source) {
  // Inverting changes any byte, since v = 255 - v has no whole solution, so a processed column is
  // counted even if its colours are mid grey. The search in a column stops at the first row that
  // differs.
  int n = 0;
  for (int x = 0; x < shown.w; ++x) {
    bool differs = false;
    for (int y = 0; y < shown.h && !differs; ++y)
      for (int c = 0; c < 3; ++c) differs |= const_cast<Grid&>(shown).At(x, y)[c] != const_cast<Grid&>(source).At(x, y)[c];
    n += differs;
  }
  return n;
}

}  // namespace

TEST(PreviewModel, SplitProcessesPreDivTwoHundredFiftySixthsOfTheWidth) {
  struct Case {
    // The processed width is preDiv / 256 of the preview: 512 * 128 / 256 = 256. At preDiv 0 one
    // 256th remains, in whole pixels: 512 / 256 = 2, but 200 / 256 = 0.
    int docW, docH, preDiv, processed;
  } cases[] = {
      {1024, 512, 256, 512}, {1024, 512, 128, 256}, {1024, 512, 0, 2},  // 512 wide preview
      {200, 100, 0, 0},                                               // narrower than 256: none
      {200, 100, 256, 200},
  };
  for (const Case& c : cases) {
    Doc doc(c.docW, c.docH);
    CPreviewModel m;
    // The box loses 4 pixels to its border, so 516 leaves 512, and the 1024 x 512 document is
    // halved. The 200 x 100 document already fits and keeps its size.
    ASSERT_TRUE(m.Attach(&doc.dib, 516, 516));
    m.m_nPreDiv = c.preDiv;
    CPreviewModel::Picture pic;
    ASSERT_TRUE(m.Compose(Invert, pic));
    const Grid shown = undofix::FromDib(*pic.image), source = undofix::FromDib(*m.ScaledSource());
    EXPECT_EQ(ProcessedColumns(shown, source), c.processed) << c.docW << " " << c.preDiv;
    // What is processed is processed from the left, the rest untouched.
    const Grid inverted = undofix::FromDib(*Invert(*m.ScaledSource()));
    // The count alone would accept changed columns anywhere; this pins them to the left side.
    for (int x = 0; x < shown.w; ++x)
      ASSERT_EQ(const_cast<Grid&>(shown).At(x, 0)[0],
                x < c.processed ? const_cast<Grid&>(inverted).At(x, 0)[0] : const_cast<Grid&>(source).At(x, 0)[0]);
  }
}

TEST(PreviewModel, FitDetailAndPointsMeasuredFromThePicture) {
  Doc doc(400, 300);
  CPreviewModel m;
  ASSERT_TRUE(m.Attach(&doc.dib, 204, 204));
  // The box leaves 200 x 200, and the 400 x 300 document is scaled by the tighter side: one half,
  // giving 200 x 150.
  ASSERT_EQ(m.ScaledSource()->Width(), 200);
  ASSERT_EQ(m.ScaledSource()->Lines(), 150);
  EXPECT_TRUE(PreviewActive());

  CPreviewModel::Picture fit;
  ASSERT_TRUE(m.Compose(Invert, fit));
  EXPECT_EQ(fit.at.x, 4);   // (204 - 200) / 2 + 2
  EXPECT_EQ(fit.at.y, 29);  // (204 - 150) / 2 + 2
  // The frame starts 2 pixels left of and above the picture and ends with it: 4 + 200 = 204 and 29
  // + 150 = 179.
  EXPECT_EQ(fit.frame, (plat::Rect{2, 27, 204, 179}));
  plat::Point out{};
  const plat::Point corner{4, 29}, far{4 + 199, 29 + 149};
  m.PreviewToImage(&corner, &out);
  EXPECT_EQ(out, (plat::Point{0, 0}));
  m.PreviewToImage(&far, &out);
  // The last preview pixel maps to 199 * 2 = 398 and 149 * 2 = 298, the first document pixel it
  // stands for, not the document's last one.
  EXPECT_EQ(out, (plat::Point{398, 298}));

  // Right click on the picture's point (100, 75) = document (200, 150): the detail view centres it.
  ASSERT_TRUE(m.RightClick({4 + 100, 29 + 75}));
  EXPECT_FALSE(m.ShowsFitted());
  // The visible part is 200 pixels wide and high, so the clicked document point minus 100 puts it
  // in the middle.
  EXPECT_EQ(m.m_nScrollX, 200 - 100);
  EXPECT_EQ(m.m_nScrollY, 150 - 100);
  CPreviewModel::Picture detail;
  ASSERT_TRUE(m.Compose(Invert, detail));
  EXPECT_EQ(detail.at, (plat::Point{2, 2}));
  EXPECT_EQ(detail.clip, (plat::Rect{0, 0, 200, 200}));
  Grid shown = undofix::FromDib(*detail.image);
  // The detail image is 204 wide although the clip draws 200 of it, so the size and the visible
  // rectangle below count 204.
  ASSERT_EQ(shown.w, 204);
  // The detail view is not scaled: image pixel (x, y) is document pixel (100 + x, 50 + y), tested
  // up to the last row and column.
  for (int y : {0, 77, 203})
    for (int x : {0, 50, 203}) ASSERT_EQ(shown.At(x, y)[1], 255 - doc.grid.At(100 + x, 50 + y)[1]) << x << "," << y;
  const plat::Point p{2, 2};
  m.PreviewToImage(&p, &out);
  EXPECT_EQ(out, (plat::Point{100, 50}));
  plat::Rect visible{};
  m.GetVisibleRect(&visible);
  EXPECT_EQ(visible, (plat::Rect{100, 50, 304, 254}));

  // A drag moves the view with the mouse; with Ctrl the offset moves too, within -32..32.
  m.LeftDown({50, 50});
  // The mouse went 40 left and 10 down, so the scroll becomes 100 + 40 = 140 and 50 - 10 = 40. The
  // Ctrl offset follows the mouse itself: -40 is held at -32, and 10 stays.
  EXPECT_TRUE(m.MouseMove({10, 60}, true));
  EXPECT_EQ(m.m_nScrollX, 140);
  EXPECT_EQ(m.m_nScrollY, 40);
  EXPECT_EQ(m.m_nCtrlX, -32);
  EXPECT_EQ(m.m_nCtrlY, 10);
  // The scroll would reach 100 + 550 = 650 and stops at 196. Without Ctrl the offset keeps its
  // earlier value.
  EXPECT_TRUE(m.MouseMove({-500, 60}, false));
  EXPECT_EQ(m.m_nScrollX, 400 - 204);  // capped at the document's right edge
  EXPECT_EQ(m.m_nCtrlX, -32);
  m.LeftUp();
  EXPECT_FALSE(m.MouseMove({0, 0}, true));

  // A second right click returns to the fitted view; without the toggle nothing changes.
  ASSERT_TRUE(m.RightClick({0, 0}));
  EXPECT_TRUE(m.ShowsFitted());
  m.m_bRightToggle = false;
  EXPECT_FALSE(m.RightClick({50, 50}));
  EXPECT_TRUE(m.ShowsFitted());
}

TEST(PreviewModel, SmallDocumentsStayFittedAndShortSidesCentred) {
  {
    Doc doc(100, 80);
    CPreviewModel m;
    ASSERT_TRUE(m.Attach(&doc.dib, 204, 204));
    // The whole document already shows at full size, so there is no detail view to switch to.
    m.RightClick({100, 100});
    EXPECT_TRUE(m.ShowsFitted());
    CPreviewModel::Picture pic;
    ASSERT_TRUE(m.Compose(Invert, pic));
    EXPECT_EQ(pic.image->Width(), 100);  // never enlarged
    EXPECT_EQ(pic.image->Lines(), 80);
    EXPECT_EQ(pic.at, (plat::Point{54, 64}));
  }
  // Only the height is shorter: the detail view centres the document vertically.
  Doc doc(400, 100);
  CPreviewModel m;
  ASSERT_TRUE(m.Attach(&doc.dib, 204, 204));
  // Set directly, without a click, so the scroll position stays as Attach left it.
  m.m_bFitMode = false;
  CPreviewModel::Picture pic;
  ASSERT_TRUE(m.Compose(Invert, pic));
  Grid shown = undofix::FromDib(*pic.image);
  // 52 rows of padding lie above the 100 document rows. The padding goes through the render step
  // as well, so black comes out as 255.
  const int top = (204 - 100) / 2;
  EXPECT_EQ(shown.At(10, top - 1)[0], 255);  // black above, inverted
  EXPECT_EQ(shown.At(10, top)[0], 255 - doc.grid.At(10, 0)[0]);
  EXPECT_EQ(shown.At(10, top + 99)[0], 255 - doc.grid.At(10, 99)[0]);
  EXPECT_EQ(shown.At(10, top + 100)[0], 255);
  const plat::Point p{12, 2 + top};
  plat::Point out{};
  m.PreviewToImage(&p, &out);
  EXPECT_EQ(out, (plat::Point{10, 0}));
}

TEST(PreviewModel, MaskZeroShowsTheUnprocessedImageInBothModes) {
  Doc doc(400, 300);
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(doc.dib));
  // The figure is added before Attach, after which the scaled mask must exist. In the fitted view
  // it covers half the size, about 100 x 90 pixels.
  masktest::Add(edit.m_list, kFigureRectangle, {100, 60, 300, 240});
  CPreviewModel m;
  ASSERT_TRUE(m.Attach(&doc.dib, 204, 204));
  ASSERT_TRUE(m.m_ScaledMask);
  for (int preDiv : {256, 128}) {
    m.m_nPreDiv = preDiv;
    m.m_bFitMode = true;
    CPreviewModel::Picture pic;
    ASSERT_TRUE(m.Compose(Invert, pic));
    Grid shown = undofix::FromDib(*pic.image), source = undofix::FromDib(*m.ScaledSource());
    const std::vector<uint8_t> mask = masktest::Bytes8(*m.m_ScaledMask);
    // Guards against a loop that compares nothing: of 200 x 150 = 30000 pixels the rectangle takes
    // about 9000, so well over 10000 must be unmasked.
    int unmasked = 0;
    for (int y = 0; y < shown.h; ++y)
      for (int x = 0; x < shown.w; ++x)
        if (mask[size_t(y * shown.w + x)] == 0) {
          ++unmasked;
          ASSERT_EQ(shown.At(x, y)[2], source.At(x, y)[2]) << x << "," << y;
        }
    EXPECT_GT(unmasked, 10000);
    EXPECT_NE(shown.At(60, 75)[2], source.At(60, 75)[2]);  // inside the rectangle, left of the split

    // Detail view at (0, 0): the document's own mask decides.
    m.m_bFitMode = false;
    m.m_nScrollX = m.m_nScrollY = 0;
    ASSERT_TRUE(m.Compose(Invert, pic));
    shown = undofix::FromDib(*pic.image);
    for (int y = 0; y < 204; y += 7)
      for (int x = 0; x < 204; x += 7) {
        // The rectangle's right edge at 300 and bottom edge at 240 lie beyond the 204 pixels
        // shown, so the left and top edges are enough. At preDiv 128 the split falls at column
        // 102.
        const bool inside = x >= 100 && y >= 60 && (preDiv == 256 || x < 204 / 2);
        ASSERT_EQ(shown.At(x, y)[0], inside ? 255 - doc.grid.At(x, y)[0] : doc.grid.At(x, y)[0]) << x << "," << y;
      }
  }
  // Without use mask the whole preview is processed.
  m.m_bUseMask = false;
  m.m_nPreDiv = 256;
  m.m_bFitMode = true;
  CPreviewModel::Picture pic;
  ASSERT_TRUE(m.Compose(Invert, pic));
  Grid shown = undofix::FromDib(*pic.image), source = undofix::FromDib(*m.ScaledSource());
  // Pixel (0, 0) lies outside the rectangle, so it is inverted here because the mask is ignored.
  EXPECT_EQ(shown.At(0, 0)[0], 255 - source.At(0, 0)[0]);
}

TEST(PreviewModel, FirstHistogramFlagAndFailures) {
  Doc doc(300, 200);
  tonefix::FakeHistogram pane;
  {
    CPreviewModel m;
    ASSERT_TRUE(m.Attach(&doc.dib, 104, 104));
    pane.visible = false;
    // A hidden pane is no failure: the call succeeds without feeding.
    ASSERT_TRUE(m.FeedHistogram(Invert, &pane));
    EXPECT_TRUE(pane.firsts.empty());  // hidden: no feed, the flag waits
    pane.visible = true;
    ASSERT_TRUE(m.FeedHistogram(Invert, &pane));
    ASSERT_TRUE(m.FeedHistogram(Invert, &pane));
    ASSERT_TRUE(m.Attach(&doc.dib, 154, 154));  // a resize
    ASSERT_TRUE(m.FeedHistogram(Invert, &pane));
    // One entry for each feed of the visible pane: the first feed after an Attach carries true,
    // the repeat false, and attaching again with a new size sets the flag once more.
    EXPECT_EQ(pane.firsts, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(pane.width, 150);

    // A failing render ends the paint and the feed; nothing is composed.
    CPreviewModel::Picture pic;
    // An empty pointer is how a render callback reports failure. The model stays attached
    // afterwards, so the preview still counts as active.
    auto failing = [](CDib&) { return std::unique_ptr<CDib>(); };
    EXPECT_FALSE(m.Compose(failing, pic));
    EXPECT_FALSE(pic.image);
    EXPECT_FALSE(m.FeedHistogram(failing, &pane));
    EXPECT_TRUE(PreviewActive());
  }
  // Leaving the block destroyed the model, and that clears the flag. The refused Attach below must
  // not set it.
  EXPECT_FALSE(PreviewActive());
  CDib empty;
  CPreviewModel m;
  EXPECT_FALSE(m.Attach(&empty, 104, 104));
  EXPECT_FALSE(PreviewActive());
}

TEST(PreviewRefresh, DelayCoalescesAndZeroRepaintsAtOnce) {
  tonefix::FakeClock clock;
  int repaints = 0;
  {
    CPreviewRefresh now(&clock, 0, [&] { ++repaints; });
    // With no delay the repaint runs inside the call, so three calls give three repaints and no
    // timer is created.
    for (int i = 0; i < 3; ++i) now.Refresh();
    EXPECT_EQ(repaints, 3);
    EXPECT_TRUE(clock.timers.empty());
  }
  repaints = 0;
  {
    CPreviewRefresh later(&clock, 50, [&] { ++repaints; });
    later.Refresh();
    clock.Advance(20);
    later.Refresh();
    clock.Advance(20);
    later.Refresh();
    EXPECT_EQ(repaints, 0);
    EXPECT_TRUE(later.Pending());
    // The calls came at 0, 20 and 40 ms, and each starts the 50 ms anew. At 89 ms nothing has run;
    // at 90 ms the single repaint comes. Without the restart it would have come at 50.
    clock.Advance(49);
    EXPECT_EQ(repaints, 0);
    clock.Advance(1);
    EXPECT_EQ(repaints, 1);  // three calls within the delay, one repaint
    EXPECT_FALSE(later.Pending());
    later.Refresh();
    // Kill drops the waiting repaint, so the count stays at 1 however far the clock runs.
    later.Kill();
    clock.Advance(100);
    EXPECT_EQ(repaints, 1);
    // Leaves a refresh waiting while the object goes out of scope.
    later.Refresh();
  }
  clock.Advance(100);  // a timer that outlives its preview does nothing
  EXPECT_EQ(repaints, 1);
}
