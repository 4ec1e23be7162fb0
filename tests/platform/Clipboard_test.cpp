// The packed bitmap checks and the clipboard round trips (offscreen platform).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/SectionStore.h"
#include "tests/platform/PackedTestUtil.h"

namespace {

// A packed 24-bit 3 x 2 bitmap, bottom-up, pixel (x, y) = (b, g, r) of x and y.
std::vector<uint8_t> Packed24() {
  std::vector<uint8_t> p = packtest::Header(3, 2, 24);
  for (int row = 0; row < 2; ++row) {  // stored bottom row first
    const int y = 1 - row;
    for (int x = 0; x < 3; ++x) p.insert(p.end(), {uint8_t(10 * x), uint8_t(100 + y), uint8_t(200 + x)});
    p.insert(p.end(), 3, 0);  // pad to 12 bytes
  }
  return p;
}

}  // namespace

TEST(Clipboard, ParsePackedDibChecks) {
  const std::vector<uint8_t> good = Packed24();
  plat::PackedDib d;
  ASSERT_TRUE(plat::ParsePackedDib(good.data(), good.size(), &d));
  EXPECT_EQ(d.pixels, good.data() + 40);
  EXPECT_EQ(d.pixelBytes, 24u);
  struct Case {
    const char* what;
    size_t at;  // byte of the header changed (4 bytes, little-endian)
    uint32_t value;
    size_t cut;  // bytes dropped from the end
  } cases[] = {{"short pixels", 0, 40, 1},        {"header size 39", 0, 39, 0}, {"header past data", 0, 125, 0},
               {"width 0", 4, 0, 0},              {"height 0", 8, 0, 0},        {"bits 7", 14, 7, 0},
               {"unknown compression", 16, 9, 0}, {"bit fields at 24", 16, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = good;
    if (c.at == 14) {
      b[14] = uint8_t(c.value);
    } else {
      std::memcpy(&b[c.at], &c.value, 4);
    }
    b.resize(b.size() - c.cut);
    EXPECT_FALSE(plat::ParsePackedDib(b.data(), b.size(), &d));
  }
  // Bit fields behind a 40-byte header need their 12 mask bytes.
  std::vector<uint8_t> fields = packtest::Header(1, 1, 32, plat::kCompBitFields, {0xFF0000, 0xFF00, 0xFF});
  fields.insert(fields.end(), {1, 2, 3, 0});
  ASSERT_TRUE(plat::ParsePackedDib(fields.data(), fields.size(), &d));
  plat::HSection s = plat::SectionFromPacked(d);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(plat::SectionPixel(s, 0, 0), 0x00010203u);
  plat::DeleteSection(s);
  fields.resize(40 + 8);
  EXPECT_FALSE(plat::ParsePackedDib(fields.data(), fields.size(), &d));
}

TEST(Clipboard, RoundTripsAndOtherProgramsImages) {
  ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
  const std::vector<uint8_t> packed = Packed24();
  ASSERT_TRUE(plat::SetClipboardDib(packed.data(), packed.size()));
  EXPECT_EQ(plat::GetClipboardDib(), packed);
  // Other programs see standard image data.
  const QImage seen = QGuiApplication::clipboard()->image();
  ASSERT_EQ(seen.width(), 3);
  EXPECT_EQ(seen.pixel(2, 0) & 0xFFFFFF, 0xCA6414u);  // r 202, g 100, b 20
  EXPECT_EQ(seen.pixel(0, 1) & 0xFFFFFF, 0xC86500u);

  // An image from another program comes back as a bottom-up 24-bit bitmap.
  QImage other(2, 2, QImage::Format_RGB32);
  other.fill(QColor(1, 2, 3));
  other.setPixel(1, 0, qRgb(250, 128, 7));
  QGuiApplication::clipboard()->setImage(other);
  const std::vector<uint8_t> got = plat::GetClipboardDib();
  plat::PackedDib d;
  ASSERT_TRUE(plat::ParsePackedDib(got.data(), got.size(), &d));
  EXPECT_EQ(d.info->header.bitCount, 24);
  EXPECT_GT(d.info->header.height, 0);
  plat::HSection s = plat::SectionFromPacked(d);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(plat::SectionPixel(s, 1, 0), 0x000780FAu);
  EXPECT_EQ(plat::SectionPixel(s, 0, 1), 0x00030201u);
  plat::DeleteSection(s);

  // Not a bitmap: refused, the clipboard kept.
  const uint8_t junk[8] = {};
  EXPECT_FALSE(plat::SetClipboardDib(junk, sizeof(junk)));
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(plat::GetClipboardDib().empty());
}
