/*
 * Tests cropping at three levels: the arithmetic of start rectangles, ratios and photo formats,
 * then ApplyCrop() on a view with an image in memory, and last the cutting of JPEG files without
 * decoding them to pixels. The view tests share a fixture that maps image rectangles to the screen
 * coordinates ApplyCrop() expects. The file tests snap a rectangle to the file's block grid, cut,
 * and compare with jpegtran or look at the target folder. The failing cut has to leave its target
 * as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "editor/view/ChildView.h"
#include "editor/view/Crop.h"
#include "imagelib/ops/Paint24.h"
#include "platform/WriterTemp.h"
#include "tests/support/FatDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestPictures.h"

namespace {

TEST(Crop, CtrlStartRectangle) {
  struct Case {
    double ratio;
    plat::Rect expected;
  };
  const plat::Rect v{0, 0, 800, 400};
  const Case cases[] = {
      {1.5, {100, 0, 700, 400}},   // 533 high would not fit: 600 wide, moved by 100
      {0.5625, {287, 0, 512, 400}},  // 225 wide, moved by 287
      {4.0, {0, 100, 800, 300}},   // 200 high at full width, centred
      {0.0, v},                    // free: the whole visible image
  };
  for (const Case& c : cases) EXPECT_EQ(CtrlStartRect(v, c.ratio), c.expected) << c.ratio;
  // The same size as v but moved by 10 and 20, so the first case's result moves along: left 100
  // becomes 110 and right 700 becomes 710.
  EXPECT_EQ(CtrlStartRect({10, 20, 810, 420}, 1.5), (plat::Rect{110, 20, 710, 420}));
}

TEST(Crop, RatioTableAndFormats) {
  // Zero is a valid answer, the free ratio; an id that is no ratio command gives -1 instead, as
  // the last of these lines shows.
  EXPECT_EQ(RatioForCommand(32883), 0.0);
  EXPECT_EQ(RatioForCommand(32976), 16.0 / 9);
  EXPECT_EQ(RatioForCommand(33080), 7.0 / 9);
  EXPECT_EQ(RatioForCommand(32979), 0.5625);
  EXPECT_EQ(RatioForCommand(12345), -1);

  // Only index 1 has a name, a size and a resolution, so a wrong index shows up as an empty name
  // or a zero width.
  struct Formats : IProviderFormats {
    int selected = -1;
    // The comma expression stores the provider's number for the test and then returns 2, whichever
    // provider was asked for.
    int SelectProvider(int n) override { return selected = n, 2; }
    std::string GetFormatName(int i) override { return i == 1 ? "10x15" : ""; }
    double GetFormatWidth(int i) override { return i == 1 ? 15 : 0; }
    double GetFormatHeight(int i) override { return i == 1 ? 10 : 0; }
    int GetFormatDPI(int i) override { return i == 1 ? 300 : 0; }
  } formats;
  CropState state;
  std::string name;
  // 32782 is the second id of its range and so picks index 1; 15 by 10 gives the ratio 1.5.
  ASSERT_TRUE(SelectPhotoFormat(32782, 3, formats, state, name));
  EXPECT_EQ(formats.selected, 3);
  EXPECT_DOUBLE_EQ(state.m_dCropRatio, 1.5);
  EXPECT_EQ(name, "10x15");
  EXPECT_EQ(state.m_dFormatDpi, 300);
  // The second range offers the same formats turned by a quarter: width and height change places,
  // and the ratio becomes 10 / 15.
  ASSERT_TRUE(SelectPhotoFormat(32803, 3, formats, state, name));
  EXPECT_NEAR(state.m_dCropRatio, 0.6667, 1e-4);
  EXPECT_EQ(state.m_dFormatWidth, 10);
  // 32801 lies between the two ranges and belongs to neither, so nothing is selected.
  EXPECT_FALSE(SelectPhotoFormat(32801, 3, formats, state, name));
  // 3000 pixels over 15 cm are 200 per cm, times 2.54 cm to the inch gives 508 dpi.
  EXPECT_EQ(FormatDpi(3000, 15), 508);
}

// Gives the tests a view with a grey 3200 x 200 image at zoom 1. The services and settings are
// declared before the view so that they outlive it.
struct CropFixture : ::testing::Test {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> view;
  CropState state;
  CropEnv env;

  void SetUp() override {
    services.settings = &store;
    services.prompter = &prompter;
    view = std::make_unique<CChildView>(services, settings);
    ASSERT_TRUE(view->m_Image.Create(3200, 200, 24));
    view->m_Image.Clear(0x808080);
    // The client area is larger than the image in both directions, so at zoom 1 the whole image
    // fits and one image pixel is one screen pixel.
    view->SetClientSize(4000, 400);
    view->m_Geom.m_dZoom = 1.0;
    view->m_Geom.SetImageSize(3200, 200);
    view->m_Geom.Layout();
    env.store = &store;
    // AfterCropScaling() hands out shared state that lives on between tests, and both view tests
    // switch it on, so it is reset before each one.
    AfterCropScaling() = AfterCropScale();
  }
  // Image rect in view coordinates.
  plat::Rect Screen(plat::Rect r) {
    // Converts in place, which is why the rectangle is taken by value.
    view->m_Geom.ImageToScreen(r);
    return r;
  }
};

TEST_F(CropFixture, FormatResolutionAndAfterCropScaling) {
  state.m_dFormatWidth = 15;
  state.m_dFormatHeight = 10;
  state.m_dFormatDpi = 300;
  view->m_nMode = 2;
  ASSERT_EQ(ApplyCrop(*view, state, Screen({100, 0, 3100, 200}), false, settings, env), 1);
  EXPECT_EQ(view->m_Image.Width(), 3000);
  // The crop keeps its 3000 x 200 pixels and takes its resolution from the format, separately for
  // each direction: 3000 pixels on 15 cm make 508 dpi across, while 200 on 10 cm make only about
  // 51 down.
  EXPECT_EQ(view->m_Image.m_DpiX, 508);
  EXPECT_EQ(view->m_Image.m_DpiY, FormatDpi(200, 10));
  EXPECT_EQ(state.m_dFormatWidth, 0);  // the format ends with the crop
  EXPECT_EQ(view->m_nMode, 0);
  // Cropping and setting the resolution together make a single undo step.
  EXPECT_EQ(view->m_Undo.UndoCount(), 1);

  AfterCropScaling() = {true};
  // The square of 50 x 50 comes out as 720 x 576, so this scaling sets both sides and does not
  // keep the proportions.
  ASSERT_EQ(ApplyCrop(*view, state, Screen({0, 0, 50, 50}), false, settings, env), 1);
  EXPECT_EQ(view->m_Image.Width(), 720);
  EXPECT_EQ(view->m_Image.Lines(), 576);
}

TEST_F(CropFixture, CtrlConfirmedFormatWritesThePrintFile) {
  const std::string providers = testenv::TempFolder("providers");
  settings.ProviderPath = providers;
  settings.Overwrite = 1;
  view->m_szPath = testenv::TempFolder("own") + "/photo.jpg";
  view->m_bModified = false;
  view->m_strFormatName = "10x15";
  state.m_dFormatWidth = 15;
  state.m_dFormatHeight = 10;
  state.m_dFormatDpi = 100;
  AfterCropScaling() = {true};  // not applied to a print file
  ASSERT_EQ(ApplyCrop(*view, state, Screen({0, 0, 300, 200}), true, settings, env), 1);
  // 15.4 cm / 2.54 * 100 dpi is 606.3, and the height with its border, 10.4 cm, gives 409.4; both
  // are cut to whole pixels.
  EXPECT_EQ(view->m_Image.Width(), 606);  // 15.4 cm (with the border) at 100 dpi
  EXPECT_EQ(view->m_Image.Lines(), 409);
  struct stat st;
  // The print file goes into a folder named after the format, below the provider path, under the
  // picture's own file name.
  EXPECT_EQ(::stat((providers + "/10x15/photo.jpg").c_str(), &st), 0);
  EXPECT_NE(::stat(view->m_szPath.c_str(), &st), 0);  // the own file is not written
  EXPECT_TRUE(view->m_bModified);
  EXPECT_EQ(view->m_szPath, testenv::TempFolder("own") + "/photo.jpg");

  // A format name that would leave the folder writes nothing.
  view->m_strFormatName = "../escape";
  // The size has to be set again because the first crop reset the format.
  state.m_dFormatWidth = 15;
  state.m_dFormatHeight = 10;
  // The crop itself still succeeds with 1; only the print file is left out.
  ASSERT_EQ(ApplyCrop(*view, state, Screen({0, 0, 300, 200}), true, settings, env), 1);
  EXPECT_NE(::stat((providers + "/../escape").c_str(), &st), 0);
}

TEST(LosslessCut, SnapsToTheFilesBlockGrid) {
  // Edges go to the nearest multiple of the block size, halves upwards, but not beyond the image.
  // Here 3 becomes 0 and 5 becomes 8, while 100 would round to 104 and stops at 96, the last whole
  // block. In the third case 60 lies halfway and goes up to 64.
  EXPECT_EQ(SnapToMcu({3, 5, 100, 98}, 8, 8, 100, 100), (plat::Rect{0, 8, 100, 96}));
  EXPECT_EQ(SnapToMcu({3, 5, 100, 98}, 16, 16, 100, 100), (plat::Rect{0, 0, 96, 96}));
  EXPECT_EQ(SnapToMcu({9, 23, 41, 60}, 16, 8, 100, 100), (plat::Rect{16, 24, 48, 64}));
}

// A fixture made with cjpeg at the given sampling; the oracle is jpegtran's
// crop of the same file, both decoded with djpeg.
TEST(LosslessCut, MatchesJpegtranOn444And420) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kCjpeg, testenv::tools::kDjpeg, testenv::tools::kJpegtran,
                       testenv::tools::kMagick);
  const std::string src = testenv::CorpusDir() + "/png/misc/exiv2/ReaganSmallPng.png";
  const std::string ppm = testenv::TempPath("reagan.ppm");
  // cjpeg gets the picture as PPM, a format without an alpha channel, so alpha is switched off on
  // the way.
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, src, "-alpha", "off", ppm}), 0);
  struct Case {
    const char* sample;
    int mcu;
  };
  // Without chroma subsampling a block unit is 8 x 8 pixels; with 2x2 sampling one chroma block
  // covers four luma blocks, which makes it 16 x 16.
  for (const Case& c : {Case{"1x1", 8}, Case{"2x2", 16}}) {
    const std::string jpg = testenv::TempPath(std::string("fix") + c.sample + ".jpg");
    std::vector<uint8_t> bytes;
    ASSERT_EQ(testenv::RunTool({testenv::tools::kCjpeg, "-sample", c.sample, "-quality", "90", ppm}, &bytes), 0);
    ASSERT_TRUE(testenv::WriteBytes(jpg, bytes));
    int mw = 0, mh = 0;
    ASSERT_TRUE(JpegMcuSize(jpg, mw, mh));
    EXPECT_EQ(mw, c.mcu);
    EXPECT_EQ(mh, c.mcu);
    // On the 8 grid this gives {24, 40, 152, 112}, on the 16 grid {16, 32, 144, 112}.
    const plat::Rect r = SnapToMcu({21, 37, 150, 110}, mw, mh, 200, 130);
    EXPECT_EQ(r.left % c.mcu, 0);
    const std::string target = testenv::TempPath(std::string("cut") + c.sample + ".jpg");
    // The target already exists, so the cut also has to replace a file.
    ASSERT_TRUE(testenv::WriteBytes(target, {'o', 'l', 'd'}));
    ASSERT_TRUE(CutLosslessFile(jpg, target, r, 75));
    // jpegtran wants width x height + left + top, here 128x72+24+40 for the 8 grid. The corner
    // already lies on a block edge, so jpegtran does not have to move it.
    const std::string crop = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
                             std::to_string(r.left) + "+" + std::to_string(r.top);
    const std::string expected = testenv::TempPath(std::string("tran") + c.sample + ".jpg");
    ASSERT_EQ(testenv::RunTool({testenv::tools::kJpegtran, "-crop", crop, "-outfile", expected, jpg}), 0);
    testenv::Picture ours, theirs;
    ASSERT_TRUE(testenv::ToolPnm({testenv::tools::kDjpeg, target}, &ours));
    ASSERT_TRUE(testenv::ToolPnm({testenv::tools::kDjpeg, expected}, &theirs));
    EXPECT_EQ(ours.width, r.right - r.left) << c.sample;
    EXPECT_EQ(ours.height, r.bottom - r.top) << c.sample;
    // Both programs should carry over the same coefficient blocks, so the decoded pixels must
    // agree exactly; encoding anew would show up as a difference.
    EXPECT_EQ(testenv::MaxDiff(ours, theirs), 0) << c.sample;
  }
}

// Onto a FAT volume through FUSE, which keeps no modes: the cut replaces
// an existing file there and makes a new one.
TEST(LosslessCut, OntoAFatVolume) {
  testenv::FatDisk disk("cut-fat");
  KALVERO_REQUIRE_FAT(disk);
  KALVERO_REQUIRE_TOOL(testenv::tools::kDjpeg);
  CDib picture(64, 48, 24);
  picture.Clear(0x00336699);
  const std::string jpg = testenv::TempPath("cut-fat-source.jpg");
  ASSERT_TRUE(picture.SaveFile(jpg.c_str(), 0, 90));
  const std::string existing = disk.Path() + "/existing.jpg", fresh = disk.Path() + "/new.jpg";
  ASSERT_TRUE(testenv::WriteBytes(existing, {'o', 'l', 'd'}));
  for (const std::string& target : {existing, fresh}) {
    ASSERT_TRUE(CutLosslessFile(jpg, target, {8, 8, 40, 32}, 75)) << target;
    testenv::Picture cut;
    ASSERT_TRUE(testenv::ToolPnm({testenv::tools::kDjpeg, target}, &cut));
    EXPECT_EQ(cut.width, 32);
    EXPECT_EQ(cut.height, 24);
  }
  // The exact list of names also shows that no temporary file stays behind on the volume.
  EXPECT_EQ(testenv::EntryNames(disk.Path()), (std::set<std::string>{"existing.jpg", "new.jpg"}));
}

TEST(LosslessCut, AFailureLeavesTheTargetAndNothingElse) {
  const std::string folder = testenv::TempFolder("lossless-fail");
  const std::string target = folder + "/keep.jpg";
  ASSERT_TRUE(testenv::WriteBytes(target, {'k', 'e', 'e', 'p'}));
  const std::string bad = folder + "/notjpeg.jpg";
  ASSERT_TRUE(testenv::WriteBytes(bad, {'x', 'y'}));
  // Taken before the cut, so that temporaries held by earlier tests do not count.
  const int held = plat::HeldWriterTemps();
  EXPECT_FALSE(CutLosslessFile(bad, target, {0, 0, 8, 8}, 75));
  EXPECT_EQ(testenv::ReadBytes(target), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  // No temporary of the cut is left, nor held until the program ends.
  EXPECT_EQ(testenv::EntryNames(folder), (std::set<std::string>{"keep.jpg", "notjpeg.jpg"}));
  EXPECT_EQ(plat::HeldWriterTemps(), held);
  int mw = 0, mh = 0;
  EXPECT_FALSE(JpegMcuSize(bad, mw, mh));
  std::filesystem::remove_all(folder);
}

}  // namespace
