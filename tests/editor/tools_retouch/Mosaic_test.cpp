/*
 * Photo mosaics are built here from small solid pictures, and the finished BMP files are checked
 * with outside tools and pixel by pixel. ImageMagick makes the parts, a parts file collects them,
 * CCreateMosaicModel works out the sizes and the job, and CalculateMosaic or a CMosaicBuilder
 * stepped by hand writes the bands from the bottom up. Because each part has one colour of its
 * own, a single pixel of a cell tells which part was placed there. Other tests cover the rules for
 * collecting parts, refused and stopped runs, and the distance between two parts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "editor/tools_retouch/CreateMosaicModel.h"
#include "editor/tools_retouch/MosaicBuilder.h"
#include "editor/tools_retouch/MosaicColors.h"
#include "editor/tools_retouch/MosaicPartsModel.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/PixelRows.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/editor/tools_retouch/MosaicFixtures.h"

namespace {

// w x h, top rows [0, split) in colour a, the rest in b (blue, green, red).
std::unique_ptr<CDib> TwoTone(int w, int h, int split, const uint8_t a[3], const uint8_t b[3]) {
  auto dib = std::make_unique<CDib>();
  dib->Create(w, h, 24);
  rastel::PixelRows rows;
  rastel::GetRows(*dib, 24, rows);
  // A split of 0 makes no row smaller than it, so the whole picture gets colour b; the tests use
  // this for plain grey.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::memcpy(rows.Row(y) + 3 * x, y < split ? a : b, 3);
  return dib;
}

// bfSize is the size the header claims and fileSize the size on disk. The zeros remain if the
// script prints nothing, so the comparisons then fail.
struct Header {
  long bfSize = 0, fileSize = 0, width = 0, height = 0, bits = 0;
};

// The BMP header as Python's struct reads it.
Header ReadHeader(const std::string& path) {
  // The script unpacks the 14-byte file header and then the start of the info header at offset 14.
  // Height is read as a signed number, so a negative one would show up as such.
  std::vector<uint8_t> out;
  const std::string script =
      "import os,struct,sys\n"
      "d=open(sys.argv[1],'rb').read(54)\n"
      "bf=struct.unpack_from('<2sIHHI',d,0)\n"
      "bi=struct.unpack_from('<IiiHH',d,14)\n"
      "print(bf[1],os.path.getsize(sys.argv[1]),bi[1],bi[2],bi[4])\n";
  EXPECT_EQ(testenv::RunTool({"/usr/bin/python3", "-c", script, path}, &out), 0);
  Header h;
  // The temporary string lives until the end of the whole call, so its c_str() is valid while
  // sscanf reads it.
  std::sscanf(std::string(out.begin(), out.end()).c_str(), "%ld %ld %ld %ld %ld", &h.bfSize, &h.fileSize, &h.width,
              &h.height, &h.bits);
  return h;
}

}  // namespace

TEST(Mosaic, HundredPartsOnA3To2ImageShowTheirSizes) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string dir = testenv::MakeParts("parts100", 100, 80, 60);
  const std::string file = testenv::MakePartsFile(dir, 80, 60);
  CCreateMosaicModel model;
  // The height is passed as a negative number, and the sizes expected below still come out
  // positive.
  model.SetImageSize(3000, -2000);
  ASSERT_TRUE(model.LoadParts(file));
  EXPECT_EQ(model.records.size(), 100u);
  EXPECT_EQ(model.pw, 80);
  EXPECT_EQ(model.ph, 60);
  // Integer division: 818000 / 3000 gives 272 parts across, which is 21760 pixels.
  EXPECT_EQ(model.MaxAcross(), 2000 * 409 / 3000);
  model.SetAcross(100);
  // 100 parts of 80 pixels make 8000, and 8000 * 2000 / 3000 is cut to 5333. That height holds 88
  // whole parts of 60. Rows of 24000 bytes give 127992054 bytes with the header, or 122 MB at
  // 1048576 bytes each.
  EXPECT_EQ(model.SizeText(), "8000 x 5333");
  EXPECT_EQ(model.PartsText(), "100 x 88 (8800)");
  EXPECT_EQ(model.FileSizeText(), "122 MB");
  // Far beyond the limit, so the value must be cut to MaxAcross() and not refused.
  model.SetAcross(100000);
  EXPECT_EQ(model.across, model.MaxAcross());
  EXPECT_LE(model.W(), CMosaicBuilder::kMaxSide);
  EXPECT_FALSE(model.LoadParts(dir + "/part_000.png"));  // not a parts file: all stays
  EXPECT_EQ(model.partsFile, file);
}

TEST(Mosaic, PartsDialogRulesAndBoxes) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string dir = testenv::MakeParts("partsmixed", 3, 40, 30);
  testenv::MakeParts("partsmixed_other", 1, 40, 20);  // another shape: not exactly the box
  // Puts one picture of 40 x 20 among the three of 40 x 30, so that AddFolder meets a file it has
  // to pass over.
  std::filesystem::copy_file(testenv::TempPath("partsmixed_other/part_000.png"), dir + "/wide.png");
  CMosaicPartsModel m("/program");
  EXPECT_EQ(m.folder, "/program");
  // Folds both default sizes into one number: 80 * 1000 + 60.
  EXPECT_EQ(m.parts.GetWidth() * 1000 + m.parts.GetHeight(), 80060);
  EXPECT_TRUE(m.SizeEditable());
  EXPECT_FALSE(m.CanAdd());
  ASSERT_TRUE(m.New(dir + ".mte", "40", "30"));
  EXPECT_FALSE(m.SizeEditable());
  EXPECT_TRUE(m.CanAdd());
  std::vector<int> seen;
  EXPECT_EQ(m.AddFolder(dir, [&](int i, int n) { seen.push_back(i * 10 + n); }), 1);
  EXPECT_EQ(m.parts.GetCount(), 3);
  // Each entry is i * 10 + n. The total is 4 with i running from 0 to 3, so the picture that
  // doesn't fit still counts as progress although only three parts are added.
  EXPECT_EQ(seen, (std::vector<int>{4, 14, 24, 34}));
  EXPECT_FALSE(m.New(dir + ".mte", "80", "60"));  // parts of 40 x 30 exist
  ASSERT_TRUE(m.Save(dir + ".mte"));

  CMosaicPartsModel back("/program");
  const std::vector<uint8_t> junk{200, 0, 0, 0, 'x'};
  // A failed load must leave the model without parts and without a file name, and the same object
  // must then be able to load a proper file.
  EXPECT_FALSE(back.Load(testenv::WriteTemp("junk.mte", junk)));
  EXPECT_FALSE(back.HasParts());
  EXPECT_TRUE(back.file.empty());
  ASSERT_TRUE(back.Load(dir + ".mte"));
  EXPECT_EQ(back.parts.GetCount(), 3);
}

TEST(Mosaic, WritesHeaderExactBmpsWhateverTheHeight) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kIdentify);
  const std::string file = testenv::MakePartsFile(testenv::MakeParts("parts20", 20, 16, 12), 16, 12);
  const uint8_t grey[3] = {90, 120, 150};
  // 160 x 106 (not a multiple of 12) and 160 x 120 (one).
  for (int ih : {60, 68}) {
    SCOPED_TRACE(ih);
    CCreateMosaicModel model;
    auto image = TwoTone(90, ih, 0, grey, grey);
    model.SetImageSize(image->Width(), image->Height());
    ASSERT_TRUE(model.LoadParts(file));
    // Ten parts of 16 pixels make the width 160. The height follows the image: 160 * 60 / 90 is
    // cut to 106, and 160 * 68 / 90 to 120.
    model.SetAcross(10);
    const std::string out = testenv::TempPath("mosaic" + std::to_string(ih) + ".bmp");
    CMosaicBuilder::Refusal why;
    ASSERT_EQ(CalculateMosaic(model.Job(*image, out, 0, 0), &why, nullptr), 1);
    const int H = model.H();
    // BMP rows are padded to a multiple of four bytes. Here 160 * 3 = 480 already is one, so the
    // file sizes are 54 + 480 * 106 = 50934 and 54 + 480 * 120 = 57654.
    const long stride = (160 * 3 + 3) / 4 * 4;
    const Header h = ReadHeader(out);
    EXPECT_EQ(h.width, 160);
    EXPECT_EQ(h.height, H);
    EXPECT_EQ(h.bits, 24);
    EXPECT_EQ(h.bfSize, 54 + stride * H);
    EXPECT_EQ(h.fileSize, h.bfSize);
    std::vector<uint8_t> text;
    ASSERT_EQ(testenv::RunTool({testenv::tools::kIdentify, "-format", "%w %h %[channels] %z", out}, &text), 0);
    EXPECT_EQ(std::string(text.begin(), text.end()), "160 " + std::to_string(H) + " srgb 8");
  }
}

TEST(Mosaic, MixingAndRanks) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string file = testenv::MakePartsFile(testenv::MakeParts("parts16", 16, 16, 12), 16, 12);
  const uint8_t red[3] = {0, 0, 255}, blue[3] = {255, 0, 0};
  auto image = TwoTone(96, 64, 32, red, blue);
  struct Run {
    int mix;
    std::unique_ptr<CDib> out;
  } runs[] = {{0, nullptr}, {50, nullptr}, {100, nullptr}};
  CCreateMosaicModel model;
  model.SetImageSize(image->Width(), image->Height());
  ASSERT_TRUE(model.LoadParts(file));
  model.SetAcross(12);  // 192 x 128: ten full bands and an eight-row top band
  ASSERT_EQ(model.H(), 128);
  for (Run& r : runs) {
    // Only the mix differs between the three runs, so their outputs can be compared cell by cell
    // below.
    model.mix = r.mix;
    const std::string out = testenv::TempPath("mix" + std::to_string(r.mix) + ".bmp");
    ASSERT_EQ(CalculateMosaic(model.Job(*image, out, 0, 0), nullptr, nullptr), 1);
    r.out = std::make_unique<CDib>(out.c_str());
    ASSERT_EQ(r.out->Width(), 192);
    ASSERT_EQ(r.out->Lines(), 128);
  }
  rastel::PixelRows p0, p50, p100;
  ASSERT_TRUE(rastel::GetRows(*runs[0].out, 24, p0));
  ASSERT_TRUE(rastel::GetRows(*runs[1].out, 24, p50));
  ASSERT_TRUE(rastel::GetRows(*runs[2].out, 24, p100));

  // 100: the image itself, top half red, bottom half blue.
  for (int y : {0, 20, 107, 127})
    for (int x : {0, 100, 191}) EXPECT_EQ(0, std::memcmp(p100.Row(y) + 3 * x, y < 64 ? red : blue, 3)) << x << "," << y;
  // 0: parts only, each cell one whole part; 50: the formula over both.
  std::vector<std::vector<uint8_t>> parts;
  for (int n = 0; n < 16; ++n) {
    auto part = model.parts->GetMini(n);
    rastel::PixelRows pr;
    ASSERT_TRUE(part && rastel::GetRows(*part, 24, pr));
    // The parts are solid, so any pixel gives their colour. The three bytes are copied because the
    // part itself is released at the end of each turn.
    parts.emplace_back(pr.Row(5) + 3 * 7, pr.Row(5) + 3 * 7 + 3);
  }
  // Bands from the bottom: G = 116, 104, ..., 8, -4; a cell's centre row.
  std::vector<std::vector<int>> used;  // part per cell, by band
  // Bands are 12 rows high and counted from the bottom edge, 128 - 12 = 116. The last one starts
  // at -4, so only its lower eight rows are visible, and its sample row is 1.
  for (int G = 116; G > -12; G -= 12) {
    const int y = G + 5;
    if (y < 0) continue;
    std::vector<int> row;
    for (int N = 0; N < 192; N += 16) {
      const uint8_t* c = p0.Row(y) + 3 * (N + 7);
      int found = -1;
      for (int n = 0; n < 16; ++n)
        if (std::memcmp(parts[size_t(n)].data(), c, 3) == 0) found = n;
      // Without mixing, the sampled pixel must be exactly one of the part colours; -1 means it
      // matches none.
      ASSERT_GE(found, 0) << "cell " << N << "," << G;
      row.push_back(found);
      const uint8_t* m = p50.Row(y) + 3 * (N + 7);
      const uint8_t* img = p100.Row(y) + 3 * (N + 7);
      // A mix of 50 becomes the weight 128 out of 256, and the sum is cut off: 200 and 255 give
      // 58240 >> 8 = 227.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(m[k], (c[k] * 128 + img[k] * 128) >> 8);
    }
    for (size_t i = 1; i < row.size(); ++i) EXPECT_NE(row[i], row[i - 1]) << "band " << G << " cell " << i;
    EXPECT_EQ(std::set<int>(row.begin(), row.begin() + 4).size(), 4u);
    used.push_back(row);
  }
  std::set<int> block;  // four bands of one colour area make a 4 x 4 block of distinct parts
  // Bands 1 to 4 start at rows 104, 92, 80 and 68, all in the blue half. Their first four cells
  // make 16 places for 16 parts, so each part must occur exactly once.
  for (size_t b = 1; b < 5; ++b) block.insert(used[b].begin(), used[b].begin() + 4);
  EXPECT_EQ(block.size(), 16u);
}

TEST(Mosaic, RefusalsAndStopsLeaveNoFileAndTheOldTarget) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const uint8_t grey[3] = {128, 128, 128};
  auto image = TwoTone(90, 60, 0, grey, grey);
  const std::string folder = testenv::TempFolder("stops");
  const std::string target = folder + "/old.bmp";
  const std::vector<uint8_t> old{'o', 'l', 'd'};
  ASSERT_TRUE(testenv::WriteBytes(target, old));

  CCreateMosaicModel few;
  few.SetImageSize(90, 60);
  ASSERT_TRUE(few.LoadParts(testenv::MakePartsFile(testenv::MakeParts("parts15", 15, 16, 12), 16, 12)));
  few.SetAcross(10);
  CMosaicBuilder::Refusal why = CMosaicBuilder::Refusal::kNone;
  // 15 parts are refused, while the runs with 16 below do start. The name new.bmp must not appear
  // in the folder, which the count of entries further down confirms.
  EXPECT_EQ(CalculateMosaic(few.Job(*image, folder + "/new.bmp", 0, 0), &why, nullptr), 0);
  EXPECT_EQ(why, CMosaicBuilder::Refusal::kTooFewParts);

  CCreateMosaicModel model;
  model.SetImageSize(90, 60);
  ASSERT_TRUE(model.LoadParts(testenv::MakePartsFile(testenv::MakeParts("parts16b", 16, 16, 12), 16, 12)));
  model.SetAcross(10);
  int bands = 0;
  // The callback agrees once and declines the second time. The count of 2 shows that it isn't
  // asked again after declining.
  EXPECT_EQ(CalculateMosaic(model.Job(*image, target, 40, 30), &why, [&] { return ++bands <= 1; }), 0);
  EXPECT_EQ(bands, 2);
  EXPECT_EQ(testenv::ReadBytes(target), old);
  // One entry means that only old.bmp is there: no output of the refused run and no leftover of
  // the stopped one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

  // The preview: white until drawn, the drawn bands from the bottom.
  CMosaicBuilder builder;
  MosaicJob job = model.Job(*image, target, 40, 30);
  ASSERT_TRUE(builder.Start(job, &why));
  ASSERT_TRUE(builder.Step());
  rastel::PixelRows pv;
  ASSERT_TRUE(rastel::GetRows(*builder.Preview(), 24, pv));
  // One step has drawn only at the bottom, so the top row of the preview is still white.
  EXPECT_EQ(pv.Row(0)[0], 255);
  EXPECT_EQ(builder.PreviewBottom(), 30);
  EXPECT_GT(builder.PreviewTop(), 0);
  // Giving up after a drawn band must leave the old target as it was, just like a stop through the
  // callback.
  builder.Abort();
  EXPECT_EQ(testenv::ReadBytes(target), old);
  int w = 0, h = 0;
  CMosaicBuilder::PreviewSize(8000, 5333, 400, 300, &w, &h);
  EXPECT_EQ(w, 400);
  // The width decides the scale, 400 / 8000, and 5333 / 20 = 266.65 is rounded up, unlike the
  // cut-off sizes of the mosaic itself.
  EXPECT_EQ(h, 267);
  // A row of 32767 * 3 = 98301 bytes is padded to 98304. The total is above 3.2 billion, more than
  // a signed 32-bit number holds, so the product is formed in 64 bits.
  EXPECT_EQ(CMosaicBuilder::FileSize(32767, 32767), 54 + 98304ull * 32767);
}

TEST(Mosaic, DistanceWeights) {
  // Twelve bytes describe a part: four quadrants with red, green and blue each.
  uint8_t a[12] = {}, b[12] = {};
  EXPECT_EQ(ComparePartDistance(a, b), 0);
  b[0] = 10;  // red: 280 >> 8
  EXPECT_EQ(ComparePartDistance(a, b), 1);
  b[0] = 0, b[1] = 10;  // green: 1510 >> 8
  EXPECT_EQ(ComparePartDistance(a, b), 5);
  b[1] = 0, b[2] = 10;  // blue: 770 >> 8
  EXPECT_EQ(ComparePartDistance(a, b), 3);
  // A red difference of 9 weighs 252, which the shift by 8 turns into 0 in each quadrant. Adding
  // the quadrants before shifting would give 1008 >> 8 = 3, so this pins down the order.
  for (int q = 0; q < 4; ++q) b[3 * q] = 9, b[3 * q + 1] = 0, b[3 * q + 2] = 0;  // each quadrant shifted alone
  EXPECT_EQ(ComparePartDistance(a, b), 0);
  // With the arguments swapped the differences are negative. Shifting a signed -252 would give -1
  // per quadrant, so the result must not depend on the sign.
  EXPECT_EQ(ComparePartDistance(b, a), 0);
}
