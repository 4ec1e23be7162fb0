/*
 * Tests the curve, white balance and colour or light range dialogs, and the histogram pane their
 * previews feed. Pictures are synthetic, mostly two flat halves, so the colour under a click and
 * the value it should give are known in advance. Each dialog runs with exec, which blocks; the
 * steps are therefore queued through OnModal and carried out inside the dialog's loop. Checks
 * after exec then look at what was kept: preset files, settings or the return value.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "editor/shell/IniFile.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/view/MaskEdit.h"
#include "editor/tools_tone/ui/ColorRangeBase.h"
#include "editor/tools_tone/ui/GetColorCurves.h"
#include "editor/tools_tone/ui/GetLightRange.h"
#include "editor/tools_tone/ui/GetWhiteBalance.h"
#include "editor/tools_tone/ui/Histogramm.h"
#include "tests/editor/tools_tone/ToneFakes.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ViewEvents.h"

using undofix::Grid;

namespace {

// The dialog always gets a pointer to the image member. Until a test fills it, "no picture"
// therefore means an empty image and not a null pointer.
struct Env {
  Env() {
    program.SaveSettings = 1;
    program.PreviewDelay = 0;
    dialog.services.settings = &store;
    dialog.program = &program;
    dialog.image = &image;
  }
  testenv::RecordingStore store;
  CProgramSettings program;
  AdjustDialogEnv dialog;
  CDib image;
};

// Runs fn on the modal widget of type W once it is up.
template <class W>
void OnModal(std::function<void(W&)> fn) {
  // Call this before the exec or click that opens the widget. The timer fires in the innermost
  // running loop, so a call from inside another fn reaches a dialog opened on top of the first.
  QTimer::singleShot(0, [fn] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    // Lets pending layout and paint events through, so fn finds the dialog as a user would.
    QApplication::processEvents();
    fn(*w);
    if (w->isVisible()) w->done(QDialog::Rejected);  // a failed assertion ends the run
  });
}

// Converts curve coordinates to widget coordinates. The diagram is 260 wide for 256 values, which
// leaves 2 pixels on each side: value 60 is at 62.
QPoint Diag(int x, int y) { return {x + 2, y + 2}; }

std::string PresetFile(const std::string& name, const std::string& pairs) {
  const std::string path = testenv::TempDir() + "/" + name;
  // The foreign section comes first, so a test can see whether saving the presets keeps the rest
  // of the file.
  const std::string text = "[Other]\r\nk=v\r\n[ColorCurves]\r\n" + pairs;
  testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  return path;
}

}  // namespace

TEST(GetColorCurvesDlg, DiagramMouseSaveAsAndPresets) {
  Env env;
  undofix::ToDib(undofix::Noise(120, 80, 3), env.image);
  const std::string file = PresetFile("curves.ini", "Drop=0,255,1,1,1,0,255,127,127,255,0\r\n");
  // Shows afterwards that the queued steps ran at all; a dialog that closed by itself would
  // otherwise pass unnoticed.
  bool ran = false;
  OnModal<CGetColorCurves>([&](CGetColorCurves& dlg) {
    ran = true;
    CColorCurvesModel& m = dlg.Model();
    QWidget* d = dlg.Diagram();
    EXPECT_EQ(d->size(), QSize(260, 260));
    // Knots are x, y pairs with y counted downwards, so the plain diagonal runs from 0,255 through
    // 127,127 to 255,0.
    EXPECT_EQ(m.values.knots, (std::vector<double>{0, 255, 127, 127, 255, 0}));
    // The preview has rendered: the diagram shows its histograms.
    QApplication::processEvents();
    dlg.PreviewControl()->repaint();
    EXPECT_TRUE(dlg.HasHistograms());
    // Left press on the curve away from the knot inserts and drags it;
    // a move beyond the diagram keeps it on the border.
    const int y60 = int(std::lround(m.curve[2 * 60 + 1]));
    testenv::Press(d, Diag(60, y60));
    ASSERT_EQ(m.KnotCount(), 4);
    testenv::Move(d, Diag(70, 400));
    // The new knot is the second pair, so its x and y are elements 2 and 3. The y of 400 is held
    // at 255.
    EXPECT_EQ(m.values.knots[2], 70);
    EXPECT_EQ(m.values.knots[3], 255);
    testenv::Release(d, Diag(70, 400));
    EXPECT_FALSE(m.dragging);
    // A right click removes it again (four knots), not the last inner one.
    testenv::Press(d, Diag(71, 254), Qt::RightButton);
    EXPECT_EQ(m.KnotCount(), 3);
    // With three knots left, a right click exactly on the middle one removes nothing.
    testenv::Press(d, Diag(127, 127), Qt::RightButton);
    EXPECT_EQ(m.KnotCount(), 3);
    // Typed levels.
    auto* startEdit = qobject_cast<QLineEdit*>(FindControl(&dlg, CGetColorCurves::IDC_START_EDIT));
    ASSERT_NE(startEdit, nullptr);
    const int before = m.startLevel;
    startEdit->clear();
    QTest::keyClicks(startEdit, "300");  // not the 30 taken on the way
    EXPECT_EQ(m.startLevel, before);
    startEdit->clear();
    QTest::keyClicks(startEdit, "40");
    EXPECT_EQ(m.startLevel, 40);
    // The start level is the height of the first knot measured from below, so 40 becomes 255 - 40
    // = 215, and the slider uses the same reversed number.
    EXPECT_EQ(m.values.knots[1], 215);
    auto* slider = qobject_cast<QSlider*>(FindControl(&dlg, CGetColorCurves::IDC_START));
    EXPECT_EQ(slider->value(), 215);
    // "Save as" with the text input answered.
    OnModal<CGetTextInput>([](CGetTextInput& ask) {
      ask.Edit()->setText("Mine");
      ask.accept();
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(&dlg, CGetColorCurves::IDC_SAVE_AS)), Qt::LeftButton);
    EXPECT_EQ(dlg.Presets().items.at("Mine"), m.PresetText());
    auto* list = qobject_cast<QComboBox*>(FindControl(&dlg, CGetColorCurves::IDC_PRESETS));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), "Mine");
    // Chosen with Ctrl: removed; then Cancel.
    dlg.ChoosePreset(list->findText("Drop"), true);
    EXPECT_EQ(list->count(), 1);
    dlg.reject();
  });
  CGetColorCurves dlg(env.dialog, file);
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_TRUE(ran);
  CIniFile ini;
  ASSERT_TRUE(ini.Read(file.c_str()));
  const int s = ini.FindSection("ColorCurves");
  ASSERT_GE(s, 0);
  // The preset file has been saved despite the cancel: Mine was added, Drop is gone, and the other
  // section is untouched.
  EXPECT_EQ(ini.GetKeyCount(s), 1);
  EXPECT_EQ(ini.GetKeyAt(s, 0), "Mine");
  EXPECT_EQ(ini.GetValue(ini.FindSection("Other"), "k"), "v");
}

TEST(GetColorCurvesDlg, PreviewDoubleClickAddsAKnotAtItsBrightness) {
  Env env;
  // Filled with grey 90 throughout; the loop then blackens the left half.
  Grid g{600, 400, std::vector<uint8_t>(600 * 400 * 3, 90)};
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) g.At(x, y)[0] = g.At(x, y)[1] = g.At(x, y)[2] = 0;  // black half
  undofix::ToDib(g, env.image);
  OnModal<CGetColorCurves>([&](CGetColorCurves& dlg) {
    QWidget* p = dlg.PreviewControl();
    p->repaint();
    const QImage shown = dlg.Painted();
    ASSERT_FALSE(shown.isNull());
    // The picture fills the control's width: black on the left, grey on the right.
    const QPoint black(shown.width() / 4, shown.height() / 2), grey(shown.width() * 3 / 4, shown.height() / 2);
    ASSERT_EQ(shown.pixel(black), qRgb(0, 0, 0));
    const int v = qRed(shown.pixel(grey));  // 90 through the curve
    ASSERT_GT(v, 0);
    // Below 127 the new knot sorts between the first and the middle one, which the expected list
    // relies on.
    ASSERT_LT(v, 127);
    QTest::mouseDClick(p, Qt::LeftButton, {}, black);
    // Black would give a knot at 0, where the curve already has its end point, so the count stays
    // at three.
    EXPECT_EQ(dlg.Model().KnotCount(), 3);
    QTest::mouseDClick(p, Qt::LeftButton, {}, grey);
    // The knot lands on the diagonal: a grey of 90 would give the pair 90,165.
    EXPECT_EQ(dlg.Model().values.knots, (std::vector<double>{0, 255, double(v), double(255 - v), 127, 127, 255, 0}));
    dlg.accept();
  });
  CGetColorCurves dlg(env.dialog, testenv::TempDir() + "/none.ini");
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
}

TEST(HistogramPane, FedByThePreviewAndEmptyWithoutImage) {
  CHistogramm pane;
  pane.resize(300, 200);
  pane.show();
  QApplication::processEvents();
  ASSERT_EQ(pane.Tabs()->count(), 4);
  EXPECT_EQ(pane.Tabs()->tabText(0), "I");
  EXPECT_EQ(pane.Tabs()->tabText(3), "B");
  // The picture of a pane without data, kept as the reference for "empty" further down.
  const QImage grid = pane.TabPicture(CHistogramModel::Red);
  ASSERT_FALSE(grid.isNull());
  Env env;
  undofix::ToDib(undofix::Noise(90, 60, 9), env.image);
  env.dialog.histogram = &pane;
  OnModal<CGetWhiteBalance>([&](CGetWhiteBalance& dlg) {
    dlg.PreviewControl()->repaint();
    dlg.accept();
  });
  {
    CGetWhiteBalance dlg(env.dialog);
    dlg.exec();
  }  // its preview stays attached (and feeds the pane alone) while it lives
  // An empty histogram reports a maximum of 1, not 0, so only a value above 1 proves that data
  // arrived.
  EXPECT_GT(pane.Model().MaxOf(CHistogramModel::Red), 1u);
  EXPECT_NE(pane.TabPicture(CHistogramModel::Red), grid);
  pane.SetImage(nullptr, true);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(pane.TabPicture(CHistogramModel::Channel(c)), grid) << c;

  // The view's feed: taken while visible and no preview is attached.
  pane.ViewImage(&env.image);
  EXPECT_GT(pane.Model().MaxOf(CHistogramModel::Blue), 1u);
  EXPECT_TRUE(pane.Model().PeakShown());
  pane.ViewImage(nullptr);
  EXPECT_EQ(pane.Model().MaxOf(CHistogramModel::Blue), 1u);
  {
    CPreviewModel attached;
    ASSERT_TRUE(attached.Attach(&env.image, 200, 200));
    // The pane was emptied just before, so a maximum still at 1 means this picture was ignored.
    pane.ViewImage(&env.image);
    EXPECT_EQ(pane.Model().MaxOf(CHistogramModel::Blue), 1u);
  }
  // The attached preview is gone by now, which leaves the hidden pane as the only reason to ignore
  // the picture.
  pane.hide();
  pane.ViewImage(&env.image);
  EXPECT_EQ(pane.Model().MaxOf(CHistogramModel::Blue), 1u);
}

// The tabs as painted: grey, light red, light green, light blue, whichever
// is active.
TEST(HistogramPane, TabsShowTheirChannelColours) {
  CHistogramm pane;
  pane.resize(300, 200);
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  const QRgb colours[4] = {qRgb(0xC0, 0xC0, 0xC0), qRgb(0xFF, 0xC0, 0xC0), qRgb(0xC0, 0xFF, 0xC0),
                           qRgb(0xC0, 0xC0, 0xFF)};
  QTabBar* bar = pane.Tabs()->tabBar();
  for (int active : {0, 2}) {
    pane.Tabs()->setCurrentIndex(active);
    const QImage shot = bar->grab().toImage();
    for (int i = 0; i < 4; ++i) {
      const QRect r = bar->tabRect(i);
      // Beside the letter, half way down the tab.
      const QPoint at(r.left() + 5, r.center().y());
      // The grabbed image is in device pixels, hence the scaling of the point. The mask drops the
      // alpha byte.
      EXPECT_EQ(shot.pixel(at * shot.devicePixelRatio()) & 0xFFFFFF, colours[i] & 0xFFFFFF)
          << "tab " << i << " with tab " << active << " active";
    }
  }
}

TEST(GetWhiteBalanceDlg, PickRegionAndReset) {
  Env env;
  Grid g{600, 400, std::vector<uint8_t>(600 * 400 * 3, 128)};
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) {
      // Stored blue, green, red: the left half is red 200, green 100, blue 60.
      g.At(x, y)[0] = 60;
      g.At(x, y)[1] = 100;
      g.At(x, y)[2] = 200;
    }
  undofix::ToDib(g, env.image);
  env.store.WriteInt(CProgramSettings::kSection, "PreDiv", 128);
  OnModal<CGetWhiteBalance>([&](CGetWhiteBalance& dlg) {
    EXPECT_EQ(dlg.PreDivSlider()->value(), 128);
    QWidget* p = dlg.PreviewControl();
    p->repaint();
    // Double-click on the coloured half: offsets by the rule.
    plat::Point probe{p->width() / 4, p->height() / 2}, at{0, 0};
    dlg.PreviewToImage(&probe, &at);
    // Keeps the probe well away from the colour border at x = 300, where scaling could mix the two
    // halves.
    ASSERT_LT(at.x, 290);
    QTest::mouseDClick(p, Qt::LeftButton, {}, QPoint(probe.x, probe.y));
    // Each offset moves its channel to the average: (200 + 100 + 60) / 3 = 120, so red gets 120 -
    // 200 = -80, green 20 and blue 60.
    EXPECT_EQ(dlg.Values().red, -80);
    EXPECT_EQ(dlg.Values().green, 20);
    EXPECT_EQ(dlg.Values().blue, 60);
    // The processed left half previews grey where the colour was.
    p->repaint();
    const QImage shown = dlg.Painted();
    // Visible because the split of 128 out of 256 processes the left half, where the probe lies.
    EXPECT_EQ(shown.pixel(probe.x, probe.y), qRgb(120, 120, 120));
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(&dlg, CGetWhiteBalance::IDC_RESET)), Qt::LeftButton);
    EXPECT_EQ(dlg.Values().red, 0);
    // A region on the coloured half, drawn with the polygon input.
    const int x0 = probe.x - 10, y0 = probe.y - 10;
    // Queued before the region button is clicked, since the polygon is drawn while that click is
    // still being handled. Three left clicks set corners and the right click ends the input. The
    // values are captured by copy.
    testenv::Later([p, x0, y0] {
      for (QPoint q : {QPoint(x0, y0), QPoint(x0 + 20, y0), QPoint(x0 + 20, y0 + 20)}) {
        testenv::Press(p, q);
        testenv::Release(p, q);
      }
      testenv::Press(p, QPoint(x0, y0 + 20), Qt::RightButton);
      testenv::Release(p, QPoint(x0, y0 + 20), Qt::RightButton);
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(&dlg, CGetWhiteBalance::IDC_REGION)), Qt::LeftButton);
    EXPECT_EQ(dlg.Values().red, -80);
    EXPECT_EQ(dlg.Values().blue, 60);
    // A two-point polygon changes nothing.
    CPoly2D two;
    two.Add({probe.x, probe.y});
    two.Add({probe.x + 5, probe.y});
    EXPECT_FALSE(dlg.UseRegion(two));
    dlg.accept();
  });
  // Counted after the test's own PreDiv write and before exec, so only writes made by the dialog
  // are looked at.
  const size_t before = env.store.writes.size();
  CGetWhiteBalance dlg(env.dialog);
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  // The split is not written back by this dialog.
  for (size_t i = before; i < env.store.writes.size(); ++i) EXPECT_NE(env.store.writes[i].key, "PreDiv");
}

TEST(RangeDialogs, TypedValuesPickAndSignalThroughTheMask) {
  Env env;
  Grid g{600, 400, std::vector<uint8_t>(600 * 400 * 3, 0)};
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) g.At(x, y)[2] = 255;  // red left half, black right
  undofix::ToDib(g, env.image);
  CImageDocument doc;
  undofix::ToDib(g, doc.m_Image);
  // Declared before both dialogs, so it outlives them.
  CMaskEdit editor;
  ASSERT_TRUE(editor.Init(doc));
  OnModal<CGetColorRange>([&](CGetColorRange& dlg) {
    QWidget* p = dlg.PreviewControl();
    p->repaint();
    plat::Point red{p->width() / 4, p->height() / 2};
    QTest::mouseDClick(p, Qt::LeftButton, {}, QPoint(red.x, red.y));
    // Pure red has hue 0, which the dialog gives as 360 in the field, while the slider stands at
    // 0.
    EXPECT_EQ(dlg.Window().centre, 360);
    EXPECT_EQ(dlg.CentreEdit()->text(), "360");
    EXPECT_EQ(dlg.CentreSlider()->value(), 0);
    QTest::keyClicks(dlg.WidthEdit(), "0");  // "100": taken
    // setText replaces the field in one step; the digits that follow arrive singly and are judged
    // after each key.
    dlg.WidthEdit()->setText("");
    QTest::keyClicks(dlg.WidthEdit(), "361");
    EXPECT_EQ(dlg.Window().width, 36);  // "3", "36" taken, "361" not
    p->repaint();
    // Red lies in the window 342..18: shown in the signal colour, cyan.
    const QImage shown = dlg.Painted();
    // The signal colour is the complement of the pixel: red 255,0,0 turns into 0,255,255.
    EXPECT_EQ(shown.pixel(red.x, red.y), qRgb(0, 255, 255));
    dlg.accept();
  });
  CGetColorRange colour(env.dialog);
  EXPECT_EQ(colour.exec(), QDialog::Accepted);

  OnModal<CGetLightRange>([&](CGetLightRange& dlg) {
    EXPECT_EQ(dlg.Window().centre, 180);
    QTest::keyClicks(dlg.CentreEdit(), "6");  // "1806" is not taken
    EXPECT_EQ(dlg.Window().centre, 180);
    dlg.CentreEdit()->setText("");
    QTest::keyClicks(dlg.CentreEdit(), "256");
    // "2" and "25" were taken on the way; "256" is beyond the range, so 25 stays.
    EXPECT_EQ(dlg.Window().centre, 25);
    dlg.CentreEdit()->setText("");
    QTest::keyClicks(dlg.CentreEdit(), "2");
    QWidget* p = dlg.PreviewControl();
    p->repaint();
    // Black (luminance 0) lies in 0..7 and shows white; red (76) does not.
    const QImage shown = dlg.Painted();
    // The same complement rule turns black into white. Red has luminance 0.299 * 255, about 76,
    // lies outside the window and keeps its colour.
    EXPECT_EQ(shown.pixel(p->width() * 3 / 4, p->height() / 2), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(p->width() / 4, p->height() / 2), qRgb(255, 0, 0));
    dlg.reject();
  });
  CGetLightRange light(env.dialog);
  EXPECT_EQ(light.exec(), QDialog::Rejected);
}

TEST(GetColorCurvesDlg, NoPictureEndsAtOnceAndKeepsThePresets) {
  Env env;  // no image
  const std::string file = PresetFile("kept.ini", "Keep=0,255,1,1,1,0,255,127,127,255,0\r\n");
  CGetColorCurves dlg(env.dialog, file);
  // No steps are queued here, so exec has to return by itself; it does so with 0, as for a cancel.
  EXPECT_EQ(dlg.exec(), 0);
  CCurvePresets back;
  back.Load(file);
  // Ending without a picture must not write an empty preset list over the file.
  EXPECT_EQ(back.items.size(), 1u);
}
