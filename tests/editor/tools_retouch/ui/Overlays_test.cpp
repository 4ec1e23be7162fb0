#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "editor/browse/ImageCompose.h"
#include "editor/shell/WindowBroadcast.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/QtTextRaster.h"
#include "editor/view/MaskEdit.h"
#include "editor/tools_retouch/ui/GetCopyMix.h"
#include "editor/tools_retouch/ui/GetMask.h"
#include "editor/tools_retouch/ui/GetVerlauf.h"
#include "editor/tools_retouch/ui/OverlayCommands.h"
#include "tests/editor/tools_retouch/MaskTestImages.h"
#include "tests/editor/view/UndoFixtures.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {
using undofix::Grid;

// The dialog environment holds plain pointers to store and program, so an Env must outlive the
// dialogs built on it and must not be copied. Both are declared before dialog and are therefore
// destroyed after it.
struct Env {
  explicit Env(int saveSettings = 1) {
    program.SaveSettings = saveSettings;
    program.PreviewDelay = 0;
    dialog.services.settings = &store;
    dialog.program = &program;
  }
  testenv::RecordingStore store;
  CProgramSettings program;
  AdjustDialogEnv dialog;
};

// Runs fn on the modal dialog of type D once it is up.
template <class D>
void OnDialog(std::function<void(D&)> fn) {
  // The zero timer fires in the next event loop to run, which is the dialog's own, so OnDialog
  // must come before the call that opens the dialog. The lambda keeps its own copy of fn because
  // OnDialog has returned by then.
  QTimer::singleShot(0, [fn] {
    auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
    // A failed assertion leaves just this lambda, so fn is not run on a null pointer.
    ASSERT_NE(dlg, nullptr);
    fn(*dlg);
  });
}

// True when the key of every write starts with prefix; rfind with position 0 matches at the start
// alone. A store without writes also gives true.
bool OnlyPlacementKeys(const testenv::RecordingStore& store, const std::string& prefix) {
  for (const auto& w : store.writes)
    if (w.key.rfind(prefix, 0) != 0) return false;
  return true;
}
}  // namespace

TEST(CopyrightOverlay, SignExifAndStrengthZero) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  CImageDocument doc;
  ToDib(undofix::Noise(320, 200, 11), doc.m_Image);
  const std::string with = testenv::TempPath("copyright/with.jpg"), without = testenv::TempPath("copyright/none.jpg");
  ASSERT_TRUE(doc.m_Image.SaveFile(with.c_str()));
  // The same picture is saved twice and one copy gets the tag, so the tag is what makes the two
  // results below differ.
  ASSERT_TRUE(doc.m_Image.SaveFile(without.c_str()));
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original", "-Copyright=Jane Doe", with}), 0);

  CProgramSettings program;
  CCopyrightModel m;
  // A file without the tag and an empty path both fail and leave the model's text as it was.
  EXPECT_FALSE(m.TakeExifCopyright(without, program));
  EXPECT_FALSE(m.TakeExifCopyright("", program));
  EXPECT_EQ(m.values.text, "");
  ASSERT_TRUE(m.TakeExifCopyright(with, program));
  EXPECT_EQ(m.values.text, "Jane Doe");
  // The file's UTF-8 text, or an older file's Windows-1252 one.
  for (const char* charset : {"exif=utf8", "exif=cp1252"}) {
    const std::string named = testenv::TempPath("copyright/named.jpg");
    ASSERT_TRUE(doc.m_Image.SaveFile(named.c_str()));
    // The text includes an en dash and a euro sign. Windows-1252 has them at 0x96 and 0x80, where
    // Latin-1 has control codes, so decoding the older files as Latin-1 would not pass. Either way
    // the model must hold UTF-8.
    ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original", "-charset", charset,
                                "-Copyright=J\xC3\xB6rg M\xC3\xBCller \xE2\x80\x93 \xE2\x82\xAC", named}),
              0);
    ASSERT_TRUE(m.TakeExifCopyright(named, program)) << charset;
    EXPECT_EQ(m.values.text, "J\xC3\xB6rg M\xC3\xBCller \xE2\x80\x93 \xE2\x82\xAC") << charset;
  }

  Env env;
  env.dialog.image = &doc.m_Image;
  // The dialog gets the path of the untagged file, which the Exif button reads further down.
  CGetCopyMix dlg(env.dialog, without);
  dlg.show();
  QApplication::processEvents();
  QTest::mouseClick(dlg.CopySignButton(), Qt::LeftButton);
  EXPECT_EQ(dlg.TextEdit()->text(), QString::fromUtf8("\xC2\xA9"));
  EXPECT_EQ(dlg.Values().text, "\xC2\xA9");
  QTest::mouseClick(dlg.ExifButton(), Qt::LeftButton);  // the file has none: the text stays
  EXPECT_EQ(dlg.Values().text, "\xC2\xA9");
  // Nothing is stored under CopyMix in this Env, so the field shows the starting strength.
  EXPECT_EQ(dlg.StrengthEdit()->text(), "0");
  dlg.reject();

  // Strength 0 shows the text invisibly.
  CQtTextRaster raster;
  CopyrightValues v{0, "Jane Doe", &raster};
  auto out = RenderCopyright(doc.m_Image, v);
  ASSERT_TRUE(out);
  EXPECT_EQ(undofix::FromDib(*out), undofix::FromDib(doc.m_Image));
}

TEST(CopyrightOverlay, DetailIsTheCropOfTheFullResult) {
  CDib image;
  ToDib(undofix::Noise(600, 400, 2), image);
  CQtTextRaster raster;
  CCopyrightModel m;
  m.values = {120, "(c) Jane Doe 2026", &raster};
  auto full = RenderCopyright(image, m.values);
  ASSERT_TRUE(full);
  Grid fullGrid = undofix::FromDib(*full);
  // Guards the crop comparison below: if the text left no trace, a detail without any text would
  // pass too.
  EXPECT_NE(fullGrid, undofix::FromDib(image));
  CDib source;
  // The source handed to Render is the top left 200 x 150 of the result, not the part asked for.
  // The expected pixels start at (250, 120) and end at 250 + 200 = 450 and 120 + 150 = 270, so
  // they have to come from the full image, with the source giving the size.
  ToDib(undofix::Crop(fullGrid, 0, 0, 200, 150), source);
  auto detail = m.Render(source, &image, false, 250, 120);
  ASSERT_TRUE(detail);
  EXPECT_EQ(undofix::FromDib(*detail), undofix::Crop(fullGrid, 250, 120, 450, 270));
  // An empty text: the preview is an unchanged copy of its source.
  m.values.text.clear();
  auto plain = m.Render(source, &image, true, 0, 0);
  ASSERT_TRUE(plain);
  EXPECT_EQ(undofix::FromDib(*plain), undofix::FromDib(source));
}

TEST(CopyrightOverlay, WorkerEqualsTheOverlayWithOneEntry) {
  CImageDocument doc;
  ToDib(undofix::Noise(300, 220, 4), doc.m_Image);
  CMaskEdit edit;  // the overlay ignores the selection mask
  ASSERT_TRUE(edit.Init(doc));
  masktest::Add(edit.m_list, kFigureRectangle, {10, 10, 40, 40});
  CQtTextRaster raster;
  // Computed before the worker runs, because the worker changes doc.m_Image in place.
  auto want = ApplyTextWatermark(doc.m_Image, "Jane Doe", -90, nullptr, raster);
  ASSERT_TRUE(want);
  int fits = 0;
  ToolWorkerEnv worker;
  worker.refreshOrFit = [&] { ++fits; };
  for (const char* text : {"Jane Doe", ""}) {
    // Stands in for the dialog: it fills in the values and returns 1, as for OK.
    const ToolWorkerRow<CopyrightValues> row{kCopyright, [&](CopyrightValues& v) {
                                               v = {-90, text, &raster};
                                               return 1;
                                             }};
    // The empty text comes second and returns 0. It must leave the first result and its single
    // undo entry alone, yet refreshOrFit still runs, which makes two calls in total.
    EXPECT_EQ(RunToolWorker(doc, row, worker), *text ? 1 : 0);
  }
  EXPECT_EQ(fits, 2);
  EXPECT_EQ(undofix::FromDib(doc.m_Image), undofix::FromDib(*want));
  ASSERT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(doc.m_Undo.UndoHistoryText(0), "Copyright overlay");
}

TEST(CopyrightOverlay, DialogOkPassesTextAndStrength) {
  CImageDocument doc;
  ToDib(undofix::Noise(300, 200, 9), doc.m_Image);
  Env env;
  // Seeded before the dialog opens, so that the strength field has to start from the store with
  // 40; OK then replaces it with 100.
  env.store.WriteInt("Options", "CopyMix", 40);
  ToolWorkerEnv worker;
  OnDialog<CGetCopyMix>([](CGetCopyMix& dlg) {
    EXPECT_EQ(dlg.StrengthEdit()->text(), "40");
    QTest::keyClicks(dlg.TextEdit(), "Kalvero");
    dlg.StrengthSlider()->setValue(156);  // strength 100
    EXPECT_EQ(dlg.StrengthEdit()->text(), "100");
    QTest::mouseClick(FindControl(&dlg, 1), Qt::LeftButton);
  });
  // The queued dialog steps have not run yet, since no event loop has been entered since they were
  // posted.
  const Grid before = undofix::FromDib(doc.m_Image);
  ASSERT_EQ(DoCopyright(doc, env.dialog, worker, nullptr), 1);
  EXPECT_NE(undofix::FromDib(doc.m_Image), before);
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(env.store.GetInt("Options", "CopyMix", -1), 100);
}

TEST(BrightnessGradientDialog, SliderAndOkApplyOnceCancelKeepsEverything) {
  CImageDocument doc;
  ToDib(undofix::Noise(240, 160, 6), doc.m_Image);
  const Grid before = undofix::FromDib(doc.m_Image);
  Env env;
  ToolWorkerEnv worker;
  int fits = 0;
  worker.refreshOrFit = [&] { ++fits; };

  // First round: values are changed, a letter is typed into a number field and the dialog is
  // cancelled. The same document, store and counter go on into the second round, so anything
  // Cancel leaves behind shows up there.
  OnDialog<CGetVerlauf>([](CGetVerlauf& dlg) {
    dlg.Slider(CGetVerlauf::IDC_BRIGHT)->setValue(156);  // brightness 100
    QTest::keyClicks(dlg.Edit(CGetVerlauf::IDC_SATU_EDIT), "x");
    dlg.reject();
  });
  EXPECT_EQ(DoBrightnessGradient(doc, env.dialog, worker, nullptr), 0);
  EXPECT_EQ(undofix::FromDib(doc.m_Image), before);
  EXPECT_EQ(doc.m_Undo.UndoCount(), 0);
  EXPECT_TRUE(OnlyPlacementKeys(env.store, "HCourse"));

  OnDialog<CGetVerlauf>([](CGetVerlauf& dlg) {
    EXPECT_EQ(dlg.focusWidget(), dlg.Edit(CGetVerlauf::IDC_ANGLE_EDIT));
    EXPECT_EQ(dlg.Edit(CGetVerlauf::IDC_ANGLE_EDIT)->text(), QString::fromUtf8("0\xC2\xB0"));
    // The page step starts from 0 and gives -21, so the brightness of 100 set in the cancelled
    // round was not kept.
    QTest::keyClick(dlg.Slider(CGetVerlauf::IDC_BRIGHT), Qt::Key_PageDown);  // one page: -21
    EXPECT_EQ(dlg.Values().brightness, -21);
    dlg.Slider(CGetVerlauf::IDC_BRIGHT)->setValue(156);
    EXPECT_EQ(dlg.Edit(CGetVerlauf::IDC_BRIGHT_EDIT)->text(), "100");
    QTest::mouseClick(FindControl(&dlg, 1), Qt::LeftButton);
  });
  EXPECT_EQ(DoBrightnessGradient(doc, env.dialog, worker, nullptr), 1);
  EXPECT_NE(undofix::FromDib(doc.m_Image), before);
  ASSERT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(doc.m_Undo.UndoHistoryText(0), "Brightness course");
  // Counted over both rounds: the cancelled one must not refresh the view.
  EXPECT_EQ(fits, 1);
  EXPECT_EQ(env.store.GetInt("Options", "HBright", -1), 100);
}

TEST(BrightnessGradientDialog, PreviewIgnoresTheSelectionMask) {
  CImageDocument doc;
  ToDib(undofix::Noise(300, 200, 8), doc.m_Image);
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(doc));
  masktest::Add(edit.m_list, kFigureRectangle, {100, 60, 200, 140});
  Env env;
  // A strong stored brightness, so that the preview differs clearly from the unprocessed picture.
  env.store.WriteInt("Options", "HBright", 200);
  ToolWorkerEnv worker;
  CGetVerlauf dlg(env.dialog, doc, worker);
  dlg.resize(600, 420);
  dlg.show();
  QApplication::processEvents();
  // repaint() paints at once, while update() would wait for the event loop and Painted() could
  // return an older image.
  dlg.PreviewControl()->repaint();
  const QImage shown = dlg.Painted();
  ASSERT_FALSE(shown.isNull());
  ASSERT_TRUE(dlg.ScaledSource());
  auto want = dlg.Render(*dlg.ScaledSource());
  ASSERT_TRUE(want);
  Grid g = undofix::FromDib(*want);
  const int sw = g.w, sh = g.h;
  // The preview is centred in its control and moved by 2 pixels. With a control 400 wide and a
  // picture 300 wide, x0 is (400 - 300) / 2 + 2 = 52.
  const int x0 = (dlg.PreviewControl()->width() - sw) / 2 + 2, y0 = (dlg.PreviewControl()->height() - sh) / 2 + 2;
  const int cw = dlg.PreviewControl()->width() - 2, ch = dlg.PreviewControl()->height() - 2;  // inside the frame
  // The picture's last rows lie under the frame's edge.
  for (int y = 0; y < sh - 2 && y0 + y < ch; y += 9)
    for (int x = 0; x < sw && x0 + x < cw; x += 9) {
      const QRgb p = shown.pixel(x0 + x, y0 + y);
      // Grid keeps its channels as blue, green, red, so index 0 is compared with blue and index 2
      // with red. Every ninth pixel in both directions is enough.
      ASSERT_EQ(qBlue(p), g.At(x, y)[0]) << x << "," << y;
      ASSERT_EQ(qRed(p), g.At(x, y)[2]) << x << "," << y;
    }
  dlg.reject();
}

TEST(MaskImageDialog, OnlyVisibleItemsAskForThumbnails) {
  const std::string dir = testenv::TempFolder("mask_many");
  CDib tiny;
  ToDib(undofix::Noise(8, 8, 1), tiny);
  // Counting from 1000 gives each name four digits, m1000 to m1119, so that sorting by name and by
  // number agree.
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(tiny.SaveFile((dir + "/m" + std::to_string(1000 + i) + ".bmp").c_str()));
  CDib image;
  ToDib(undofix::Noise(200, 150, 3), image);
  Env env;
  env.store.WriteString("Options", "MaskPath", dir);
  env.dialog.image = &image;
  std::set<std::string> asked;
  int calls = 0;
  WindowBroadcast broadcast;
  CGetMask::Context ctx;
  ctx.broadcast = &broadcast;
  // Counts calls and distinct paths separately: a repaint asks again for the same files, which
  // raises calls but not the size of asked.
  ctx.thumbnail = [&](const std::string& path) {
    ++calls;
    asked.insert(path);
    QImage q(160, 160, QImage::Format_RGB32);
    q.fill(Qt::gray);
    return q;
  };
  CGetMask dlg(env.dialog, ctx);
  dlg.resize(640, 460);
  dlg.show();
  QApplication::processEvents();
  dlg.FileList()->viewport()->repaint();
  EXPECT_EQ(dlg.Model().files.size(), 120u);
  EXPECT_GT(asked.size(), 0u);
  EXPECT_LT(asked.size(), 20u);
  // New thumbnails in the cache: the list is drawn again.
  const int before = calls;
  broadcast.PostToAll(WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs));
  QApplication::processEvents();
  // The second round leaves room for a paint event that handling the posted message may have
  // scheduled.
  QApplication::processEvents();
  EXPECT_GT(calls, before);
  EXPECT_FALSE(dlg.Model().HasPicture());
  dlg.ChooseItem(3);
  EXPECT_TRUE(dlg.Model().HasPicture());
  QTest::mouseClick(dlg.RotationButton(1), Qt::LeftButton);
  QTest::mouseClick(dlg.MirrorH(), Qt::LeftButton);
  // Rotation and mirroring share one number, so the second click must keep what the first one set.
  EXPECT_EQ(dlg.Model().Flags(), 9);
  dlg.SetColour(0x00FF00);
  dlg.reject();
  // The colour is stored even though the dialog is rejected. The strength lookup below falls back
  // to its default of -1, which shows that no value was written.
  EXPECT_EQ(env.store.GetInt("Options", "MaskColor", -1), 0x00FF00);
  EXPECT_EQ(env.store.GetInt("Options", "MaskMixTransp", -1), -1);  // Cancel: no strength
}

TEST(MaskImageDialog, OkBlendsTheWholeImageWithOneEntry) {
  const std::string dir = testenv::TempFolder("mask_one");
  CDib pic;
  Grid m{40, 30, std::vector<uint8_t>(40 * 30 * 3, 0)};  // all black: all mask colour
  ToDib(m, pic);
  ASSERT_TRUE(pic.SaveFile((dir + "/black.png").c_str()));
  CImageDocument doc;
  ToDib(undofix::Noise(160, 120, 5), doc.m_Image);
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(doc));
  // The selection covers a small corner, while the loop below checks every pixel: the tool has to
  // ignore it.
  masktest::Add(edit.m_list, kFigureRectangle, {10, 10, 40, 40});
  Env env;
  env.store.WriteString("Options", "MaskPath", dir);
  ToolWorkerEnv worker;
  OnDialog<CGetMask>([](CGetMask& dlg) {
    dlg.ChooseItem(0);
    // Colours have red in the low byte, so this is pure red; in the grid it appears as 255 at i +
    // 2 and 0 at i.
    dlg.SetColour(0x0000FF);
    QTest::mouseClick(FindControl(&dlg, 1), Qt::LeftButton);
  });
  ASSERT_EQ(DoMaskImage(doc, env.dialog, CGetMask::Context{}, worker, nullptr), 1);
  Grid g = undofix::FromDib(doc.m_Image);
  for (size_t i = 0; i < g.px.size(); i += 3) {
    ASSERT_EQ(g.px[i + 2], 255) << i;
    ASSERT_EQ(g.px[i], 0) << i;
  }
  ASSERT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(doc.m_Undo.UndoHistoryText(0), "Masking");
  // The test never sets a strength, so 256 is the dialog's starting value. At this value nothing
  // of the noise remains under the black picture.
  EXPECT_EQ(env.store.GetInt("Options", "MaskMixTransp", -1), 256);
}
