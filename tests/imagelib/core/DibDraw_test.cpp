/*
 * Checks how a CDib exchanges pixels with other images, drawing contexts, windows, the clipboard,
 * the screen and program resources, and how it converts, clears and masks them. Most tests fill a
 * small picture with colours computed from the position, run one operation and compare single
 * pixels. Px reads by picture position with row 0 at the top, while tests that look at Adr see the
 * stored rows, bottom row first. Contexts from SelectCompatibleDC are returned with
 * DeleteCompatibleDC before the result is read. The clipboard is shared by the whole process, so
 * each clipboard test puts its own data there before loading.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QMimeData>
#include <QResource>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/BitmapWindow.h"
#include "platform/Clipboard.h"
#include "platform/SectionStore.h"
#include "platform/WindowHandle.h"
#include "tests/support/TestEnv.h"

namespace {

// Colour of picture pixel (x, y) (row 0 at the top).
plat::ColorRef Px(const CDib& d, int x, int y) { return plat::SectionPixel(d.m_hBitmap, x, y); }

// Gives each pixel a colour that tells its position, so a shifted or mirrored copy shows: (3, 2)
// becomes (121, 102, 9). At the sizes used here, up to 5 x 4, no channel passes 255.
void FillPattern(CDib& d) {
  for (int y = 0; y < d.Lines(); ++y)
    for (int x = 0; x < d.Width(); ++x) {
      plat::DrawContext* dc = d.SelectCompatibleDC(nullptr);
      dc->FillRect(x, y, 1, 1, plat::Rgb(uint8_t(40 * x + 1), uint8_t(50 * y + 2), uint8_t(x * y + 3)));
      d.DeleteCompatibleDC();
    }
}

// Sets the data a CDib carries besides its pixels, so that a test can see whether an operation
// keeps or drops it.
void AddMeta(CDib& d) {
  d.m_BmpExtra = {1, 2, 3, 4};
  d.m_App1 = {'E', 'x', 'i', 'f', 0};
  d.m_App13 = {9};
  d.m_DpiX = 300;
  d.m_DpiY = 150;
  d.m_Scrambled = 1;
}

// For the byte blocks only their presence is checked, not their content.
bool HasMeta(const CDib& d) {
  return !d.m_BmpExtra.empty() && !d.m_App1.empty() && !d.m_App13.empty() && d.m_DpiX == 300 && d.m_DpiY == 150 &&
         d.m_Scrambled == 1;
}

// This isn't the opposite of HasMeta: a picture that lost only part of its data fails both.
bool NoMeta(const CDib& d) {
  return d.m_BmpExtra.empty() && d.m_App1.empty() && d.m_App13.empty() && !d.m_DpiX && !d.m_DpiY && !d.m_Scrambled;
}

}  // namespace

TEST(DibDraw, ConvertChangesDepthThroughABlit) {
  CDib grey;
  ASSERT_TRUE(grey.CreateGray(3, 2));
  // Sets both rows, padding included, to index 77, which the grey table shows as (77, 77, 77).
  std::memset(grey.Adr(), 77, size_t(grey.BPL()) * 2);
  AddMeta(grey);
  ASSERT_EQ(grey.Convert(24), 1);
  EXPECT_EQ(grey.Bits(), 24);
  EXPECT_EQ(grey.Height(), 2);
  EXPECT_TRUE(NoMeta(grey));
  EXPECT_EQ(Px(grey, 2, 1), plat::Rgb(77, 77, 77));

  CDib rgb(4, 3, 24);
  FillPattern(rgb);
  AddMeta(rgb);
  // The buffer address is kept to show that converting to the present depth does no work, and that
  // the refused conversion to 8 bits leaves pixels and extra data alone.
  const uint8_t* before = rgb.Adr();
  EXPECT_EQ(rgb.Convert(24), 1);
  EXPECT_TRUE(HasMeta(rgb));
  EXPECT_EQ(rgb.Adr(), before);
  EXPECT_EQ(rgb.Convert(8), 0);
  EXPECT_EQ(rgb.Bits(), 24);
  EXPECT_EQ(rgb.Adr(), before);
  EXPECT_TRUE(HasMeta(rgb));

  // Works on a copy, so rgb keeps the original colours for the comparisons.
  CDib wide(rgb);
  ASSERT_EQ(wide.Convert(32), 1);
  EXPECT_EQ(Px(wide, 3, 2), Px(rgb, 3, 2));
  ASSERT_EQ(wide.Convert(16), 1);
  const plat::ColorRef c = Px(rgb, 3, 2);  // (121, 102, 9): 5 bits a channel
  const plat::ColorRef q = Px(wide, 3, 2);
  // Only the upper five bits of a channel are sure to survive, so the lower three are shifted
  // away: 121, 102 and 9 must come back as 15, 12 and 1.
  EXPECT_EQ(plat::RedOf(q) >> 3, plat::RedOf(c) >> 3);
  EXPECT_EQ(plat::GreenOf(q) >> 3, plat::GreenOf(c) >> 3);
  EXPECT_EQ(plat::BlueOf(q) >> 3, plat::BlueOf(c) >> 3);
}

// All eight forms copy the same region.
TEST(DibDraw, BitBltForms) {
  CDib src(4, 4, 24);
  FillPattern(src);
  using Form = std::function<int(CDib& src, CDib& dst)>;
  // Each form copies the 2 x 2 block at (2, 1) of the source to (1, 0) of the target. Called on
  // the source, BitBlt takes the target first; called on the target, it takes the source after the
  // size. The window entry uses two forms, so seven entries cover eight.
  const std::vector<std::pair<const char*, Form>> forms = {
      {"to CDib", [](CDib& s, CDib& d) { return s.BitBlt(d, 1, 0, 2, 2, 2, 1, plat::kSrcCopy); }},
      {"from CDib", [](CDib& s, CDib& d) { return d.BitBlt(1, 0, 2, 2, s, 2, 1, plat::kSrcCopy); }},
      {"to section", [](CDib& s, CDib& d) { return s.BitBlt(d.m_hBitmap, 1, 0, 2, 2, 2, 1, plat::kSrcCopy); }},
      {"from section", [](CDib& s, CDib& d) { return d.BitBlt(1, 0, 2, 2, s.m_hBitmap, 2, 1, plat::kSrcCopy); }},
      {"to context",
       [](CDib& s, CDib& d) {
         plat::DrawContext* dc = d.SelectCompatibleDC(nullptr);
         const int r = s.BitBlt(dc, 1, 0, 2, 2, 2, 1, plat::kSrcCopy);
         d.DeleteCompatibleDC();
         return r;
       }},
      {"from context",
       [](CDib& s, CDib& d) {
         plat::DrawContext* dc = s.SelectCompatibleDC(nullptr);
         const int r = d.BitBlt(1, 0, 2, 2, dc, 2, 1, plat::kSrcCopy);
         s.DeleteCompatibleDC();
         return r;
       }},
      {"through a window",
       [](CDib& s, CDib& d) {
         plat::BitmapWindow w;
         w.resize(4, 4);
         const plat::HWnd h = plat::ToHWnd(&w);
         // The block lands at (1, 0) in the window and must be fetched from there, not from (2,
         // 1). The && joins both results into 1 only if both copies worked.
         return s.BitBlt(h, 1, 0, 2, 2, 2, 1, plat::kSrcCopy) && d.BitBlt(1, 0, 2, 2, h, 1, 0, plat::kSrcCopy);
       }},
  };
  for (const auto& [name, form] : forms) {
    SCOPED_TRACE(name);
    // A fresh target for each form, so pixels left by the form before can't make a failing copy
    // look right.
    CDib dst(4, 4, 24);
    ASSERT_EQ(form(src, dst), 1);
    // Two opposite corners of the block prove offset and size: (1, 0) comes from (2, 1) and (2, 1)
    // from (3, 2). The next two pixels lie left and right of it and must stay black.
    EXPECT_EQ(Px(dst, 1, 0), Px(src, 2, 1));
    EXPECT_EQ(Px(dst, 2, 1), Px(src, 3, 2));
    EXPECT_EQ(Px(dst, 0, 0), 0u);
    EXPECT_EQ(Px(dst, 3, 0), 0u);
  }
  CDib empty, dst(4, 4, 24);
  EXPECT_EQ(empty.BitBlt(dst, 0, 0, 1, 1, 0, 0, plat::kSrcCopy), 0);
  EXPECT_EQ(dst.BitBlt(0, 0, 1, 1, empty, 0, 0, plat::kSrcCopy), 0);
  // The cast selects the overload for drawing contexts, since a bare nullptr would fit several
  // pointer types.
  EXPECT_EQ(dst.BitBlt(static_cast<plat::DrawContext*>(nullptr), 0, 0, 1, 1, 0, 0, plat::kSrcCopy), 0);
  QWidget plain;
  EXPECT_EQ(src.BitBlt(plat::ToHWnd(&plain), 0, 0, 1, 1, 0, 0, plat::kSrcCopy), 0);  // not writable
}

TEST(DibDraw, MaskBltDrawsWhereTheMaskIsSetAndRefusesBadMasks) {
  CDib img(4, 2, 24);
  FillPattern(img);
  CDib target(6, 3, 24);
  // The pattern never produces this grey, so an untouched target pixel can't be mistaken for a
  // copied one.
  ASSERT_EQ(target.Clear(plat::Rgb(90, 90, 90)), 1);
  plat::RgbQuad bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  CDib mask(4, 2, 1, bw);
  // Picture row 0: 1 0 1 1; row 1: 0 1 0 0 (bottom-up: row 1 is stored first).
  mask.Adr()[0] = 0x40;
  // The second stored row is picture row 0, and the highest bit is the leftmost pixel: 0xB0 is
  // 1011 0000, giving 1 0 1 1.
  mask.Adr()[mask.BPL()] = 0xB0;

  // Draws through a fresh context each time and returns it before the caller reads the target.
  auto run = [&](CDib& m) {
    plat::DrawContext* dc = target.SelectCompatibleDC(nullptr);
    const int r = img.MaskBlt(dc, 1, 1, 4, 2, 0, 0, m);
    target.DeleteCompatibleDC();
    return r;
  };
  CDib grey8;
  grey8.CreateGray(4, 2);
  CDib narrow(3, 2, 1, bw), low(4, 1, 1, bw), none;
  // The masks fail for different reasons: 8 bits instead of 1, a column short, a row short, and no
  // image at all. The refusal must come before any drawing, so the whole target is checked after
  // each.
  for (CDib* bad : {&grey8, &narrow, &low, &none}) {
    EXPECT_EQ(run(*bad), 0);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(Px(target, x, y), plat::Rgb(90, 90, 90));
  }
  ASSERT_EQ(run(mask), 1);
  const int bits[2][4] = {{1, 0, 1, 1}, {0, 1, 0, 0}};
  // The image was placed at (1, 1), hence the shift on the target side. Where the mask bit is 0
  // the grey must remain.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Px(target, x + 1, y + 1), bits[y][x] ? Px(img, x, y) : plat::Rgb(90, 90, 90)) << x << "," << y;
  EXPECT_EQ(Px(target, 0, 0), plat::Rgb(90, 90, 90));
}

TEST(DibDraw, ClearMapsIntoTheColourTable) {
  CDib grey;
  ASSERT_TRUE(grey.CreateGray(3, 3));
  // For a grey g the squared distance to pure red is (255 - g)² + 2g², which is smallest at g =
  // 85.
  ASSERT_EQ(grey.Clear(plat::Rgb(255, 0, 0)), 1);  // nearest grey of pure red is 85
  for (int i = 0; i < 3; ++i) EXPECT_EQ(grey.Adr()[size_t(i) * grey.BPL() + 2], 85);
  // Clear must not leave a memory context behind on the image.
  EXPECT_EQ(grey.m_hMemDC, nullptr);
  CDib rgb(2, 2, 24);
  ASSERT_EQ(rgb.Clear(plat::Rgb(1, 2, 3)), 1);
  // Pixels are stored blue, green, red, so byte 0 holds the 3 and byte 2 the 1.
  EXPECT_EQ(rgb.Adr()[0], 3);
  EXPECT_EQ(rgb.Adr()[2], 1);
  CDib empty;
  EXPECT_EQ(empty.Clear(0), 0);
}

TEST(DibDraw, ClipboardRoundTrips) {
  CDib rgb(5, 3, 24);
  FillPattern(rgb);
  rgb.m_DpiX = rgb.m_DpiY = 300;
  ASSERT_EQ(rgb.SaveClipboard(nullptr), 1);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasFormat(plat::kDibMimeType));
  ASSERT_TRUE(mime->hasImage());  // other programs paste this
  const QImage shown = qvariant_cast<QImage>(mime->imageData());
  // Pixel (4, 0) of the pattern is (4 * 40 + 1, 2, 3), and 161 is 0xA1. The mask drops the alpha
  // byte, which isn't part of the comparison.
  EXPECT_EQ(shown.pixel(4, 0) & 0xFFFFFF, (0xA1u << 16) | (2u << 8) | 3u);
  // The packed copy carries the resolution as pixels per metre.
  const QByteArray packed = mime->data(plat::kDibMimeType);
  plat::BmpInfoHeader h;
  std::memcpy(&h, packed.constData(), 40);
  EXPECT_EQ(h.xPelsPerMeter, 11811);

  // Built from a null window alone, a CDib loads the clipboard. The resolution stays 0 although
  // the packed header carries one.
  CDib back(plat::HWnd(nullptr));
  ASSERT_EQ(back.Bits(), 24);
  ASSERT_EQ(back.Width(), 5);
  ASSERT_EQ(back.Lines(), 3);
  EXPECT_EQ(back.m_DpiX, 0);
  EXPECT_EQ(std::memcmp(back.Adr(), rgb.Adr(), size_t(rgb.BPL()) * 3), 0);

  plat::RgbQuad pal[256];
  for (int i = 0; i < 256; ++i) pal[i] = plat::RgbQuad{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
  CDib idx(7, 2, 8, pal);
  // Seven pixels leave one padding byte in each row of 8. It is filled too, but the comparison
  // below covers only the 7 pixel bytes.
  for (int i = 0; i < idx.BPL() * 2; ++i) idx.Adr()[i] = uint8_t(i * 13);
  ASSERT_EQ(idx.SaveClipboard(nullptr), 1);
  CDib back8;
  ASSERT_EQ(back8.LoadClipboard(nullptr), 1);
  ASSERT_EQ(back8.Bits(), 8);
  for (int r = 0; r < 2; ++r)
    EXPECT_EQ(std::memcmp(back8.Adr() + r * back8.BPL(), idx.Adr() + r * idx.BPL(), 7), 0);
  plat::RgbQuad got[256];
  ASSERT_EQ(back8.ReadPalette(got), 256);
  // Green was set to 255 - index, so entry 200 must give 55. This shows that the colour table
  // travelled along with the indices.
  EXPECT_EQ(got[200].green, 55);
}

TEST(DibDraw, ClipboardTakesStandardImagesFromOtherPrograms) {
  // An image without alpha arrives as 24 bits. The one with alpha further down arrives as 32 bits
  // and keeps its alpha in the fourth byte of the pixel.
  QImage opaque(3, 2, QImage::Format_RGB32);
  opaque.fill(QColor(10, 20, 30));
  opaque.setPixel(2, 0, qRgb(200, 100, 50));
  QGuiApplication::clipboard()->setImage(opaque);
  CDib a;
  ASSERT_EQ(a.LoadClipboard(nullptr), 1);
  EXPECT_EQ(a.Bits(), 24);
  EXPECT_EQ(Px(a, 2, 0), plat::Rgb(200, 100, 50));
  EXPECT_EQ(Px(a, 0, 1), plat::Rgb(10, 20, 30));

  QImage alpha(2, 2, QImage::Format_ARGB32);
  alpha.fill(qRgba(1, 2, 3, 128));
  QGuiApplication::clipboard()->setImage(alpha);
  CDib b;
  ASSERT_EQ(b.LoadClipboard(nullptr), 1);
  EXPECT_EQ(b.Bits(), 32);
  EXPECT_EQ(b.Adr()[3], 128);
  EXPECT_EQ(Px(b, 1, 1), plat::Rgb(1, 2, 3));

  QGuiApplication::clipboard()->setText("no image");
  // Starts with a picture, so the check shows that a failed load also drops the one held before.
  CDib c(2, 2, 24);
  EXPECT_EQ(c.LoadClipboard(nullptr), 0);
  EXPECT_EQ(c.m_hBitmap, nullptr);
}

TEST(DibDraw, PackedDataIsChecked) {
  CDib rgb(3, 3, 24);
  ASSERT_EQ(rgb.SaveClipboard(nullptr), 1);
  const QByteArray good = QGuiApplication::clipboard()->mimeData()->data(plat::kDibMimeType);
  const auto* p = reinterpret_cast<const uint8_t*>(good.constData());
  plat::PackedDib view;
  EXPECT_TRUE(plat::ParsePackedDib(p, size_t(good.size()), &view));
  // The data is a 40-byte header and 3 rows of 12 bytes, 76 in all, so one byte less already cuts
  // the last row. The 39 bytes below can't even hold the header.
  EXPECT_FALSE(plat::ParsePackedDib(p, size_t(good.size()) - 1, &view));  // last row cut
  EXPECT_FALSE(plat::ParsePackedDib(p, 39, &view));
  std::vector<uint8_t> bad(p, p + good.size());
  // Packed data has no file header in front, so the bit count sits at byte 14. Each damaged
  // version starts from a new copy of the good bytes.
  bad[14] = 7;  // bit count
  EXPECT_FALSE(plat::ParsePackedDib(bad.data(), bad.size(), &view));
  bad = std::vector<uint8_t>(p, p + good.size());
  bad[0] = 200;  // header longer than the data allows
  EXPECT_FALSE(plat::ParsePackedDib(bad.data(), bad.size(), &view));

  auto* mime = new QMimeData;
  // 60 bytes leave 20 for pixels where 36 are needed. The clipboard takes ownership of the mime
  // object, so it isn't deleted here.
  mime->setData(plat::kDibMimeType, QByteArray(good.constData(), 60));
  QGuiApplication::clipboard()->setMimeData(mime);
  CDib d;
  EXPECT_EQ(d.LoadClipboard(nullptr), 0);
}

TEST(DibDraw, LoadWindowGrabsTheClientArea) {
  plat::BitmapWindow w;
  w.resize(6, 5);
  w.Backing().fill(QColor(5, 6, 7));
  w.Backing().setPixel(3, 1, qRgb(250, 0, 0));
  // Grabs 3 x 2 pixels from (2, 1), so the red window pixel at (3, 1) must appear at (1, 0).
  CDib d(plat::ToHWnd(&w), 2, 1, 3, 2);
  ASSERT_EQ(d.Bits(), 32);
  ASSERT_EQ(d.Width(), 3);
  EXPECT_GT(d.Height(), 0);  // bottom-up
  EXPECT_EQ(Px(d, 1, 0), plat::Rgb(250, 0, 0));
  EXPECT_EQ(Px(d, 0, 1), plat::Rgb(5, 6, 7));
  CDib none(plat::HWnd(nullptr), 0, 0, 0, 0);
  EXPECT_EQ(none.m_hBitmap, nullptr);
}

TEST(DibDraw, LoadResourceReadsAProgramResource) {
  const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/rcc";
  if (!QFile::exists(rcc)) KALVERO_SKIP_MISSING("rcc");
  CDib src(5, 4, 8);
  plat::RgbQuad pal[256] = {};
  // The table stores blue, green, red: {30, 20, 10} is the colour Rgb(10, 20, 30) expected at the
  // end.
  pal[3] = plat::RgbQuad{30, 20, 10, 0};
  src.SetPalette(pal, 256);
  std::memset(src.Adr(), 3, size_t(src.BPL()) * 4);
  const std::string dir = testenv::TempDir() + "/res";
  QDir().mkpath(QString::fromStdString(dir + "/icons"));
  ASSERT_EQ(src.SaveFile((dir + "/icons/101.bmp").c_str()), 1);
  {
    // The inner block closes the file at its end, so its text is written out before rcc reads it.
    QFile qrc(QString::fromStdString(dir + "/r.qrc"));
    ASSERT_TRUE(qrc.open(QIODevice::WriteOnly));
    qrc.write("<RCC><qresource prefix=\"/\"><file>icons/101.bmp</file></qresource></RCC>");
  }
  const std::string out = dir + "/r.rcc";
  ASSERT_EQ(testenv::RunTool({rcc.toStdString(), "--binary", dir + "/r.qrc", "-o", out}), 0);
  ASSERT_TRUE(QResource::registerResource(QString::fromStdString(out)));
  // The type name and the number form the resource path, here icons/101.bmp. The unknown number
  // 102 must give an empty image.
  CDib d("icons", 101);
  ASSERT_EQ(d.Bits(), 8);
  EXPECT_EQ(d.Width(), 5);
  EXPECT_EQ(Px(d, 4, 3), plat::Rgb(10, 20, 30));
  CDib missing("icons", 102);
  EXPECT_EQ(missing.m_hBitmap, nullptr);
  // Registration holds for the whole process, so it is taken back for the tests that follow.
  QResource::unregisterResource(QString::fromStdString(out));
}

TEST(DibDraw, ScreenCaptureFailsCleanlyOrGivesTheSize) {
  // With a position and size, a null window means the screen. What it shows is unknown, so only
  // the size is checked.
  CDib d(plat::HWnd(nullptr), 0, 0, 4, 3);
  if (!d.m_hBitmap) KALVERO_SKIP(testenv::SkipKind::kSystem) << "this platform can't grab the screen";
  EXPECT_EQ(d.Width(), 4);
  EXPECT_EQ(d.Lines(), 3);
}

// Packed data from the private format: run-length pixels are expanded and
// bit-field pixels converted with the data's own header.
TEST(DibDraw, ClipboardDataWithRunLengthsAndBitFields) {
  // A failed ASSERT inside the lambda leaves only the lambda, not the test, and it requires that
  // the lambda returns nothing.
  auto put = [](const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(plat::SetClipboardDib(bytes.data(), bytes.size()));
  };
  plat::BmpInfoHeader h{};
  h.size = 40;
  h.width = 4;
  h.height = 2;
  h.planes = 1;
  h.bitCount = 8;
  h.compression = plat::kCompRle8;
  // Only three table entries follow the header, so the run-length data starts at byte 40 + 12 =
  // 52.
  h.clrUsed = 3;
  std::vector<uint8_t> rle(40);
  std::memcpy(rle.data(), &h, 40);
  const uint8_t table[12] = {0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};  // black, red, blue
  rle.insert(rle.end(), table, table + 12);
  // Pairs of count and index, bottom row first: four pixels of 1, then 0 0 ends the row. The top
  // row is two pixels of 2 and two of 1, and 0 1 ends the picture.
  const uint8_t stream[] = {4, 1, 0, 0, 2, 2, 2, 1, 0, 1};
  rle.insert(rle.end(), stream, stream + sizeof stream);
  put(rle);
  CDib a;
  ASSERT_EQ(a.LoadClipboard(nullptr), 1);
  EXPECT_EQ(a.Bits(), 8);
  EXPECT_EQ(Px(a, 0, 1), plat::Rgb(255, 0, 0));  // bottom row
  EXPECT_EQ(Px(a, 1, 0), plat::Rgb(0, 0, 255));
  EXPECT_EQ(Px(a, 3, 0), plat::Rgb(255, 0, 0));

  h.bitCount = 16;
  h.compression = plat::kCompBitFields;
  // The header is reused, so the table count must go back to 0; the masks then follow it directly.
  h.clrUsed = 0;
  h.height = 1;
  h.width = 2;
  std::vector<uint8_t> bf(40);
  std::memcpy(bf.data(), &h, 40);
  const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
  bf.insert(bf.end(), reinterpret_cast<const uint8_t*>(masks), reinterpret_cast<const uint8_t*>(masks) + 12);
  // Low byte first, the pixels are 0xF800 and 0x07E0. Read as 5-5-5, the first would have red 30
  // of 31 and miss the full 255 expected below.
  const uint8_t px[4] = {0x00, 0xF8, 0xE0, 0x07};  // red, green in 5-6-5
  bf.insert(bf.end(), px, px + 4);
  put(bf);
  CDib b;
  ASSERT_EQ(b.LoadClipboard(nullptr), 1);
  EXPECT_EQ(b.Bits(), 16);
  EXPECT_EQ(Px(b, 0, 0), plat::Rgb(255, 0, 0));
  EXPECT_EQ(Px(b, 1, 0), plat::Rgb(0, 255, 0));
}

TEST(DibDraw, MaskBltKeepsIndicesOnAnIndexedTarget) {
  CDib img, target;
  ASSERT_TRUE(img.CreateGray(2, 1));
  ASSERT_TRUE(target.CreateGray(2, 1));
  // Indices are compared instead of colours: pixel 0 must take over index 10 as it is, and pixel 1
  // must keep 201 because its mask bit is 0.
  img.Adr()[0] = 10, img.Adr()[1] = 20;
  target.Adr()[0] = 200, target.Adr()[1] = 201;
  plat::RgbQuad bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  CDib mask(2, 1, 1, bw);
  mask.Adr()[0] = 0x80;  // only pixel 0
  plat::DrawContext* dc = target.SelectCompatibleDC(nullptr);
  ASSERT_EQ(img.MaskBlt(dc, 0, 0, 2, 1, 0, 0, mask), 1);
  target.DeleteCompatibleDC();
  EXPECT_EQ(target.Adr()[0], 10);
  EXPECT_EQ(target.Adr()[1], 201);
  // The screen can be read but not drawn on.
  EXPECT_EQ(img.BitBlt(plat::HWnd(nullptr), 0, 0, 1, 1, 0, 0, plat::kSrcCopy), 0);
}
