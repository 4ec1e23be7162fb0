#include <gtest/gtest.h>
#include <unistd.h>

#include "editor/browse/AviExport.h"
#include "editor/browse/AviExportPages.h"
#include "editor/browse/AviWriter.h"
#include "imagelib/ops/RowParallel.h"
#include "platform/DrawContext.h"
#include "tests/editor/browse/AviProbe.h"
#include "tests/support/ScratchDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

using namespace avitest;

namespace {
#define REQUIRE_FFMPEG()                                                                     \
  do {                                                                                       \
    if (!testenv::HaveTool("ffprobe") || !testenv::HaveTool("ffmpeg")) KALVERO_SKIP_MISSING("ffmpeg"); \
  } while (0)

// The tile frames in order, each compared with its source rectangle.
void ExpectTiles(const std::string& file, const CDib& image, int columns, int rows, int tolerance) {
  const int w = image.Width() / columns, h = image.Lines() / rows;
  const std::vector<uint8_t> frames = DecodeFrames(file, 0, columns * rows);
  const size_t frameBytes = size_t(w) * size_t(h) * 3;
  ASSERT_EQ(frames.size(), frameBytes * size_t(columns * rows));
  for (int k = 0; k < columns * rows; ++k) {
    const std::vector<uint8_t> got(frames.begin() + k * frameBytes, frames.begin() + (k + 1) * frameBytes);
    EXPECT_LE(MaxChannelDiff(got, Crop(image, (k % columns) * w, (k / columns) * h, w, h)), tolerance) << "frame " << k;
  }
}
}  // namespace

// Uncompressed frames for sizes that are not multiples of 4, Microsoft
// Video 1 for the others; frames row by row from the top left.
TEST(AviExport, TileVideosAsFfprobeAndFfmpegSeeThem) {
  REQUIRE_FFMPEG();
  struct Case {
    int w, h, columns, rows, cell;
    double fps;
    const char *tag, *rate;
    int frameW, frameH, tolerance;
  } cases[] = {
      // Any pixel pattern comes back exactly.
      {1000, 750, 3, 4, 1, 12.5, "[0][0][0][0]", "25/2", 333, 187, 0},
      // Colours constant over the codec's 4 x 4 blocks: only the 15-bit quantisation.
      {800, 600, 4, 3, 4, 25, "MSVC", "25/1", 200, 200, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    CDib image = CellPicture(c.w, c.h, c.cell, c.cell);
    const std::string file = testenv::TempPath(std::string("tiles_") + std::to_string(c.w) + ".avi");
    std::string failure = "unchanged";
    ASSERT_EQ(ExportTilesAvi(image, c.columns, c.rows, c.fps, 10000, file, nullptr, &failure), 1);
    EXPECT_EQ(failure, "unchanged");
    auto info = Probe(file);
    EXPECT_EQ(info["codec_tag_string"], c.tag);
    EXPECT_EQ(info["width"], std::to_string(c.frameW));
    EXPECT_EQ(info["height"], std::to_string(c.frameH));
    EXPECT_EQ(info["nb_read_frames"], "12");
    EXPECT_EQ(info["r_frame_rate"], c.rate);
    ExpectTiles(file, image, c.columns, c.rows, c.tolerance);
  }
}

TEST(AviExport, PanoramaFramesCountsAndRate) {
  REQUIRE_FFMPEG();
  // Two-pixel stripes: every window position has its own picture.
  CDib image = CellPicture(1000, 600, 2, 600);
  const std::string file = testenv::TempPath("pano.avi");
  ASSERT_EQ(ExportPanoramaAvi(image, 0, 320, 2, 25, 10000, file, nullptr), 1);
  auto info = Probe(file);
  EXPECT_EQ(info["width"], "320");
  EXPECT_EQ(info["height"], "600");
  EXPECT_EQ(info["nb_read_frames"], "340");
  EXPECT_EQ(info["r_frame_rate"], "25/1");
  // The last frame starts at x = 678, never shown: the last two columns.
  const std::vector<uint8_t> last = DecodeFrames(file, 339, 1);
  EXPECT_LE(MaxChannelDiff(last, Crop(image, 678, 0, 320, 600)), 8);
  EXPECT_GT(MaxChannelDiff(last, Crop(image, 676, 0, 320, 600)), 16);

  // Vertical, uncompressed (a height of 322): (600 - 322) / 10 = 27 frames.
  const std::string vertical = testenv::TempPath("pano_v.avi");
  ASSERT_EQ(ExportPanoramaAvi(image, 1, 322, 10, 5, 0, vertical, nullptr), 1);
  info = Probe(vertical);
  EXPECT_EQ(info["width"], "1000");
  EXPECT_EQ(info["height"], "322");
  EXPECT_EQ(info["nb_read_frames"], "27");
  EXPECT_EQ(MaxChannelDiff(DecodeFrames(vertical, 26, 1), Crop(image, 0, 260, 1000, 322)), 0);

  // A window wider than the image minus one step: a file without frames.
  for (int size : {999, 1000, 1200}) {
    const std::string empty = testenv::TempPath("pano_empty.avi");
    ASSERT_EQ(ExportPanoramaAvi(image, 0, size, 2, 25, 10000, empty, nullptr), 1) << size;
    EXPECT_EQ(Probe(empty)["width"], std::to_string(size));  // a readable stream
    EXPECT_TRUE(DecodeFrames(empty, 0, 1).empty()) << size;
  }
}

TEST(AviExport, RefusesValuesThatDivideByZero) {
  CDib image = CellPicture(64, 48, 4, 4);
  const std::string file = testenv::TempPath("refused.avi");
  std::string failure;
  EXPECT_EQ(ExportTilesAvi(image, 0, 4, 25, 10000, file, nullptr, &failure), 0);
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(ExportTilesAvi(image, 4, -1, 25, 10000, file, nullptr), 0);
  EXPECT_EQ(ExportTilesAvi(image, 4, 4, 0, 10000, file, nullptr), 0);
  EXPECT_EQ(ExportTilesAvi(image, 65, 4, 25, 10000, file, nullptr), 0);  // frames of width 0
  EXPECT_EQ(ExportPanoramaAvi(image, 0, 0, 2, 25, 10000, file, nullptr), 0);
  EXPECT_EQ(ExportPanoramaAvi(image, 0, 32, 0, 25, 10000, file, nullptr), 0);
  EXPECT_EQ(ExportPanoramaAvi(image, 0, 32, 2, 0, 10000, file, nullptr), 0);
  EXPECT_NE(access(file.c_str(), F_OK), 0);  // nothing written
  // A folder that does not exist: the reason names the file.
  const std::string missing = testenv::TempPath("none") + "/sub/x.avi";
  EXPECT_EQ(ExportTilesAvi(image, 2, 2, 25, 10000, missing, nullptr, &failure), 0);
  EXPECT_NE(failure.find(missing), std::string::npos) << failure;
}

// On a disk too small for the video, a full one and a read-only one the
// export fails with the reason, replaces nothing and leaves nothing: an old
// video stays byte for byte (ffprobe still sees it whole), a new name stays
// free.
TEST(AviExport, AFullOrReadOnlyDiskKeepsTheOldVideoAndSaysWhy) {
  REQUIRE_FFMPEG();
  testenv::ScratchDisk disk("avi-disk", "1m");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  const std::string old = disk.Path() + "/old.avi", fresh = disk.Path() + "/new.avi";
  CDib small = CellPicture(64, 48, 4, 4);
  std::string failure;
  ASSERT_EQ(ExportTilesAvi(small, 2, 2, 25, 10000, old, nullptr, &failure), 1) << failure;
  ASSERT_EQ(Probe(old)["nb_read_frames"], "4");
  const std::vector<uint8_t> oldBytes = testenv::ReadBytes(old);
  // 12 uncompressed frames of 334 x 187, 2.2 MB: more than the disk holds.
  CDib big = CellPicture(1002, 748, 1, 1);
  enum Stage { kTooSmall, kFull, kReadOnly };
  for (const Stage stage : {kTooSmall, kFull, kReadOnly}) {
    if (stage == kFull) {
      ASSERT_TRUE(disk.Fill());
    }
    if (stage == kReadOnly) {
      ASSERT_EQ(::unlink((disk.Path() + "/filler").c_str()), 0);
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    const std::string why = stage == kReadOnly ? "The file system is mounted read-only." : "The disk is full.";
    std::set<std::string> entries = {"old.avi"};
    if (stage == kFull) entries.insert("filler");
    for (const std::string& path : {old, fresh}) {
      SCOPED_TRACE(path + " " + why);
      failure.clear();
      EXPECT_EQ(ExportTilesAvi(big, 3, 4, 25, 10000, path, nullptr, &failure), 0);
      EXPECT_NE(failure.find("<" + path + ">"), std::string::npos) << failure;
      ASSERT_GE(failure.size(), why.size() + 1);
      EXPECT_EQ(failure.substr(failure.size() - why.size() - 1), "\n" + why) << failure;
      EXPECT_EQ(testenv::ReadBytes(old), oldBytes);
      EXPECT_EQ(testenv::EntryNames(disk.Path()), entries);
    }
  }
  EXPECT_EQ(Probe(old)["nb_read_frames"], "4");
}

// A failed frame adds nothing; the frames before it stay in a properly
// closed file.
TEST(AviWriter, FailedFrameKeepsTheFramesBefore) {
  REQUIRE_FFMPEG();
  const std::string file = testenv::TempPath("partial.avi");
  CAviWriter writer;
  writer.m_Rate = 10000;
  ASSERT_TRUE(writer.Open(file.c_str(), 16, 12, CAviWriter::kOfCreate | CAviWriter::kOfWrite));
  EXPECT_EQ(writer.Handler(), 0x4356534Du);  // "MSVC"
  CDib frame = CellPicture(16, 12, 4, 4), wrong = CellPicture(8, 12, 4, 4);
  ASSERT_TRUE(writer.AddFrame(frame));
  ASSERT_TRUE(writer.AddFrame(frame));
  EXPECT_FALSE(writer.AddFrame(wrong));
  EXPECT_EQ(writer.m_FrameCount, 2);
  EXPECT_EQ(writer.Close(), 1);
  EXPECT_EQ(writer.Close(), 0);  // nothing open
  auto info = Probe(file);
  EXPECT_EQ(info["nb_read_frames"], "2");
  EXPECT_EQ(info["r_frame_rate"], "10/1");
  // Every frame is a key frame.
  std::vector<uint8_t> out;
  ASSERT_EQ(testenv::RunTool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags",
                              "-of", "csv=p=0", file},
                             &out),
            0);
  EXPECT_EQ(std::string(out.begin(), out.end()), "K_\nK_\n");
  // Without create the file must exist; sides of 0 are refused.
  EXPECT_FALSE(writer.Open(testenv::TempPath("absent.avi").c_str(), 16, 12, CAviWriter::kOfWrite));
  EXPECT_FALSE(writer.Open(file.c_str(), 0, 12, CAviWriter::kOfCreate));
}

// Compressed frames are encoded side by side in batches: the file equals a
// serial run's, frames in their order, also across a batch's end.
TEST(AviWriter, BatchedFramesKeepTheirOrder) {
  REQUIRE_FFMPEG();
  CDib strip = CellPicture(16 * 40, 12, 4, 4);
  std::vector<std::vector<uint8_t>> files;
  for (int threads : {0, 1}) {
    rastel::SetRowThreads(threads);
    const std::string file = testenv::TempPath("batch" + std::to_string(threads) + ".avi");
    CAviWriter writer;
    ASSERT_TRUE(writer.Open(file.c_str(), 16, 12, CAviWriter::kOfCreate));
    CDib frame(16, 12, 24);
    for (int k = 0; k < 40; ++k) {
      frame.BitBlt(0, 0, 16, 12, strip, 16 * k, 0, plat::kSrcCopy);
      ASSERT_TRUE(writer.AddFrame(frame));
    }
    EXPECT_EQ(writer.Close(), 1);
    EXPECT_EQ(writer.m_FrameCount, 40);
    files.push_back(testenv::ReadBytes(file));
    const std::vector<uint8_t> decoded = DecodeFrames(file, 0, 40);
    ASSERT_EQ(decoded.size(), size_t(40 * 16 * 12 * 3));
    for (int k = 0; k < 40; ++k) {
      const std::vector<uint8_t> got(decoded.begin() + k * 576, decoded.begin() + (k + 1) * 576);
      EXPECT_LE(MaxChannelDiff(got, Crop(strip, 16 * k, 0, 16, 12)), 8) << k;
    }
  }
  rastel::SetRowThreads(0);
  EXPECT_EQ(files[0], files[1]);
}

// The command's page exports: an existing output is replaced only after Yes.
TEST(AviExport, ExistingOutputReplacedOnlyAfterYes) {
  REQUIRE_FFMPEG();
  CDib image = CellPicture(64, 48, 4, 4);
  CAviPanoModel pano;
  pano.path = testenv::TempPath("asked.avi");
  pano.size = "32";
  ASSERT_TRUE(testenv::WriteBytes(pano.path, {'o', 'l', 'd'}));
  for (int answer : {plat::IDNO, plat::IDCANCEL}) {
    testenv::ScriptedPrompter prompter;
    prompter.answers = {answer};
    AviExportEnv env;
    env.prompter = &prompter;
    EXPECT_EQ(ExportPanoPage(image, pano, env), 0);
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(testenv::ReadBytes(pano.path), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }
  testenv::ScriptedPrompter prompter;
  prompter.answers = {plat::IDYES};
  AviExportEnv env;
  env.prompter = &prompter;
  EXPECT_EQ(ExportPanoPage(image, pano, env), 1);
  EXPECT_EQ(Probe(pano.path)["nb_read_frames"], "16");  // (64 - 32) / 2
  // The tile page asks about its HTML page.
  CJpgSplitterModel tiles;
  tiles.values.file = testenv::TempFolder("asked") + "/t.jpg";
  ASSERT_TRUE(testenv::WriteBytes(testenv::TempFolder("asked") + "/t.htm", {'o', 'l', 'd'}));
  for (int answer : {plat::IDNO, plat::IDYES}) {
    testenv::ScriptedPrompter asked;
    asked.answers = {answer};
    env.prompter = &asked;
    EXPECT_EQ(ExportTilesPage(image, tiles, env), answer == plat::IDYES ? 1 : 0);
    EXPECT_EQ(asked.asked.size(), 1u);
    EXPECT_EQ(access((testenv::TempFolder("asked") + "/t001.jpg").c_str(), F_OK) == 0, answer == plat::IDYES);
  }
  // A new file is written without a question; a failure says why.
  CAviSplitterModel splitter;
  splitter.path = testenv::TempPath("none") + "/missing/out.avi";
  testenv::ScriptedPrompter told;
  env.prompter = &told;
  EXPECT_EQ(ExportSplitterPage(image, splitter, env), 0);
  ASSERT_EQ(told.asked.size(), 1u);
  EXPECT_NE(told.asked[0].text.find(splitter.path), std::string::npos);
}
