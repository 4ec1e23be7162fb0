/*
 * Checks the blending of a grey mask picture with a photo, and the model that supplies its values.
 * The pictures are built as byte grids, turned into CDib objects for rendering and read back as
 * grids, so results are compared byte by byte. RenderMaskImage is tested directly, against a numpy
 * calculation among others, and then serves as the reference for the model's cut-out rendering.
 * The remaining tests cover the model alone: listing a folder, loading and saving settings, typed
 * and slider strength, and picking a colour. Each test builds its own objects.
 */
#include "editor/tools_retouch/MaskImage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/tools_retouch/MaskImageModel.h"
#include "tests/editor/tools_tone/PythonOracle.h"
#include "tests/editor/view/UndoFixtures.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

using undofix::Grid;

// A 64 x 48 photo and a grey mask picture of the same size: black left,
// white right, a grey ramp in between.
struct Fixture {
  Fixture() {
    ToDib(undofix::Noise(64, 48, 7), image);
    Grid m{64, 48, std::vector<uint8_t>(64 * 48 * 3)};
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        // The ramp ends at 31 * 8 + 4 = 252, so it stays within a byte. The y % 5 part makes
        // neighbouring rows differ, so the mask is not the same on every row.
        const uint8_t v = x < 16 ? 0 : x >= 48 ? 255 : uint8_t((x - 16) * 8 + y % 5);
        uint8_t* p = m.At(x, y);
        p[0] = p[1] = p[2] = v;
      }
    ToDib(m, mask);
  }
  CDib image, mask;
};

}  // namespace

TEST(MaskImage, FlagsTable) {
  struct Row {
    int rotation;
    bool h, v;
    int flags;
  };
  // The rotation is stored as one bit per step, 1, 2 or 4, with 8 for h and 16 for v. Rotation 3
  // with both mirrors is therefore 4 + 8 + 16 = 28, not 27.
  for (const Row& r : {Row{0, false, false, 0}, Row{1, true, false, 9}, Row{2, false, true, 18},
                       Row{3, true, true, 28}, Row{2, false, false, 2}})
    EXPECT_EQ(MaskImageFlags(r.rotation, r.h, r.v), r.flags) << r.rotation << r.h << r.v;
}

TEST(MaskImage, NoPictureOrStrengthZeroLeavesTheImage) {
  Fixture f;
  const Grid before = undofix::FromDib(f.image);
  MaskImageValues none;
  none.colour = 0x0000FF;
  auto a = RenderMaskImage(f.image, none);
  ASSERT_TRUE(a);
  EXPECT_EQ(undofix::FromDib(*a), before);
  MaskImageValues zero = none;
  zero.picture = &f.mask;
  zero.strength = 0;
  // At strength 0 a turned mask must not move or change the image's pixels either.
  for (int rotation : {0, 1, 3}) {
    zero.rotation = rotation;
    auto b = RenderMaskImage(f.image, zero);
    ASSERT_TRUE(b);
    EXPECT_EQ(undofix::FromDib(*b), before) << rotation;
  }
}

TEST(MaskImage, FullStrengthEqualsTheNumpyBlend) {
  KALVERO_REQUIRE_NUMPY();
  Fixture f;
  MaskImageValues v;
  v.picture = &f.mask;
  v.colour = 0x2040C0;  // red 0xC0, green 0x40, blue 0x20
  v.strength = 256;
  auto out = RenderMaskImage(f.image, v);
  ASSERT_TRUE(out);
  const Grid got = undofix::FromDib(*out), img = undofix::FromDib(f.image);
  // Black parts: the mask colour; white parts: the image.
  for (int y = 0; y < 48; y += 5) {
    // Grids hold blue, green, red per pixel, so offset 2 is red and 0 is blue. Column 3 lies in
    // the black part of the mask, column 50 in the white part.
    EXPECT_EQ(got.px[size_t(y * 64 + 3) * 3 + 2], 0xC0);
    EXPECT_EQ(got.px[size_t(y * 64 + 3) * 3 + 0], 0x20);
    EXPECT_EQ(std::vector<uint8_t>(got.px.begin() + (y * 64 + 50) * 3, got.px.begin() + (y * 64 + 51) * 3),
              std::vector<uint8_t>(img.px.begin() + (y * 64 + 50) * 3, img.px.begin() + (y * 64 + 51) * 3));
  }
  // Repeats the blend in 64-bit integers, as the products would overflow a byte. Mask 128, colour
  // 64 and image 200 give (127 * 64 + 128 * 200) // 255 = 132. At strength 256 the second step
  // returns the mix unchanged. The script prints the largest difference, so a single wrong byte is
  // enough to fail.
  const std::string result = oracle::Run(
      "import numpy as np, sys\n"
      "p = np.fromfile(sys.argv[1], dtype=np.uint8).astype(np.int64).reshape(48, 64, 3)\n"
      "m = np.fromfile(sys.argv[2], dtype=np.uint8).astype(np.int64).reshape(48, 64, 3)\n"
      "k = np.array([0x20, 0x40, 0xC0], dtype=np.int64)\n"
      "mix = ((255 - m) * k + p * m) // 255\n"
      "out = (mix * 256 + p * 0) >> 8\n"
      "got = np.fromfile(sys.argv[3], dtype=np.uint8).astype(np.int64).reshape(48, 64, 3)\n"
      "print(int(np.abs(out - got).max()))\n",
      {oracle::WriteGrid(img, "mask_image.bgr"), oracle::WriteGrid(undofix::FromDib(f.mask), "mask_mask.bgr"),
       oracle::WriteGrid(got, "mask_got.bgr")});
  EXPECT_EQ(result, "0\n");
}

TEST(MaskImage, DetailModeIsTheCropOfTheFullResult) {
  Fixture f;
  CDib big;
  ToDib(undofix::Noise(300, 200, 3), big);
  CMaskImageModel model;
  model.Raw().colour = 0x00FF00;
  model.Raw().strength = 200;
  model.Raw().rotation = 1;
  model.Raw().mirrorV = 1;
  // The model's picture is loaded from a file, as the dialog does.
  const std::string dir = testenv::TempFolder("mask_detail");
  ASSERT_TRUE(f.mask.SaveFile((dir + "/m.bmp").c_str()));
  model.folder = dir;
  // The list is filled from folder, so the folder has to be set first, and ChoosePicture takes an
  // index into that list.
  model.FillFileList();
  ASSERT_EQ(model.files.size(), 1u);
  ASSERT_TRUE(model.ChoosePicture(0));
  EXPECT_FALSE(model.ChoosePicture(5));
  auto full = RenderMaskImage(big, model.Values());
  ASSERT_TRUE(full);
  Grid fullGrid = undofix::FromDib(*full);
  CDib source;  // the preview's 1:1 cut-out: 120 x 90 at (70, 40)
  // These pixels come from the top left corner of the finished result, not from (70, 40). The test
  // can therefore pass only if Render takes the picture from big and no more than the size from
  // source.
  ToDib(undofix::Crop(fullGrid, 0, 0, 120, 90), source);
  auto detail = model.Render(source, &big, false, 70, 40);
  ASSERT_TRUE(detail);
  // The crop takes left, top, right, bottom: 70 + 120 = 190 and 40 + 90 = 130.
  EXPECT_EQ(undofix::FromDib(*detail), undofix::Crop(fullGrid, 70, 40, 190, 130));
}

TEST(MaskImage, FolderListingIgnoresCaseAndOtherFiles) {
  const std::string dir = testenv::TempFolder("mask_listing");
  for (const char* name : {"a.JPG", "b.png", "C.Tif", "d.jpeg", "e.Jp2", "f.bmp", "g.txt", "h.gif", "i.jpgx"})
    testenv::WriteBytes(dir + "/" + name, {1, 2, 3});
  // A folder whose name ends like a picture must not be listed.
  std::filesystem::create_directories(dir + "/sub.jpg");
  std::vector<std::string> names;
  for (const std::string& p : CMaskImageModel::ListPictures(dir)) names.push_back(p.substr(dir.size() + 1));
  // The order ignores case as well: by plain byte values "C.Tif" would come before "a.JPG".
  EXPECT_EQ(names, (std::vector<std::string>{"a.JPG", "b.png", "C.Tif", "d.jpeg", "e.Jp2", "f.bmp"}));
  EXPECT_TRUE(CMaskImageModel::ListPictures(dir + "/missing").empty());
  EXPECT_TRUE(CMaskImageModel::ListPictures(testenv::TempFolder("mask_empty")).empty());
}

TEST(MaskImage, KeysAndTypedStrength) {
  // With save 0 the stored strength is neither read nor overwritten, and 256 is used instead; the
  // colour is read in both cases.
  for (int save : {0, 1}) {
    SCOPED_TRACE(save);
    testenv::RecordingStore store;
    store.WriteInt("Options", "MaskMixTransp", 100);
    store.WriteInt("Options", "MaskColor", 0x123456);
    CToolSettings settings(store, save);
    CMaskImageModel m;
    m.Load(settings, "/prog");
    EXPECT_EQ(m.folder, "/prog");
    EXPECT_EQ(m.Raw().colour, 0x123456u);
    EXPECT_EQ(m.Raw().strength, save ? 100 : 256);
    // The slider runs against the strength: position = 256 - strength, so 100 gives 156 and 256
    // gives 0.
    EXPECT_EQ(m.SliderPos(), save ? 156 : 0);
    // Values above 256 and trailing letters are refused, while surrounding blanks are accepted.
    EXPECT_FALSE(m.OnEdit("257"));
    EXPECT_FALSE(m.OnEdit("12x"));
    EXPECT_TRUE(m.OnEdit(" 40 "));
    EXPECT_EQ(m.SliderPos(), 216);
    m.OnSlider(6);
    EXPECT_EQ(m.Raw().strength, 250);
    // This empties only the record of writes; the stored values stay, as the check for 100 below
    // relies on.
    store.writes.clear();
    ASSERT_TRUE(m.SaveValues(settings));
    EXPECT_EQ(store.GetInt("Options", "MaskMixTransp", -1), save ? 250 : 100);
  }
}

TEST(MaskImage, ClickTakesTheClippedMeanAsColour) {
  Grid g{4, 3, std::vector<uint8_t>(4 * 3 * 3, 0)};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = g.At(x, y);
      p[0] = uint8_t(10 * x);   // blue
      p[1] = uint8_t(20 * y);   // green
      p[2] = uint8_t(x == 0 && y == 0 ? 90 : 0);  // red
    }
  CDib image;
  ToDib(g, image);
  CMaskImageModel m;
  // The 3 x 3 square covers -1 to 1 each way, which clamps to 0, 0, 1. Red is thus 360 / 9 = 40,
  // and green 60 / 9 is cut to 6.
  m.PickColour(image, 0, 0);  // the corner's square clamps to (0..1, 0..1), the corner counted 4 times
  EXPECT_EQ(plat::RedOf(m.Raw().colour), (90 * 4) / 9);
  EXPECT_EQ(plat::BlueOf(m.Raw().colour), (10 * 3) / 9);
  EXPECT_EQ(plat::GreenOf(m.Raw().colour), (20 * 3) / 9);
  // Here the square fits the image, so the plain means count: blue from 10, 20, 30 and green from
  // 0, 20, 40.
  m.PickColour(image, 2, 1);
  EXPECT_EQ(plat::BlueOf(m.Raw().colour), 20);
  EXPECT_EQ(plat::GreenOf(m.Raw().colour), 20);
}
