/*
 * Tests CMiniImage, a collection of small JPEG pictures kept under a key made from file name and
 * write time. The tests write source pictures, append them one by one or by folder, and check the
 * small pictures, the saved bytes and the count. Le32 and PutRecord read and build the
 * collection's records by hand, so the file layout is checked apart from Save and Load. The tests
 * work in folders of their own, because some of them count the files left behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <filesystem>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/MiniImage.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Dir(const std::string& name) { return testenv::TempFolder("mini_" + name); }

// A 24-bit picture whose three channels are x, y and x ^ y, each wrapping at 256. Rows are reached
// through BPL because they may be padded: 50 pixels take 150 bytes, but a DIB row is 152.
CDib Picture(int w, int h) {
  CDib d(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = d.Adr() + y * d.BPL() + 3 * x;
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y);
    }
  return d;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and can't stand in a function
// that returns a string.
std::string WriteJpeg(const std::string& path, int w, int h) {
  CDib d = Picture(w, h);
  CJpeg j;
  EXPECT_EQ(j.SaveJPG(d, path.c_str(), 90), 1);
  return path;
}

// Sets a file's write time from local time fields.
void SetTime(const std::string& path, int y, int mo, int d, int h, int mi, int s) {
  // tm counts years from 1900 and months from 0; tm_isdst = -1 lets mktime find out about summer
  // time. Local time is needed because the keys spell out local time.
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
  tm.tm_isdst = -1;
  // utimes takes the access time first and the write time second; both get the same value.
  const timeval tv[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimes(path.c_str(), tv), 0);
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

// Writes one record as Save does: key length, key, zero byte, data length, data, with both lengths
// little-endian. The key length counts the zero, so a 26-character key is written as 27.
void PutRecord(std::vector<uint8_t>& out, const std::string& key, const std::vector<uint8_t>& jpeg) {
  auto put32 = [&](uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); };
  put32(uint32_t(key.size() + 1));
  out.insert(out.end(), key.begin(), key.end());
  out.push_back(0);
  put32(uint32_t(jpeg.size()));
  out.insert(out.end(), jpeg.begin(), jpeg.end());
}

}  // namespace

// Pins down the file layout and the key: the file name without folder in capitals, an underscore,
// and the write time as year to second in brackets.
TEST(MiniImage, RecordsByteForByte) {
  const std::string dir = Dir("records");
  const std::string src = WriteJpeg(dir + "/img_0001.jpg", 320, 240);
  SetTime(src, 2003, 11, 5, 14, 22, 33);
  CMiniImage mi;
  ASSERT_EQ(mi.AppendImage(src.c_str()), 1);
  ASSERT_EQ(mi.GetCount(), 1);
  const std::string file = dir + "/tiles.mte";
  ASSERT_EQ(mi.Save(file.c_str()), 1);
  const auto b = testenv::ReadBytes(file);
  const std::string key = "IMG_0001.JPG_(20031105142233)";
  // Two length fields (8 bytes) plus the key and its zero; without that many bytes the reads below
  // would run past the end.
  ASSERT_GT(b.size(), 8 + key.size() + 1);
  EXPECT_EQ(Le32(b, 0), key.size() + 1);
  EXPECT_EQ(std::string(b.begin() + 4, b.begin() + 4 + key.size()), key);
  EXPECT_EQ(b[4 + key.size()], 0);
  const size_t at = 4 + key.size() + 1;
  const uint32_t n = Le32(b, at);
  EXPECT_EQ(b.size(), at + 4 + n);  // one record, nothing after it
  EXPECT_EQ(b[at + 4], 0xFF);
  EXPECT_EQ(b[at + 5], 0xD8);
  int w = 0, h = 0;
  // A record's data length and stream together have the form of CJpeg's blobs, so GetSize can read
  // them in place.
  std::vector<uint8_t> blob(b.begin() + long(at), b.end());
  ASSERT_EQ(CJpeg().GetSize(blob.data(), w, h), 1);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);

  // The same file again adds nothing; a new write time makes a new key.
  EXPECT_EQ(mi.AppendImage(src.c_str()), 1);
  EXPECT_EQ(mi.GetCount(), 1);
  EXPECT_EQ(mi.HasMini(src.c_str()), 1);
  // The entry under the old time stays in the collection, which is why the count goes up to 2
  // below.
  SetTime(src, 2004, 1, 2, 3, 4, 5);
  EXPECT_EQ(mi.HasMini(src.c_str()), 0);
  EXPECT_EQ(mi.AppendImage(src.c_str()), 1);
  EXPECT_EQ(mi.GetCount(), 2);
  EXPECT_EQ(mi.AppendImage((dir + "/missing.jpg").c_str()), 0);
  EXPECT_EQ(mi.GetMini((dir + "/missing.jpg").c_str()), nullptr);
}

TEST(MiniImage, BoxSizeAndExactFit) {
  const std::string dir = Dir("box");
  CMiniImage mi;
  EXPECT_EQ(mi.GetWidth(), 160);
  EXPECT_EQ(mi.GetHeight(), 120);
  // The box may change as long as the collection is empty. Once it has an entry a different size
  // is refused, though setting the same size again still succeeds.
  EXPECT_EQ(mi.SetSize(200, 150), 1);
  EXPECT_EQ(mi.SetSize(160, 120), 1);
  const std::string photo = WriteJpeg(dir + "/photo.jpg", 360, 240);  // 3:2
  // The last argument asks for an exact fit. A 3:2 picture can't fill the 4:3 box, so it is
  // refused and nothing is added.
  EXPECT_EQ(mi.AppendImage(photo.c_str(), nullptr, 1), 0);
  EXPECT_EQ(mi.GetCount(), 0);
  ASSERT_EQ(mi.AppendImage(photo.c_str()), 1);
  auto small = mi.GetMini(0);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Width(), 160);
  // 240 * 160 / 360 = 106.67, rounded to 107.
  EXPECT_EQ(small->Lines(), 107);
  EXPECT_EQ(mi.SetSize(200, 150), 0);
  EXPECT_EQ(mi.SetSize(160, 120), 1);
  EXPECT_EQ(mi.GetMini(-1), nullptr);
  EXPECT_EQ(mi.GetMini(mi.GetCount()), nullptr);

  // A given image: at the box size as it is, else scaled; 24 bits only.
  CDib exact = Picture(160, 120);
  const std::string other = WriteJpeg(dir + "/other.jpg", 16, 16);
  // The small picture comes from the given image, already 160 x 120; other.jpg itself is 16 x 16
  // and serves for the key.
  ASSERT_EQ(mi.AppendImage(other.c_str(), &exact, 1), 1);
  auto got = mi.GetMini(other.c_str());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Width(), 160);
  EXPECT_EQ(got->Lines(), 120);
  CDib grey;
  grey.CreateGray(160, 120);
  const std::string third = WriteJpeg(dir + "/third.jpg", 16, 16);
  EXPECT_EQ(mi.AppendImage(third.c_str(), &grey), 0);
  // GetMini of a file not yet in the collection makes it.
  auto made = mi.GetMini(third.c_str());
  ASSERT_TRUE(made);
  // photo, other and the entry GetMini has just made for third, whose grey image was refused
  // before.
  EXPECT_EQ(mi.GetCount(), 3);
}

// The scale is the largest of 1, 2, 4 and 8 at which both sides still cover the box. 4000 x 800
// gets 4, since 800 / 8 = 100 is below 120. Nothing is rounded up: 639 / 4 = 159.75 doesn't reach
// 160, so 639 x 480 gets 2.
TEST(MiniImage, DecodeScaleTable) {
  struct Case {
    int w, h, scale;
  } cases[] = {{4000, 3000, 8}, {1200, 900, 4}, {4000, 800, 4}, {320, 240, 2},
               {319, 240, 1},   {160, 120, 1}, {639, 480, 2},  {100, 50, 1}};
  for (const Case& c : cases) EXPECT_EQ(CMiniImage::DecodeScale(c.w, c.h, 160, 120), c.scale) << c.w << "x" << c.h;
}

TEST(MiniImage, Jpeg2000FilesDecodeAtAReducedLevel) {
  const std::string dir = Dir("jp2");
  // Exactly eight times the box, so the small picture must come out at 160 x 120.
  CDib big = Picture(1280, 960);
  ASSERT_EQ(big.SaveFile((dir + "/big.jp2").c_str(), 0, 20), 1);
  CMiniImage mi;
  ASSERT_EQ(mi.AppendImage((dir + "/big.jp2").c_str()), 1);
  auto small = mi.GetMini(0);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Width(), 160);
  EXPECT_EQ(small->Lines(), 120);
}

TEST(MiniImage, StoredThumbnailIsUsedWhenItCoversTheBox) {
  KALVERO_REQUIRE_CORPUS();
  // 896 x 600 with a 160 x 120 EXIF thumbnail (black bars above and below).
  const std::string src = testenv::CorpusDir() + "/jpeg/camera/exif-samples/ricoh-rdc5300.jpg";
  CMiniImage mi;
  ASSERT_EQ(mi.AppendImage(src.c_str()), 1);
  auto a = mi.GetMini(0);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Width(), 160);
  EXPECT_EQ(a->Lines(), 120);  // the thumbnail, not 160 x 107 from the picture
  CMiniImage big;
  ASSERT_EQ(big.SetSize(200, 150), 1);
  ASSERT_EQ(big.AppendImage(src.c_str()), 1);
  auto b = big.GetMini(0);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Width(), 200);
  // Scaling the picture gives 600 * 200 / 896 = 134 lines; the 4:3 thumbnail would give 150.
  EXPECT_LT(b->Lines(), 140);  // decoded from the file itself
}

TEST(MiniImage, LoadKeepsEntriesAndStopsAtDamage) {
  const std::string dir = Dir("load");
  const std::string src = WriteJpeg(dir + "/a.jpg", 64, 48);
  CMiniImage mi;
  ASSERT_EQ(mi.AppendImage(src.c_str()), 1);
  const std::string file = dir + "/a.mte";
  ASSERT_EQ(mi.Save(file.c_str()), 1);
  const auto good = testenv::ReadBytes(file);
  std::string key;
  {
    const uint32_t n = Le32(good, 0);
    // The stored length counts the closing zero, which is left out of the key.
    key.assign(good.begin() + 4, good.begin() + 4 + n - 1);
  }

  // A record under the same key from another file: the entry in memory stays.
  const std::vector<uint8_t> fake = {0xFF, 0xD8, 0xFF, 0xD9};
  std::vector<uint8_t> dup;
  PutRecord(dup, key, fake);
  PutRecord(dup, "OTHER.JPG_(20000101000000)", fake);
  ASSERT_TRUE(testenv::WriteBytes(dir + "/dup.mte", dup));
  // Load adds to what is already there: the known key is passed over and the other one comes in,
  // which makes two.
  ASSERT_EQ(mi.Load((dir + "/dup.mte").c_str()), 1);
  EXPECT_EQ(mi.GetCount(), 2);
  auto kept = mi.GetMini(src.c_str());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Width(), 160);  // the fake record would not decode

  // Each tail is put behind one good record. Lengths are little-endian, so 5, 1, 0, 0 is 261,
  // which is refused. Fewer than four bytes can't hold a length and count as the end of the file,
  // so the last case still returns 1.
  struct Bad {
    const char* what;
    std::vector<uint8_t> tail;
    int result;
  } bad[] = {
      {"key length 0", {0, 0, 0, 0, 1, 0, 0, 0, 9}, 0},
      {"key length 261", {5, 1, 0, 0}, 0},
      {"key without zero", {2, 0, 0, 0, 'A', 'B', 0, 0, 0, 0}, 0},
      {"data past the end", {2, 0, 0, 0, 'A', 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, 0},
      {"cut inside the key", {9, 0, 0, 0, 'A'}, 0},
      {"three stray bytes", {1, 2, 3}, 1},
  };
  for (const Bad& b : bad) {
    std::vector<uint8_t> bytes = good;
    bytes.insert(bytes.end(), b.tail.begin(), b.tail.end());
    ASSERT_TRUE(testenv::WriteBytes(dir + "/bad.mte", bytes));
    CMiniImage fresh;
    // A result of 0 doesn't mean an empty collection: records read before the damage stay.
    EXPECT_EQ(fresh.Load((dir + "/bad.mte").c_str()), b.result) << b.what;
    EXPECT_EQ(fresh.GetCount(), 1) << b.what;  // the record before it is kept
  }
  CMiniImage none;
  EXPECT_EQ(none.Load((dir + "/nothing.mte").c_str()), 0);
}

TEST(MiniImage, SaveIsAtomic) {
  const std::string dir = Dir("save");
  CMiniImage mi;
  const std::string target = dir + "/empty.mte";
  // An empty collection isn't saved, and no file is created for it.
  EXPECT_EQ(mi.Save(target.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(target));
  ASSERT_EQ(mi.AppendImage(WriteJpeg(dir + "/x.jpg", 40, 30).c_str()), 1);
  // The target is a folder: the rename fails, nothing is left behind.
  std::filesystem::create_directories(dir + "/taken.mte/sub");
  EXPECT_EQ(mi.Save((dir + "/taken.mte").c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/taken.mte/sub"));
  int files = 0;
  // The iterator doesn't go into subfolders, so a temporary file left beside the target would
  // raise the count to 2.
  for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);  // only x.jpg
  // Over an existing collection: replaced whole.
  ASSERT_TRUE(testenv::WriteBytes(dir + "/old.mte", std::vector<uint8_t>(5000, 7)));
  ASSERT_EQ(mi.Save((dir + "/old.mte").c_str()), 1);
  CMiniImage back;
  EXPECT_EQ(back.Load((dir + "/old.mte").c_str()), 1);
  EXPECT_EQ(back.GetCount(), 1);
}

namespace {
// Notes each progress call as index and total, so a test can check their number and order.
class CountingMini : public CMiniImage {
 public:
  void ADProgress(int index, int total) override { calls.push_back({index, total}); }
  std::vector<std::pair<int, int>> calls;
};
}  // namespace

TEST(MiniImage, AppendDirKeepsTheCurrentDirectory) {
  const std::string dir = Dir("folder");
  CDib png = Picture(50, 40);
  // The extension in capitals must be recognised too.
  ASSERT_EQ(png.SaveFile((dir + "/only.PNG").c_str()), 1);
  std::filesystem::create_directories(dir + "/sub.jpg");  // a folder is skipped
  ASSERT_TRUE(testenv::WriteBytes(dir + "/notes.txt", {1, 2, 3}));
  char before[PATH_MAX];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  CountingMini mi;
  ASSERT_EQ(mi.AppendDir(dir.c_str()), 1);
  EXPECT_EQ(mi.GetCount(), 1);
  EXPECT_EQ(mi.HasMini((dir + "/only.PNG").c_str()), 1);
  // One call with index 0 and total 1: the folder named sub.jpg and the text file aren't counted.
  EXPECT_EQ(mi.calls, (std::vector<std::pair<int, int>>{{0, 1}}));
  char after[PATH_MAX];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);

  // A folder without pictures gives 0, just like a missing one.
  EXPECT_EQ(mi.AppendDir(Dir("emptyfolder").c_str()), 0);
  EXPECT_EQ(mi.AppendDir((dir + "/missing").c_str()), 0);
  // A broken file in the folder is skipped; the others still come in.
  ASSERT_TRUE(testenv::WriteBytes(dir + "/broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2}));
  // A new collection, since mi already has the PNG; the count of 1 then shows that the broken file
  // added nothing.
  CMiniImage again;
  EXPECT_EQ(again.AppendDir(dir.c_str()), 1);
  EXPECT_EQ(again.GetCount(), 1);
}
