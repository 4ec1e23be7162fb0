/*
 * Checks the gamma dialog from its controls to the pixels it leaves in the document. One test
 * applies a gamma of 2 through the command and compares the result with numpy and ImageMagick. The
 * others cover typed and stored values, the split preview, and a document with no picture. Env
 * must outlive the dialogs built on it, since they work through pointers to its store, help and
 * settings. Where the command opens the dialog itself, the input is queued beforehand.
 */
#include "editor/tools_tone/ui/GetGamma.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "editor/shell/IHelp.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/tools_tone/ui/ToneCommands.h"
#include "tests/editor/tools_tone/PythonOracle.h"
#include "tests/editor/tools_tone/ToneFakes.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestPictures.h"

namespace {

// Stands in for the help viewer: it reports success and keeps page and anchor joined by "#", so F1
// can be checked without opening anything.
struct RecordingHelp : IHelp {
  bool ShowTopic(const std::string& page, const std::string& anchor) override {
    shown.push_back(page + "#" + anchor);
    return true;
  }
  std::vector<std::string> shown;
};

struct Env {
  // saveSettings decides whether the dialog takes up and writes back the stored gamma value. The
  // delay of 0 keeps the preview from adding waiting time to the tests.
  Env(int saveSettings = 1) {
    program.SaveSettings = saveSettings;
    program.PreviewDelay = 0;
    dialog.services.settings = &store;
    dialog.services.help = &help;
    dialog.program = &program;
  }
  testenv::RecordingStore store;
  RecordingHelp help;
  CProgramSettings program;
  AdjustDialogEnv dialog;
};

// Runs fn on the modal dialog once it is up.
void OnDialog(std::function<void(CGetGamma&)> fn) {
  // fn is captured by value because OnDialog returns before the timer fires. The ASSERT leaves
  // only this lambda, not the test that queued it.
  QTimer::singleShot(0, [fn] {
    auto* dlg = qobject_cast<CGetGamma*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    fn(*dlg);
  });
}

// Picture rows top first, red green blue.
std::vector<uint8_t> Rgb(const CDib& dib) {
  undofix::Grid g = undofix::FromDib(dib);
  // FromDib gives blue first, so bytes 0 and 2 of each pixel change places. Writing the bound as i
  // + 2 < size also copes with an empty picture, where size - 2 would wrap around.
  for (size_t i = 0; i + 2 < g.px.size(); i += 3) std::swap(g.px[i], g.px[i + 2]);
  return g.px;
}

}  // namespace

TEST(GetGamma, SliderOkAppliesTheLutAndMatchesImageMagick) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  KALVERO_REQUIRE_NUMPY();
  CImageDocument doc;
  ASSERT_TRUE(doc.m_Image.LoadFile((testenv::CorpusDir() + "/jpeg/camera/exif-samples/DSCN0021.jpg").c_str()));
  // Rgb steps through the data three bytes at a time, which only fits a 24-bit picture.
  ASSERT_EQ(doc.m_Image.Bits(), 24);
  // Taken before the command runs, because DoGamma changes the document's picture in place.
  const std::vector<uint8_t> before = Rgb(doc.m_Image);
  Env env;
  ToolWorkerEnv worker;
  int refreshes = 0;
  worker.refresh = [&] { ++refreshes; };
  OnDialog([](CGetGamma& dlg) {
    dlg.ValueSlider()->setFocus();
    dlg.ValueSlider()->setValue(320);  // 520 - 200: gamma 2.00
    EXPECT_EQ(dlg.ValueEdit()->text(), "2.00");
    // Control 1 is the OK button; a click on it ends the dialog as accepted.
    QTest::mouseClick(FindControl(&dlg, 1), Qt::LeftButton);
  });
  ASSERT_EQ(DoGamma(doc, env.dialog, worker, nullptr), 1);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
  const std::vector<uint8_t> after = Rgb(doc.m_Image);

  // The LUT 255 * (x / 255) ^ (1 / 2) + 0.5 by numpy, byte for byte.
  const std::string raw = testenv::WriteTemp("gamma_before.rgb", before);
  // For example x = 64: the root of 64 / 255 is 0.501, times 255 is 127.75, plus 0.5 and rounded
  // down gives 128. The floor matters, as the dialog's table has to match exactly.
  const std::string lut = oracle::Run(
      "import numpy as np, sys\n"
      "x = np.fromfile(sys.argv[1], dtype=np.uint8).astype(np.float64)\n"
      "y = np.floor(255.0 * (x / 255.0) ** (1.0 / 2.0) + 0.5).astype(np.uint8)\n"
      "y.tofile(sys.argv[2])\n"
      "print('ok')\n",
      {raw, testenv::TempPath("gamma_numpy.rgb")});
  ASSERT_EQ(lut, "ok\n");
  EXPECT_EQ(testenv::ReadBytes(testenv::TempPath("gamma_numpy.rgb")), after);

  // ImageMagick's -gamma 2 within 1.
  std::vector<uint8_t> ppm;
  // The size is written out by hand and has to match the sample picture, or the tool would read
  // the rows shifted.
  const std::string header = "P6\n640 480\n255\n";
  ppm.insert(ppm.end(), header.begin(), header.end());
  ppm.insert(ppm.end(), before.begin(), before.end());
  const std::string in = testenv::WriteTemp("gamma_before.ppm", ppm);
  testenv::Picture magick;
  ASSERT_TRUE(testenv::ToolPnm({testenv::tools::kMagick, in, "-gamma", "2", "ppm:-"}, &magick));
  // A difference of 1 is allowed because the tool may round differently from the table.
  EXPECT_LE(testenv::MaxDiff(magick.pixels, after), 1);
}

TEST(GetGamma, ControlsFollowTheTableAndKeysTheRules) {
  undofix::Grid g = tonefix::Picture(300, 200, 3);
  CDib image;
  undofix::ToDib(g, image);
  for (int save : {0, 1}) {
    SCOPED_TRACE(save);
    // A new Env for each pass, so nothing stored with saving off can leak into the pass with
    // saving on.
    Env env(save);
    env.store.WriteInt("Options", "Gamma", 250);
    env.store.WriteInt("Options", "GammaMode", 0);
    env.store.WriteInt("Options", "PreDiv", 100);
    // Forgets the three writes made here as preparation; otherwise the check after the cancel
    // would find them.
    env.store.writes.clear();
    env.dialog.image = &image;
    {
      CGetGamma dlg(env.dialog);
      dlg.show();
      QApplication::processEvents();
      const ToolField& value = *kGamma.Find("value");
      EXPECT_EQ(dlg.ValueSlider()->minimum(), value.lo);
      EXPECT_EQ(dlg.ValueSlider()->maximum(), value.hi);
      EXPECT_EQ(dlg.PreDivSlider()->maximum(), kPreDivField.hi);
      // With saving off the stored 250 and 100 are ignored and the dialog starts neutral, at gamma
      // 1.00 and a split of 256.
      EXPECT_EQ(dlg.Values().value, save ? 250 : 100);
      EXPECT_EQ(dlg.PreDivSlider()->value(), save ? 100 : 256);
      EXPECT_TRUE(dlg.ValueEdit()->hasFocus());

      // Typed text: taken in range, never rewritten while typing; out of
      // range, the value from before the typing.
      dlg.ValueEdit()->clear();
      QTest::keyClicks(dlg.ValueEdit(), "2");
      EXPECT_EQ(dlg.Values().value, 200);
      // The slider runs backwards: its position is 520 minus the value, so 200 sits at 320.
      EXPECT_EQ(dlg.ValueSlider()->value(), 320);
      QTest::keyClicks(dlg.ValueEdit(), "0");  // "20": 2000, out of range
      EXPECT_EQ(dlg.Values().value, save ? 250 : 100);
      EXPECT_EQ(dlg.ValueEdit()->text(), "20");

      // A mode button resets to neutral; the reset button as well.
      QTest::mouseClick(dlg.ModeButton(1), Qt::LeftButton);
      EXPECT_EQ(dlg.Values().mode, 1);
      EXPECT_EQ(dlg.Values().value, 20);
      // In this mode the neutral value is 20 and shows as "0"; the text is not the value divided
      // by 100, as it is in mode 0.
      EXPECT_EQ(dlg.ValueEdit()->text(), "0");
      dlg.ValueSlider()->setValue(20);
      EXPECT_EQ(dlg.ValueEdit()->text(), "256");
      QTest::mouseClick(dlg.ResetButton(), Qt::LeftButton);
      EXPECT_EQ(dlg.Values().value, 20);

      QTest::keyClick(&dlg, Qt::Key_F1);
      EXPECT_EQ(env.help.shown, (std::vector<std::string>{"Bild.htm#GammaKorrektur"}));
      dlg.reject();
    }
    // Looked at after the scope has closed, so that writes made while the dialog is destroyed
    // count too.
    for (const auto& w : env.store.writes)  // Cancel: the placement only
      EXPECT_TRUE(w.key != "Gamma" && w.key != "GammaMode" && w.key != "PreDiv") << w.key;
    env.store.writes.clear();
    {
      CGetGamma dlg(env.dialog);
      dlg.show();
      QApplication::processEvents();
      QTest::mouseClick(dlg.ModeButton(2), Qt::LeftButton);
      dlg.ValueSlider()->setValue(260);
      QTest::mouseClick(FindControl(&dlg, 1), Qt::LeftButton);
      EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(env.store.GetInt("Options", "GammaMode", -1), 2);
    // Slider 260 stands for 520 - 260 = 260. With saving off the prepared 250 stays, although the
    // mode above is written in both passes.
    EXPECT_EQ(env.store.GetInt("Options", "Gamma", -1), save ? 260 : 250);
  }
}

TEST(GetGamma, PreviewPaintsTheSplitThroughRender) {
  undofix::Grid g = tonefix::Picture(300, 200, 5);
  CDib image;
  undofix::ToDib(g, image);
  Env env(1);
  // The split is counted in 256ths of the width, so 128 puts it in the middle.
  env.store.WriteInt("Options", "PreDiv", 128);
  env.store.WriteInt("Options", "Gamma", 300);
  env.dialog.image = &image;
  CGetGamma dlg(env.dialog);
  dlg.resize(500, 400);
  dlg.show();
  QApplication::processEvents();
  dlg.PreviewControl()->repaint();
  const QImage shown = dlg.Painted();
  ASSERT_FALSE(shown.isNull());
  ASSERT_TRUE(dlg.ScaledSource());
  // Left of the split the gamma result, right of it the source.
  const int sw = dlg.ScaledSource()->Width();
  // The scaled picture is centred in the control; the extra 2 steps over the frame around it.
  const int x0 = (dlg.PreviewControl()->width() - sw) / 2 + 2;
  const int y0 = (dlg.PreviewControl()->height() - dlg.ScaledSource()->Lines()) / 2 + 2;
  const auto processed = ApplyGamma(dlg, *dlg.ScaledSource(), {300, 0});
  const undofix::Grid src = undofix::FromDib(*dlg.ScaledSource()), done = undofix::FromDib(*processed);
  // Two points on each side, the inner ones 3 pixels from the split, so a split drawn in the wrong
  // place shows up.
  for (int x : {5, sw / 2 - 3, sw / 2 + 3, sw - 5}) {
    const undofix::Grid& want = x < 128 * sw / 256 ? done : src;
    const QRgb p = shown.pixel(x0 + x, y0 + 10);
    // At is not callable on a const grid, hence the cast; the grids are const objects, so b may
    // only be read.
    const uint8_t* b = const_cast<undofix::Grid&>(want).At(x, 10);
    EXPECT_EQ(qBlue(p), b[0]) << x;
    EXPECT_EQ(qRed(p), b[2]) << x;
  }
  EXPECT_TRUE(PreviewActive());
}

TEST(GetGamma, NoPictureEndsTheDialogWithNothingApplied) {
  Env env;
  CImageDocument doc;  // no image: the preview cannot attach
  ToolWorkerEnv worker;
  int refreshes = 0;
  worker.refresh = [&] { ++refreshes; };
  bool stuck = false;
  // Should the dialog stay open, this closes it after three seconds, so the test fails instead of
  // hanging.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    stuck = true;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<CGetGamma*>(w)) d->reject();
  });
  guard.start(3000);
  EXPECT_EQ(DoGamma(doc, env.dialog, worker, nullptr), 0);
  EXPECT_FALSE(stuck);
  // The refresh runs once even though nothing was applied and the command returned 0.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(doc.m_Undo.UndoCount(), 0);
  EXPECT_FALSE(doc.m_bModified);
  EXPECT_EQ(env.store.GetInt("Options", "GammaMode", -1), -1);
}
