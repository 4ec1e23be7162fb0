#include <gtest/gtest.h>

#include <vector>

#include "editor/view/SaveSizeSearch.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"
#include "tests/support/TestEnv.h"

namespace {

// A size table: quality q gives 1000 * q bytes; the qualities asked in order.
struct LinearSizes {
  std::vector<int> asked;
  int64_t perQuality = 1000;
  int64_t operator()(int q) {
    asked.push_back(q);
    return perQuality * q;
  }
};

}  // namespace

TEST(SizeSearch, BisectsAsThePartSays) {
  struct Case {
    int target;
    std::vector<int> asked;
    int quality, reached;
  };
  const Case cases[] = {
      // 50 is within 1 % below: one write.
      {50400, {50}, 50, 50000},
      // Exact hits end the search at once.
      {75000, {50, 75}, 75, 75000},
      // Never within 1 %: all six writes (50, 75, 63, 56, 59, 61), the best
      // (61 000 for 60 500) larger than the target, so best - 1 with its size.
      {60500, {50, 75, 63, 56, 59, 61, 60}, 60, 60000},
      // No quality comes nearer than the target itself: none found.
      {100, {50, 25, 13, 6, 3, 2}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    LinearSizes sizes;
    int bytes = c.target;
    EXPECT_EQ(FindQualityForSize(bytes, std::ref(sizes)), c.quality);
    EXPECT_EQ(sizes.asked, c.asked);
    EXPECT_EQ(bytes, c.reached);
  }
}

TEST(SizeSearch, UnwritableFilesCountWithTheLastSize) {
  // The size starts as the target, so a first failed write ends the search.
  int bytes = 20000;
  std::vector<int> asked;
  const auto failing = [&](int q) -> int64_t {
    asked.push_back(q);
    return -1;
  };
  EXPECT_EQ(FindQualityForSize(bytes, failing), 50);
  EXPECT_EQ(asked, std::vector<int>{50});
  EXPECT_EQ(bytes, 20000);
  // A failure later repeats the size before it.
  LinearSizes sizes;
  asked.clear();
  bytes = 60500;
  EXPECT_EQ(FindQualityForSize(bytes, [&](int q) -> int64_t { return q == 50 ? sizes(q) : failing(q); }), 50);
  EXPECT_EQ(asked, (std::vector<int>{75, 88, 94, 97, 98}));
}

TEST(SizeSearch, DisplayRoundings) {
  EXPECT_EQ(EstimateSizeText(1540, 12), "1 KB  (12 ms)");
  EXPECT_EQ(SearchSizeText(1540), "2 KB");
  EXPECT_EQ(EstimateSizeText(1523, 3), "1 KB  (3 ms)");  // (1523 + 500) >> 10 = 1
  EXPECT_EQ(SearchSizeText(1523), "1 KB");
  EXPECT_EQ(EstimateSizeText(1600, 0), "2 KB  (0 ms)");
  EXPECT_EQ(SearchSizeText(1535), "1 KB");
  EXPECT_EQ(SearchSizeText(1536), "2 KB");
}

TEST(SizeSearch, RealPhotoReachesTheQualityIdentifySees) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  const std::string photo = testenv::CorpusDir() + "/jpeg/camera/exif-samples/DSCN0021.jpg";
  CDib image;
  ASSERT_TRUE(image.LoadFile(photo.c_str()));
  CExif exif;
  ASSERT_TRUE(exif.Read(photo.c_str()));
  const std::vector<uint8_t> app1 = image.m_App1;
  CTrialWriter writer(image, &exif, ".jpg", 1);
  int ms = -1;
  const int64_t at80 = writer.SizeAt(80, &ms);
  ASSERT_GT(at80, 0);
  EXPECT_GE(ms, 0);
  int bytes = int(at80);
  const int quality = FindQualityForSize(bytes, [&](int q) { return writer.SizeAt(q); });
  EXPECT_NEAR(quality, 80, 2);
  EXPECT_NEAR(double(bytes), double(at80), at80 * 0.05);
  EXPECT_EQ(image.m_App1, app1);  // the image's EXIF block is untouched

  // The found quality written for real is the one identify reads.
  const std::string out = testenv::TempPath("searched.jpg");
  ASSERT_TRUE(image.SaveFile(out.c_str(), 0, quality));
  std::vector<uint8_t> q;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kIdentify, "-format", "%Q", out}, &q), 0);
  EXPECT_EQ(std::string(q.begin(), q.end()), std::to_string(quality));
}
