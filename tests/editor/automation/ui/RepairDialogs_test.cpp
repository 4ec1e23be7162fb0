/*
 * Tests three repair dialogs without a main frame: the optimizer with its saved settings, the hot
 * pixel threshold and the CDefStuck defect editor. Gradient bitmaps and a small histogram allow
 * the expected values to be worked out by hand. The editor's zoom has 10 x 10 cells of 20 pixels,
 * and on both axes image pixel = centre + cell - 5. The coordinates expected in its tests follow
 * from that rule.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/automation/ui/DefStuck.h"
#include "editor/automation/ui/HotPixelDlg.h"
#include "editor/automation/ui/OptimizerDialog.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/view/ChildView.h"
#include "imagelib/ops/Paint24.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Red depends on x alone, so a red value tells the column: at width 30, column 2 has 2 * 255 / 30
// = 17 and column 20 has 170. Create comes before Init, so that the painter works on the new
// bitmap.
void Gradient(CDib& d, int w, int h) {
  d.Create(w, h, 24);
  CPaint24 p;
  p.Init(d);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixel(x, y, plat::Rgb(uint8_t(x * 255 / w), uint8_t(40 + y), 120));
}

// Compares the colour bytes row by row and leaves out the padding: at width 30 that is 90 bytes a
// row. Both bitmaps must have 24 bits per pixel.
bool SamePixels(const CDib& a, const CDib& b) {
  if (a.Width() != b.Width() || a.Lines() != b.Lines()) return false;
  for (int y = 0; y < a.Lines(); ++y)
    if (memcmp(a.Adr() + y * a.BPL(), b.Adr() + y * b.BPL(), size_t(a.Width()) * 3)) return false;
  return true;
}

}  // namespace

TEST(OptimizerDialog, TextSliderAndSettings) {
  CDib image;
  Gradient(image, 120, 90);
  testenv::RecordingStore store;
  // Strength and slider run in opposite directions, slider = 100 - strength, so the stored 30
  // appears as 70.
  store.values[{"Options", "Zt519"}] = "30";
  store.values[{"Options", "PreDiv"}] = "100";
  {
    COptimizerDialog dlg(nullptr, &image, &store, true, nullptr);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.m.strength, 30);
    EXPECT_EQ(dlg.StrengthSlider()->value(), 70);
    EXPECT_EQ(dlg.SplitSlider()->value(), 100);
    // A number above 100 is refused and the last strength stays. Text without leading digits
    // counts as 0, and of 55abc the leading 55 is taken.
    dlg.Text()->setText("150");
    EXPECT_EQ(dlg.m.strength, 30);
    EXPECT_EQ(dlg.StrengthSlider()->value(), 70);
    dlg.Text()->setText("x");
    EXPECT_EQ(dlg.m.strength, 0);
    dlg.Text()->setText("55abc");
    EXPECT_EQ(dlg.m.strength, 55);
    EXPECT_EQ(dlg.StrengthSlider()->value(), 45);
    dlg.StrengthSlider()->setValue(0);
    EXPECT_EQ(dlg.m.strength, 100);
    EXPECT_EQ(dlg.Text()->text(), "100");
    dlg.StrengthSlider()->setValue(100);
    EXPECT_EQ(dlg.m.strength, 0);
    // At strength 0 the rendering must equal the source pixel for pixel.
    dlg.Preview()->SetStrength(dlg.m.strength);
    dlg.Preview()->Render();
    ASSERT_TRUE(dlg.Preview()->Rendered() && dlg.Preview()->Source());
    EXPECT_TRUE(SamePixels(*dlg.Preview()->Rendered(), *dlg.Preview()->Source()));
    dlg.StrengthSlider()->setValue(20);
    store.writes.clear();
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(&dlg, 1)), Qt::LeftButton);
  }
  // The strength is stored, not the slider position: slider 20 gives 100 - 20 = 80.
  EXPECT_EQ(store.GetInt("Options", "Zt519", 0), 80);

  // "SaveSettings" off: 100 / 256 at the start, nothing written.
  store.writes.clear();
  COptimizerDialog off(nullptr, &image, &store, false, nullptr);
  off.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&off));
  // The store still holds 80 from the first dialog, so 100 also shows that stored values are not
  // read in this mode.
  EXPECT_EQ(off.m.strength, 100);
  EXPECT_EQ(off.SplitSlider()->value(), 256);
  off.m.OnOK();
  EXPECT_TRUE(store.writes.empty());

  // No image to preview: the dialog ends at once with 0, like Cancel.
  COptimizerDialog none(nullptr, nullptr, &store, false, nullptr);
  EXPECT_EQ(none.exec(), 0);
}

TEST(HotPixelDlg, StartsBetweenThePeaks) {
  uint32_t h[256] = {};
  // Bins count in pairs: 20 and 21 make one peak, 200 and 201 the other. Taken one pair on, they
  // are 22 and 202, and the start is 224 / 2 = 112.
  h[20] = 5000, h[21] = 100, h[200] = 900;
  CHotPixelDlg dlg(h, nullptr);
  EXPECT_EQ(dlg.threshold, (22 + 202) / 2);  // peaks recorded one pair on
  EXPECT_EQ(dlg.ThresholdSlider()->value(), dlg.threshold);
  // The tallest bin is divided by the box height of 512 in whole numbers, which gives 9, and the
  // slider starts at that maximum.
  EXPECT_EQ(dlg.ZoomSlider()->maximum(), 5000 / 512);
  EXPECT_EQ(dlg.ZoomSlider()->value(), 5000 / 512);
  EXPECT_EQ(dlg.Box()->size(), QSize(512, 512));
  dlg.ThresholdSlider()->setValue(77);
  EXPECT_EQ(dlg.Text()->text(), "77");
}

// Opens the defect editor on a view whose client area has the size of its 30 x 20 image. dlg is a
// plain pointer because one test closes it early. The destructor body runs before the members are
// destroyed, so the dialog goes before the view, folders and chooser it was given.
class DefStuckTest : public ::testing::Test {
 protected:
  DefStuckTest() : folders(testenv::TempFolder("prog"), testenv::TempFolder("data")) {
    Gradient(view.m_Dib, 30, 20);
    view.SetClientSize(30, 20);
    view.FitZoom();
    dlg = new CDefStuck(view, folders, &chooser, nullptr, nullptr);
    dlg->show();
  }
  ~DefStuckTest() override { delete dlg; }

  CServices services;
  CProgramSettings settings;
  CChildView view{services, settings};
  CAppFolders folders;
  testenv::ScriptedChooser chooser;
  CDefStuck* dlg = nullptr;
};

TEST_F(DefStuckTest, ListLineCentresAndSelectsTheMiddleCell) {
  ASSERT_EQ(CDefStuck::Open(), dlg);
  dlg->centreX = 10, dlg->centreY = 10;
  // The click at (64, 159) is in cell 64 / 20 = 3 and, on the last pixel row of its cell, 159 / 20
  // = 7. Around centre 10 that is image pixel 10 + 3 - 5 = 8 and 10 + 7 - 5 = 12.
  QTest::mouseClick(dlg->Zoom(), Qt::LeftButton, {}, QPoint(3 * 20 + 4, 7 * 20 + 19));
  EXPECT_EQ(dlg->cellX, 3);
  EXPECT_EQ(dlg->cellY, 7);
  dlg->OnButton(CDefStuck::IDC_NEW_DEFECT);  // (8, 12)
  EXPECT_EQ(dlg->List()->count(), 1);
  EXPECT_EQ(dlg->List()->currentRow(), 0);
  EXPECT_EQ(dlg->List()->item(0)->text(), "8,12,");
  dlg->cellX = 4;
  dlg->OnButton(CDefStuck::IDC_NEW_NEIGHBOUR);  // (9, 12)
  EXPECT_EQ(dlg->List()->item(0)->text(), "8,12,9,12,");
  dlg->centreX = 0, dlg->centreY = 0, dlg->cellX = dlg->cellY = -1;
  // Choosing the row that is already current sends no signal, so the row is cleared first to make
  // the next call a real change.
  dlg->List()->setCurrentRow(-1);
  dlg->List()->setCurrentRow(0);
  EXPECT_EQ(dlg->centreX, 8);
  EXPECT_EQ(dlg->centreY, 12);
  // Cell 5 shows the centre pixel itself, so the defect ends up selected.
  EXPECT_EQ(dlg->cellX, 5);
  EXPECT_EQ(dlg->cellY, 5);
  dlg->OnButton(CDefStuck::IDC_DEL_DEFECT);
  EXPECT_EQ(dlg->List()->count(), 0);
  EXPECT_EQ(dlg->current, -1);
}

// A list without a highlighted line (the cell chosen is a neighbour) that
// merely gets the focus keeps the cell the user chose: only a choice in
// the list moves to a defect.
TEST_F(DefStuckTest, TheFocusAloneChoosesNoLine) {
  dlg->centreX = 10, dlg->centreY = 10;
  dlg->cellX = dlg->cellY = 3;
  dlg->OnButton(CDefStuck::IDC_NEW_DEFECT);  // (8, 8)
  dlg->cellX = 4;
  dlg->OnButton(CDefStuck::IDC_NEW_NEIGHBOUR);  // (9, 8)
  ASSERT_EQ(dlg->List()->count(), 1);
  ASSERT_EQ(dlg->List()->currentRow(), -1);
  // A widget has the keyboard focus only in an active window, so the test waits for that first.
  dlg->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
  // A Qt item view without a current row can make its first row current when it gets the focus by
  // Tab. The reason is given because focus by mouse does not do this.
  dlg->List()->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(dlg->List()->hasFocus());
  EXPECT_EQ(dlg->List()->currentRow(), -1);
  EXPECT_EQ(dlg->centreX, 10);
  EXPECT_EQ(dlg->centreY, 10);
  EXPECT_EQ(dlg->cellX, 4);
  EXPECT_EQ(dlg->cellY, 3);
}

TEST_F(DefStuckTest, MovesAreRefusedAtTheZoomsEdges) {
  struct Case {
    int id, cellX, cellY;
    bool allowed;
    int centreX, centreY;
  };
  // An allowed move shifts the centre by one and the cell by one the other way. RIGHT from cell 8
  // gives centre 9 and cell 9, and 10 + 8 - 5 equals 9 + 9 - 5 = 13. From an edge cell there is no
  // room for that, so the centre stays at 10.
  const Case cases[] = {{CDefStuck::IDC_RIGHT, 9, 4, false, 10, 10}, {CDefStuck::IDC_RIGHT, 8, 4, true, 9, 10},
                        {CDefStuck::IDC_UP, 4, 0, false, 10, 10},    {CDefStuck::IDC_UP, 4, 1, true, 10, 11},
                        {CDefStuck::IDC_LEFT, 0, 4, false, 10, 10},  {CDefStuck::IDC_DOWN, 4, 9, false, 10, 10},
                        {CDefStuck::IDC_DOWN, 4, 8, true, 10, 9}};
  for (const Case& c : cases) {
    dlg->centreX = dlg->centreY = 10;
    dlg->cellX = c.cellX, dlg->cellY = c.cellY;
    int px, py;
    ASSERT_TRUE(dlg->SelectedPixel(px, py));
    QTest::mouseClick(dlg->Button(c.id), Qt::LeftButton);
    EXPECT_EQ(dlg->centreX, c.centreX) << c.id;
    EXPECT_EQ(dlg->centreY, c.centreY) << c.id;
    int qx, qy;
    dlg->SelectedPixel(qx, qy);
    EXPECT_EQ(qx, px);  // the selected image pixel stays
    EXPECT_EQ(qy, py);
  }
}

TEST_F(DefStuckTest, ZoomShowsBlackOutsideAndOnlyInnerCrosses) {
  dlg->centreX = 0, dlg->centreY = 0;
  ASSERT_TRUE(dlg->AddDefect(1, 1));
  dlg->AddNeighbour(1, 1, 2, 1);
  dlg->AddNeighbour(1, 1, 20, 1);  // outside the zoom
  dlg->current = 0;
  std::unique_ptr<CDib> zoom = dlg->RenderZoom(view.m_Dib);
  ASSERT_TRUE(zoom);
  CPaint24 p;
  p.Init(*zoom);
  EXPECT_EQ(p.GetPixel(50, 50), plat::Rgb(0, 0, 0));  // pixel (-3, -3)
  CPaint24 src;
  src.Init(view.m_Dib);
  EXPECT_EQ(p.GetPixel(105, 105), src.GetPixel(0, 0));
  // The defect is in cell 1 - 0 + 5 = 6, pixels 120 to 139, with its cross through 130. The
  // neighbour's cell 7 has its middle at 150, while pixel (20, 1) would need cell 25.
  EXPECT_EQ(p.GetPixel(130, 125), plat::Rgb(255, 255, 0));  // defect (1, 1): vertical at 130
  EXPECT_EQ(p.GetPixel(125, 130), plat::Rgb(255, 0, 0));
  EXPECT_EQ(p.GetPixel(150, 125), plat::Rgb(0, 255, 255));  // neighbour (2, 1)
  // The result still uses every neighbour: mean of (2, 1) and (20, 1).
  std::unique_ptr<CDib> result = dlg->RenderResult(view.m_Dib);
  ASSERT_TRUE(result);
  CPaint24 r;
  r.Init(*result);
  const plat::ColorRef a = src.GetPixel(2, 1), b = src.GetPixel(20, 1);
  // The result is not magnified, so the defect is at 1 + 5 = 6. The neighbours' reds 17 and 170
  // give 93; the visible neighbour alone would give 17.
  EXPECT_EQ(plat::RedOf(r.GetPixel(6, 6)), (plat::RedOf(a) + plat::RedOf(b)) / 2);
}

TEST_F(DefStuckTest, ViewClickMovesTheCentre) {
  plat::Point expect{17, 9};
  plat::Point client = expect;
  // The view's client point of image pixel (17, 9) under the current geometry.
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 20; ++y) {
      plat::Point q{x, y};
      // ScreenToImage overwrites its argument, so x and y are needed to keep the client point. If
      // several points match, the last one is used.
      view.ScreenToImage(q);
      if (q.x == 17 && q.y == 9) client = {x, y};
    }
  dlg->cellX = 2, dlg->cellY = 3;
  EXPECT_TRUE(CDefStuck::TakeViewClick(client));
  EXPECT_TRUE(CDefStuck::TakeViewClick(client));  // the double click's second press: harmless
  EXPECT_EQ(dlg->centreX, 17);
  EXPECT_EQ(dlg->centreY, 9);
  EXPECT_EQ(dlg->cellX, 2);
  delete dlg;
  // Null keeps the fixture's destructor from deleting the dialog a second time.
  dlg = nullptr;
  EXPECT_FALSE(CDefStuck::TakeViewClick(client));  // closed: the view handles its clicks
}
