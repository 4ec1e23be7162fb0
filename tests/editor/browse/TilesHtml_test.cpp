/*
 * Checks the export that cuts a picture into numbered JPEG tiles and writes an HTML table showing
 * them as cell backgrounds. The tests call ExportTilesHtml on generated pictures in their own
 * temporary folders and look at what is on disk afterwards. Tile sizes and chroma sampling are
 * read by ImageMagick's identify, the page is compared as text, and pixels are compared after
 * loading a tile again. A return of 1 means that tiles and page were written, and 0 that the
 * export was refused or stopped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/browse/TilesHtml.h"
#include "tests/editor/browse/AviProbe.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestPictures.h"

using namespace avitest;

namespace {
// identify's "%w %h %[jpeg:sampling-factor]" of a file.
std::string Identify(const std::string& file, const char* format = "%w %h") {
  std::vector<uint8_t> out;
  // The word in place of a size makes a missing or broken tile show up plainly in the failed
  // comparison.
  if (testenv::RunTool({testenv::tools::kIdentify, "-format", format, file}, &out) != 0) return "unreadable";
  return std::string(out.begin(), out.end());
}

std::string ReadText(const std::string& file) {
  const std::vector<uint8_t> b = testenv::ReadBytes(file);
  return std::string(b.begin(), b.end());
}

// True for a folder as well as for a file.
bool Exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }
}  // namespace

TEST(TilesHtml, TilesAndPage) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  // 500 is three widths of 160 and 20 left over, and 300 is two heights of 120 and 60 left over,
  // which gives 4 x 3 tiles with narrow and low ones at the edges. 320 x 240 divides evenly, so
  // its last tiles are full size and no empty column or row may follow.
  struct Case {
    int w, h;
    int columns, rows;
    int lastW, lastH;
  } cases[] = {{500, 300, 4, 3, 20, 60}, {320, 240, 2, 2, 160, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    CDib image = CellPicture(c.w, c.h, 8, 8);
    const std::string dir = testenv::TempFolder("tiles" + std::to_string(c.w));
    std::string failure;
    ASSERT_EQ(ExportTilesHtml(image, (dir + "/pic.htm").c_str(), 160, 120, 90, 1, nullptr, &failure), 1) << failure;
    // The expected page is put together tile by tile along with the size checks, so the order of
    // cells and numbers is tested too.
    std::string page = "<table border=\"0\" cellspacing=\"0\">\n";
    int n = 0;
    for (int r = 0; r < c.rows; ++r) {
      page += "<tr>\n";
      for (int col = 0; col < c.columns; ++col) {
        const int w = col == c.columns - 1 ? c.lastW : 160, h = r == c.rows - 1 ? c.lastH : 120;
        char name[32];
        // Numbers start at 1 and run on from row to row.
        snprintf(name, sizeof name, "pic%03d.jpg", ++n);
        EXPECT_EQ(Identify(dir + "/" + name), std::to_string(w) + " " + std::to_string(h)) << name;
        page += "<td width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" background=\"" + dir +
                "/" + name + "\"></td>\n";
      }
      page += "</tr>\n";
    }
    page += "</table>\n";
    EXPECT_EQ(ReadText(dir + "/pic.htm"), page);
    char next[32];
    // The number after the last, 013 or 005, must not exist.
    snprintf(next, sizeof next, "/pic%03d.jpg", n + 1);
    EXPECT_FALSE(Exists(dir + next));
  }
}

// The tiles' pixels and subsampling: a tile decodes close to its rectangle,
// and "JPEGColorSubSample" 0 gives full-resolution chroma.
TEST(TilesHtml, TilePixelsAndSubsampling) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  CDib image = CellPicture(96, 64, 16, 16);
  const std::string dir = testenv::TempFolder("tilesub");
  for (int sub : {1, 0}) {
    const std::string out = dir + "/s" + std::to_string(sub) + ".jpg";
    ASSERT_EQ(ExportTilesHtml(image, out.c_str(), 64, 64, 95, sub, nullptr), 1);
    // The second tile starts at column 64 and is the remaining 32 pixels wide. The three digits
    // follow the name directly, so s1 gives s1002.jpg.
    const std::string tile = dir + "/s" + std::to_string(sub) + "002.jpg";
    // 2x2 for the first component means that the two colour components are stored at half the
    // width and height.
    EXPECT_EQ(Identify(tile, "%w %h %[jpeg:sampling-factor]"), sub ? "32 64 2x2,1x1,1x1" : "32 64 1x1,1x1,1x1");
    CDib back(tile.c_str());
    ASSERT_TRUE(back.Adr());
    const std::vector<uint8_t> got = Crop(back, 0, 0, 32, 64);
    const double right = testenv::Psnr(got, Crop(image, 64, 0, 32, 64));
    EXPECT_GT(right, 26);
    // The other rectangle lies 16 pixels to the left; matching it at least 10 dB worse shows that
    // the tile was cut at the right place.
    EXPECT_GT(right, testenv::Psnr(got, Crop(image, 48, 0, 32, 64)) + 10);  // not a neighbouring rectangle
  }
}

TEST(TilesHtml, FourDigitNumbersEscapedNamesAndFailures) {
  const std::string dir = testenv::TempFolder("tilesmany");
  // 1000 tiles: the last is pic1000.jpg.
  CDib image = CellPicture(40, 25, 1, 1);
  // 40 columns by 25 rows of single pixels. Three digits are the least width, so number 1000
  // simply takes a fourth.
  ASSERT_EQ(ExportTilesHtml(image, (dir + "/pic.htm").c_str(), 1, 1, 50, 1, nullptr), 1);
  EXPECT_TRUE(Exists(dir + "/pic999.jpg"));
  EXPECT_TRUE(Exists(dir + "/pic1000.jpg"));
  EXPECT_FALSE(Exists(dir + "/pic1001.jpg"));
  EXPECT_NE(ReadText(dir + "/pic.htm").find("background=\"" + dir + "/pic1000.jpg\""), std::string::npos);

  // Paths are HTML-escaped.
  CDib small = CellPicture(10, 10, 1, 1);
  // The page takes the given name with .htm in place of its extension. The special characters stay
  // as they are in the file names and are escaped in the page alone.
  ASSERT_EQ(ExportTilesHtml(small, (dir + "/a\"&<b>.jpg").c_str(), 10, 10, 50, 1, nullptr), 1);
  EXPECT_EQ(ReadText(dir + "/a\"&<b>.htm"), "<table border=\"0\" cellspacing=\"0\">\n<tr>\n<td width=\"10\" "
                                            "height=\"10\" background=\"" + dir + "/a&quot;&amp;&lt;b&gt;001.jpg\"></td>\n</tr>\n"
                                            "</table>\n");
  EXPECT_TRUE(Exists(dir + "/a\"&<b>001.jpg"));

  // A tile that cannot be saved stops the export: earlier tiles stay, no page.
  const std::string failDir = testenv::TempFolder("tilesfail");
  // A folder with the tile's name blocks the writing even for a user whom file permissions would
  // not stop.
  ASSERT_EQ(mkdir((failDir + "/pic003.jpg").c_str(), 0755), 0);
  std::string failure;
  // 10 x 10 in tiles of 4 makes 3 x 3, so the blocked third tile ends the first row and six more
  // would follow.
  EXPECT_EQ(ExportTilesHtml(small, (failDir + "/pic.htm").c_str(), 4, 4, 50, 1, nullptr, &failure), 0);
  // The message names the tile that failed, so the caller can tell where the export stopped.
  EXPECT_NE(failure.find("pic003.jpg"), std::string::npos) << failure;
  EXPECT_TRUE(Exists(failDir + "/pic002.jpg"));
  EXPECT_FALSE(Exists(failDir + "/pic004.jpg"));
  EXPECT_FALSE(Exists(failDir + "/pic.htm"));
  // Tile sizes of 0 or less are refused before anything is written.
  EXPECT_EQ(ExportTilesHtml(small, (failDir + "/zero.htm").c_str(), 0, 4, 50, 1, nullptr), 0);
  // The height is checked like the width, and a negative size is refused like 0.
  EXPECT_EQ(ExportTilesHtml(small, (failDir + "/zero.htm").c_str(), 4, -1, 50, 1, nullptr), 0);
  // The first tile would have been the first thing on disk, so its absence shows that the refusal
  // came early.
  EXPECT_FALSE(Exists(failDir + "/zero001.jpg"));
}
