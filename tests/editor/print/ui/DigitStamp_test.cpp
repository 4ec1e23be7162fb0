/*
 * Checks the seven-segment digits that CDigitStamp draws, in three ways: the polygons GlyphAt
 * computes, the pixels DrawString leaves on a black image, and whole date stamps against stored
 * images. Setup gives the cell size and direction and comes before either call.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "editor/print/ui/DigitStamp.h"
#include "tests/support/TestEnv.h"

namespace {

QImage Stamp(const std::string& text, int w, int h, bool vertical, int x, int y, int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(Qt::black);
  CDigitStamp stamp;
  stamp.Setup(w, h, vertical);
  QPainter painter(&img);
  stamp.DrawString(painter, text, x, y);
  return img;
}

// Bounding box of the non-black pixels; right and bottom inclusive.
QRect Ink(const QImage& img) {
  // Starts as a null rectangle, so the first lit pixel alone sets it; an all-black image returns
  // it null.
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != qRgb(0, 0, 0)) r |= QRect(x, y, 1, 1);
  return r;
}

void CompareGolden(const QImage& img, const std::string& name) {
  const std::string path = std::string(KALVERO_TEST_GOLDEN) + "/" + name;
  QImage golden(QString::fromStdString(path));
  // Without a stored image the test saves its own and fails. FAIL returns from this function, so
  // the comparison below is not reached.
  if (golden.isNull()) {
    const std::string made = name;  // in the working folder, to be looked at
    img.save(QString::fromStdString(made));
    FAIL() << "missing " << path << "; this run's image: " << made;
  }
  // QImage compares the pixel format too, and a loaded file may come in another one.
  EXPECT_EQ(golden.convertToFormat(QImage::Format_RGB32), img) << name;
}

}  // namespace

TEST(DigitStamp, GlyphGeometry) {
  CDigitStamp stamp;
  // The glyph is centred in its cell: (35 - 24) / 2 = 5 and (70 - 48) / 2 = 11, rounded down.
  stamp.Setup(35, 70, 0);
  // a = 24, t = 4, p = 24, q = 48, c = 2, e = 4, m = 2; glyph origin (5, 11).
  const CDigitStamp::Glyph g = stamp.GlyphAt('8', 0, 0);
  ASSERT_EQ(g.polygons.size(), 7u);
  const std::vector<plat::Point> upperLeft = {{5, 11}, {9, 15}, {9, 31}, {5, 35}};
  EXPECT_EQ(g.polygons[0], upperLeft);
  const std::vector<plat::Point> lowerRight = {{25, 39}, {29, 35}, {29, 59}, {25, 55}};
  EXPECT_EQ(g.polygons[3], lowerRight);
  const std::vector<plat::Point> middle = {{9, 35}, {11, 33}, {23, 33}, {25, 35}, {23, 37}, {11, 37}};
  EXPECT_EQ(g.polygons[6], middle);
  EXPECT_FALSE(g.hasDot);

  const QImage img = Stamp("8", 35, 70, false, 0, 0, 35, 70);
  const QRect ink = Ink(img);
  EXPECT_EQ(ink.left(), 5);
  EXPECT_EQ(ink.right(), 5 + 24) << "24 wide, the pen on the outer edge";
  // The ink reaches 2 beyond the glyph's height at both ends, just as the middle bar reaches 2 to
  // each side of its line.
  EXPECT_EQ(ink.top(), 11 - 2);
  EXPECT_EQ(ink.bottom(), 11 + 48 + 2);
  // The low byte of the colour is red, so 0x00FFC0 shows as red C0, green FF, blue 00.
  EXPECT_EQ(img.pixel(7, 20), qRgb(0xC0, 0xFF, 0x00)) << "colour 0x00FFC0 inside a segment";
  EXPECT_EQ(img.pixel(10, 20), qRgb(0, 0, 0)) << "segments 4 thick";

  // The high bit adds the dot to a digit, which keeps its own segments: two for a 1.
  const CDigitStamp::Glyph dotted = stamp.GlyphAt('1' | 0x80, 0, 0);
  EXPECT_EQ(dotted.polygons.size(), 2u);
  // In numbers: (35 - 24) / 4 = 2, so the dot ends at 35 - 2 = 33 and starts 4 before it; 35 / 30
  // = 1 is the growth.
  ASSERT_TRUE(dotted.hasDot);
  // (w - (w - a) / 4 - t, q) .. (w - (w - a) / 4, q + t) grown by w / 30.
  EXPECT_EQ(dotted.dot, (plat::Rect{5 + 33 - 4 - 1, 11 + 48 - 1, 5 + 33 + 1, 11 + 52 + 1}));
}

TEST(DigitStamp, CellsAndOtherCodes) {
  // Codes outside the set draw nothing but take a cell; a blank likewise.
  const QImage expected = Stamp("  8", 20, 40, false, 0, 0, 80, 40);
  for (const char* text : {",/8", "A;8", "\x7F 8", " /8"})
    EXPECT_EQ(Stamp(text, 20, 40, false, 0, 0, 80, 40), expected) << text;
  // Vertical: the fourth cell is 3w above the first.
  CDigitStamp stamp;
  stamp.Setup(20, 40, 1);
  QImage alone(40, 120, QImage::Format_RGB32);
  alone.fill(Qt::black);
  {
    QPainter painter(&alone);
    // One 8 drawn at 110 - 3 * 20 = 50 is what the fourth cell of the longer texts has to match.
    stamp.DrawString(painter, "8", 5, 110 - 60);
  }
  EXPECT_EQ(Stamp("---8", 20, 40, true, 5, 110, 40, 120).copy(0, 0, 40, 60), alone.copy(0, 0, 40, 60));
  EXPECT_EQ(Stamp("   8", 20, 40, true, 5, 110, 40, 120), alone);
}

TEST(DigitStamp, DateAgainstGoldenImages) {
  const std::string date = "16.12.2003 14:05";
  // Sized for one 18-pixel cell for each of the 16 characters, with 2 pixels to spare on each
  // side. The vertical stamp starts at 280 and climbs, which puts its last cell at 280 - 15 * 18 =
  // 10.
  CompareGolden(Stamp(date, 18, 36, false, 2, 2, 18 * 16 + 4, 40), "date_horizontal.png");
  CompareGolden(Stamp(date, 18, 36, true, 2, 18 * 15 + 10, 40, 18 * 16 + 4), "date_vertical.png");
}
