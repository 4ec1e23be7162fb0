/*
 * Checks drawn thumbnails pixel by pixel, the picture put on the clipboard, and the setting of the
 * desktop wallpaper. For the tiles, a plain picture is saved as a file, run through
 * CThumbThread::Build into a cache, and drawn from that cache by CThumbTiles; At, Count and BoxOf
 * then look for the colours of frame, picture and captions. The fixture builds the background tile
 * before each test. The wallpaper test swaps PATH and XDG_CURRENT_DESKTOP and records what would
 * be started, so the order of its blocks matters: the launcher's count carries on from one to the
 * next.
 */
#include "editor/browse/ui/ThumbTiles.h"

#include "editor/browse/ThumbThread.h"

#include <gtest/gtest.h>
#include <optional>

#include <QDir>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <filesystem>

#include "editor/shell/ui/DibDataSource.h"
#include "editor/shell/Wallpaper.h"
#include "editor/shell/ui/ScreenSize.h"
#include "editor/shell/RasterHelpers.h"
#include "platform/Clipboard.h"
#include "platform/SectionStore.h"
#include "tests/editor/shell/ImageFixtures.h"
#include "tests/support/TestEnv.h"

using fixtures::At;
using fixtures::SamePixels;

namespace {

// Edge colours that no thumbnail or caption uses.
plat::Colors3D TestColours(plat::ColorRef face = 0xC0C0C0) {
  plat::Colors3D c;
  // A face of 192 in each channel, the default, leaves the background texture untinted; any other
  // face shifts each channel by its difference from 192.
  c.face = face;
  c.highlight = 0xF0F0F0;
  c.light = 0xE0E0E0;
  c.shadow = 0x707070;
  c.darkShadow = 0x505050;
  return c;
}

std::string SaveBmp(const std::string& name, CDib& img) {
  const std::string path = testenv::TempDir() + "/" + name;
  // EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
  // value. The path comes back even if saving failed.
  EXPECT_TRUE(img.SaveFile(path.c_str(), 0, 75));
  return path;
}

constexpr int kJpegTol = 6;

// Colours within tol per channel (the cache keeps thumbnails as JPEGs).
bool Near(uint32_t a, uint32_t b, int tol) {
  // Only the low 24 bits count. With a tolerance of 6, 0x336699 matches 0x336C99 (green differs by
  // 6) but not 0x336D99.
  for (int sh = 0; sh < 24; sh += 8)
    if (std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > tol) return false;
  return true;
}

// Bounding box (right, bottom exclusive) of the pixels of one colour.
RECT BoxOf(const CDib& d, uint32_t colour, int tol = 0) {
  // The box starts inside out, so a colour that is not found leaves left > right. In a 160x160
  // tile that is {160, 160, 0, 0}, a height of -160, which passes an upper limit; a check on the
  // size therefore needs a lower limit too.
  RECT r{d.Width(), d.Lines(), 0, 0};
  for (int y = 0; y < d.Lines(); ++y)
    for (int x = 0; x < d.Width(); ++x)
      if (Near(At(d, x, y), colour, tol)) r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                                      std::max(r.bottom, y + 1)};
  return r;
}

int Count(const CDib& d, uint32_t colour, const RECT& in, int tol = 0) {
  // The rectangle is not clipped here, so callers must keep it inside the picture. Right and
  // bottom are exclusive: {3, 3, 45, 10} covers 42 x 7 pixels.
  int n = 0;
  for (int y = in.top; y < in.bottom; ++y)
    for (int x = in.left; x < in.right; ++x) n += Near(At(d, x, y), colour, tol);
  return n;
}

// A cache in its own folder holding the thumbnail of each file, as the
// thumbnail worker would have made it for the box.
struct FilledCache {
  CThumbCache cache;
  FilledCache(const std::string& name, int boxW, int boxH, std::initializer_list<std::string> paths) {
    // The box is set before anything is built, as Build gets its limits from the cache it is
    // handed.
    cache.m_BoxWidth = boxW;
    cache.m_BoxHeight = boxH;
    EXPECT_EQ(cache.Open(testenv::TempPath("caches/" + name + "/KXThumb").c_str()), 1);
    for (const std::string& p : paths) {
      int w = 0, h = 0;
      std::unique_ptr<CDib> t = CThumbThread::Build(p, cache, w, h);
      EXPECT_TRUE(t) << p;
      // A constructor can't use ASSERT, so a failed build is reported above and skipped here
      // before the null pointer is used.
      if (!t) continue;
      ThumbRequest r;
      // The request only borrows the picture and the path; t and p both outlive the Append call.
      // Width and height are those Build reports, which can be larger than the thumbnail: 304x300
      // for one of 152x150.
      r.thumb = t.get();
      r.path = p.c_str();
      r.width = w;
      r.height = h;
      EXPECT_EQ(cache.Append(r), 1) << p;
    }
  }
};

// The settings are declared first because the tiles are constructed from them. A test may change
// them later and the next drawing follows, with no new BuildThumbnailTile.
struct ThumbTilesTest : ::testing::Test {
  CProgramSettings settings;
  CThumbTiles tiles{settings};
  void SetUp() override { tiles.BuildThumbnailTile(TestColours()); }
};

}  // namespace

// The tile has two edge rings, light over dark shadow outside and highlight over shadow inside.
// Within them the texture repeats from the tile's own corner, hence the coordinates modulo the
// texture's size.
TEST_F(ThumbTilesTest, BackgroundIsTheTintedTexture) {
  CDib stored(CThumbTiles::kModule, CThumbTiles::kBackgroundId);
  ASSERT_TRUE(stored.Convert(24));
  EXPECT_TRUE(SamePixels(tiles.Background(), stored));
  const CDib& tile = tiles.Tile();
  ASSERT_EQ(tile.Width(), 160);
  ASSERT_EQ(tile.Lines(), 160);
  EXPECT_EQ(At(tile, 0, 0), 0xE0E0E0u);
  EXPECT_EQ(At(tile, 159, 159), 0x505050u);
  EXPECT_EQ(At(tile, 1, 1), 0xF0F0F0u);
  EXPECT_EQ(At(tile, 158, 158), 0x707070u);
  EXPECT_EQ(At(tile, 20, 30), At(stored, 20 % stored.Width(), 30 % stored.Lines()));

  // Button face (r 200, g 192, b 180): blue - 12, green + 0, red + 8, clamped.
  tiles.BuildThumbnailTile(TestColours(plat::Rgb(200, 192, 180)));
  // Red is in the lowest byte and blue in the third. The face differs from 192 by +8, 0 and -12.
  // Only red is clamped in the expected values, so the texture's blue at this pixel must be at
  // least 12.
  const uint32_t s = At(stored, 5, 7), t = At(tiles.Background(), 5, 7);
  EXPECT_EQ(t & 255, std::min(255u, (s & 255) + 8));
  EXPECT_EQ((t >> 8) & 255, (s >> 8) & 255);
  EXPECT_EQ(t >> 16, (s >> 16) - 12);
}

TEST_F(ThumbTilesTest, ListThumbnailIsFramedInTheCentre) {
  auto img = fixtures::Plain(100, 80, 0x336699);
  const std::string path = SaveBmp("small.bmp", *img);
  FilledCache filled("list", 160, 120, {path});  // the picture fits as it is
  CThumbCache& cache = filled.cache;
  CDib tile;
  int w = 0, h = 0;
  ASSERT_EQ(tiles.MakeListThumbnail(tile, path.c_str(), cache, &w, &h), 1);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 80);
  // A 100x80 picture in a 160x160 tile starts at ((160 - 100) / 2, (160 - 80) / 2) = (30, 40), and
  // its last column is 30 + 99 = 129.
  EXPECT_EQ(At(tile, 30, 40), 0u);             // frame, left
  EXPECT_EQ(At(tile, 129, 100), 0xFFFFFFu);    // frame, right
  EXPECT_TRUE(Near(At(tile, 80, 80), 0x336699u, kJpegTol));
  // The frame is drawn over the picture's outermost pixels, one on each side, which leaves 98 x 78
  // of the 100 x 80.
  EXPECT_EQ(Count(tile, 0x336699, {0, 0, 160, 160}, kJpegTol), 98 * 78);
  EXPECT_EQ(tiles.MakeListThumbnail(tile, "/nonexistent/x.bmp", cache, &w, &h), 0);
}

TEST_F(ThumbTilesTest, CaptionsMakeRoomAndFollowTheLengthRules) {
  auto img = fixtures::Plain(304, 300, 0x336699);  // landscape
  const std::string path = SaveBmp("wide.bmp", *img);
  auto tall = fixtures::Plain(100, 200, 0x336699);
  const std::string tallPath = SaveBmp("tall.bmp", *tall);
  FilledCache filled("caption", 152, 150, {path});  // the cached thumbnail is 152 x 150
  CThumbCache& cache = filled.cache;
  CDib tile;
  int w = 0, h = 0;
  // The date text comes from a function the caller passes in, so the test can choose its length
  // freely.
  auto date = [](const char*) { return std::string("2024:05:06 07:08:09"); };
  ASSERT_EQ(tiles.MakeCaptionThumbnail(tile, path.c_str(), cache, &w, &h, date), 1);
  // The size handed back is the picture's own, not that of the 152x150 thumbnail in the cache.
  EXPECT_EQ(w, 304);
  // The light frame pixels span the picture's width - 1 and its height.
  const RECT light = BoxOf(tile, 0xFFFFFF);
  EXPECT_LE(light.right - light.left + 1, 152);
  EXPECT_LE(light.bottom - light.top, 138);
  EXPECT_GT(light.bottom - light.top, 130);
  // Characters are 6 pixels wide and the text starts 3 pixels in: 7 characters take columns 3 to
  // 44. The type is right-aligned, 3 characters from 139 to 156.
  EXPECT_GT(Count(tile, 0x000000, {3, 3, 3 + 6 * 7, 10}), 0);       // "304x300"
  EXPECT_GT(Count(tile, 0x000080, {160 - 18 - 3, 3, 157, 10}), 0);  // "BMP"
  EXPECT_GT(Count(tile, 0x800000, {3, 150, 160, 157}), 0);          // the date
  // A date of 26 characters no longer fits (6 * 26 + 6 >= 160).
  auto longDate = [](const char*) { return std::string(26, '8'); };
  // A date of 19 characters needs 6 * 19 + 6 = 120 pixels and fits. One that is too long is left
  // out whole, and the call still succeeds.
  ASSERT_EQ(tiles.MakeCaptionThumbnail(tile, path.c_str(), cache, &w, &h, longDate), 1);
  EXPECT_EQ(Count(tile, 0x800000, {0, 0, 160, 160}), 0);

  // Portrait: the texts run upwards along the left and right margins.
  FilledCache boxFilled("portrait", 160, 120, {tallPath});
  CThumbCache& box = boxFilled.cache;
  ASSERT_EQ(tiles.MakeCaptionThumbnail(tile, tallPath.c_str(), box, &w, &h, date), 1);
  // Turned upwards, the size begins at the bottom of the left margin and takes 42 rows, 114 to 156
  // at most; the type ends at the top of the same margin. The date has the right margin.
  EXPECT_GT(Count(tile, 0x000000, {3, 160 - 4 - 6 * 7, 10, 157}), 0);
  EXPECT_GT(Count(tile, 0x000080, {3, 0, 10, 6 * 3 + 5}), 0);
  EXPECT_GT(Count(tile, 0x800000, {150, 0, 157, 157}), 0);

  settings.BorderText = 0;
  ASSERT_EQ(tiles.MakeCaptionThumbnail(tile, path.c_str(), cache, &w, &h, date), 1);
  EXPECT_EQ(Count(tile, 0x000080, {0, 0, 160, 160}), 0);
  const RECT plain = BoxOf(tile, 0xFFFFFF);
  EXPECT_EQ(plain.bottom - plain.top, 150);  // no room made
}

// A file whose size can't be read shows no size (not the placeholder's
// 160x120); its type still shows. A picture cut short keeps the size its
// header gives.
TEST_F(ThumbTilesTest, NoSizeCaptionWhereTheSizeIsNotKnown) {
  const std::string broken = testenv::TempPath("broken.jpg");
  // A JPEG starts with FF D8, so this filling has no header to read a size from. The type caption
  // still appears.
  ASSERT_TRUE(testenv::WriteBytes(broken, std::vector<uint8_t>(600, 0x5A)));
  auto img = fixtures::Plain(304, 300, 0x336699);
  const std::string whole = SaveBmp("cut.bmp", *img);
  std::vector<uint8_t> bytes = testenv::ReadBytes(whole);
  // The BMP header is at the start of the file, so the first half still gives 304x300 though pixel
  // rows are missing.
  bytes.resize(bytes.size() / 2);
  const std::string cut = testenv::TempPath("cut-short.bmp");
  ASSERT_TRUE(testenv::WriteBytes(cut, bytes));
  // Neither file is in the cache, so the size has to come from the file itself.
  FilledCache empty("unknown", 160, 120, {});
  CDib tile;
  int w = 0, h = 0;
  auto date = [](const char*) { return std::string(); };
  ASSERT_EQ(tiles.MakeCaptionThumbnail(tile, broken.c_str(), empty.cache, &w, &h, date), 1);
  EXPECT_EQ(Count(tile, 0x000000, {3, 3, 3 + 6 * 7, 10}), 0) << "a size is shown";
  EXPECT_GT(Count(tile, 0x000080, {160 - 18 - 3, 3, 157, 10}), 0) << "JPG";
  ASSERT_EQ(tiles.MakeCaptionThumbnail(tile, cut.c_str(), empty.cache, &w, &h, date), 1);
  EXPECT_EQ(w, 304);
  EXPECT_GT(Count(tile, 0x000000, {3, 3, 3 + 6 * 7, 10}), 0) << "304x300";
}

TEST_F(ThumbTilesTest, TiledThumbnailSitsOnTheBackground) {
  auto img = fixtures::Plain(200, 100, 0x336699);
  const std::string path = SaveBmp("tiled.bmp", *img);
  FilledCache filled("tiled", 100, 100, {path});
  CThumbCache& cache = filled.cache;
  CDib tile;
  int w = 0, h = 0;
  ASSERT_EQ(tiles.MakeTiledThumbnail(tile, path.c_str(), cache, &w, &h), 1);
  ASSERT_EQ(tile.Width(), 100);
  // 200x100 is halved to 100x50 to fit the box and centred: top (100 - 50) / 2 = 25, bottom 75.
  // One stray pixel of this colour in the background would widen the box.
  const RECT pic = BoxOf(tile, 0x336699, kJpegTol);
  EXPECT_EQ(pic.left, 0);
  EXPECT_EQ(pic.right, 100);
  EXPECT_EQ(pic.top, 25);
  EXPECT_EQ(pic.bottom, 75);
  CDib& bg = tiles.Background();
  EXPECT_EQ(At(tile, 40, 10), At(bg, 40 % bg.Width(), 10 % bg.Lines()));
}

TEST(DibDataSource, PacksTheImage) {
  auto img = fixtures::Busy(5, 3);
  std::unique_ptr<QMimeData> mime = CreateDibDataSource(*img);
  ASSERT_TRUE(mime);
  const QByteArray packed = mime->data(plat::kDibMimeType);
  // A 40-byte header, then rows padded to a multiple of 4 bytes: 5 pixels of 3 bytes make 15,
  // stored as 16.
  EXPECT_EQ(packed.size(), 40 + 3 * 16);
  EXPECT_TRUE(mime->hasImage());
  CDib back(reinterpret_cast<const plat::BmpInfo*>(packed.constData()));
  EXPECT_TRUE(SamePixels(back, *img));
  // Through the clipboard and back.
  QGuiApplication::clipboard()->setMimeData(mime.release());
  const std::vector<uint8_t> pasted = plat::GetClipboardDib();
  ASSERT_FALSE(pasted.empty());
  CDib fromClipboard(reinterpret_cast<const plat::BmpInfo*>(pasted.data()));
  EXPECT_TRUE(SamePixels(fromClipboard, *img));

  CDib grey;
  ASSERT_TRUE(grey.CreateGray(7, 2));
  grey.Adr()[3] = 99;
  mime = CreateDibDataSource(grey);
  ASSERT_TRUE(mime);
  // Grey adds a palette of 256 entries of 4 bytes; 7 one-byte pixels are padded to 8.
  EXPECT_EQ(mime->data(plat::kDibMimeType).size(), 40 + 1024 + 2 * 8);
  EXPECT_FALSE(CreateDibDataSource(CDib()));
}

namespace {

// Notes each program and its arguments and reports success without running anything.
class RecordingLauncher : public ILauncher {
 public:
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  bool Start(const std::string& program, const std::vector<std::string>& args) override {
    started.push_back({program, args});
    return true;
  }
  bool SendMail(const std::string&, const std::vector<std::string>&, std::string*) override { return false; }
};

// PATH holding only a stand-in gsettings (or nothing) for one test.
class PathGuard {
 public:
  explicit PathGuard(bool withSetter) : old_(qgetenv("PATH")) {
    // Two separate folders, so that a setter written by an earlier guard is not found when there
    // should be none.
    const QString dir = QString::fromStdString(testenv::TempDir()) + (withSetter ? "/withsetter" : "/nosetter");
    QDir().mkpath(dir);
    if (withSetter) {
      QFile f(dir + "/gsettings");
      f.open(QIODevice::WriteOnly);
      f.write("#!/bin/sh\nexit 0\n");
      f.close();
      // Without the execute permission a search of PATH for a program would pass the file over.
      f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("PATH", dir.toUtf8());
  }
  ~PathGuard() { qputenv("PATH", old_); }

 private:
  QByteArray old_;
};

}  // namespace

TEST(Wallpaper, WrittenToTheDataFolderAndSetByGsettings) {
  InstallScreenDesktopSize();
  // Held in an optional so that each later emplace ends the old setting before making the next.
  std::optional<testenv::ScopedEnv> desktop(std::in_place, "XDG_CURRENT_DESKTOP", "GNOME");
  const CAppFolders folders(testenv::TempDir() + "/program", testenv::TempDir() + "/wpdata");
  CProgramSettings settings;
  RecordingLauncher launcher;
  auto img = fixtures::Busy(64, 48);
  {
    PathGuard path(true);
    ASSERT_EQ(SetWallpaper(img.get(), folders, settings, &launcher), 1);
  }
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].first, "gsettings");
  const std::vector<std::string> want = {"set", "org.gnome.desktop.background", "picture-uri",
                                         "file://" + folders.WallPaper()};
  EXPECT_EQ(launcher.started[0].second, want);
  CDib saved(folders.WallPaper().c_str());
  const plat::Size desk = DesktopSize();
  // The 64x48 picture is scaled until one side meets the desktop's; the other side may differ.
  EXPECT_TRUE(saved.Width() == desk.cx || saved.Lines() == desk.cy);
  EXPECT_EQ(CDib::Identify(folders.WallPaper().c_str()), FT_BMP);
  EXPECT_FALSE(std::filesystem::exists(folders.ProgramFolder() + "/WallPaper.bmp"));

  {
    PathGuard path(false);  // no desktop setting to make
    std::string why;
    EXPECT_EQ(SetWallpaper(img.get(), folders, settings, &launcher, &why), 0);
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_NE(why.find("gsettings"), std::string::npos) << why;
  }
  // "GNOMEish" shows that a name must match whole, not just at its beginning.
  for (const char* other : {"openbox", "XFCE", "", "GNOMEish"}) {  // desktops that show no GNOME background
    PathGuard path(true);
    desktop.emplace("XDG_CURRENT_DESKTOP", other);
    std::string why;
    EXPECT_EQ(SetWallpaper(img.get(), folders, settings, &launcher, &why), 0) << other;
    EXPECT_EQ(launcher.started.size(), 1u);
    // An empty string is found in any text, so the desktop without a name is checked by the word
    // "unnamed".
    EXPECT_NE(why.find(*other ? other : "unnamed"), std::string::npos) << why;
  }
  // The variable is a list separated by colons, and one matching entry is enough.
  desktop.emplace("XDG_CURRENT_DESKTOP", "Budgie:GNOME");
  {
    PathGuard path(true);
    // No picture means removing the wallpaper: the file is deleted and the setting is given an
    // empty address.
    EXPECT_EQ(SetWallpaper(nullptr, folders, settings, &launcher), 1);
    EXPECT_FALSE(std::filesystem::exists(folders.WallPaper()));
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[1].second.back(), "");
    EXPECT_EQ(SetWallpaper(nullptr, folders, settings, &launcher), 1);  // nothing was set
  }
}
