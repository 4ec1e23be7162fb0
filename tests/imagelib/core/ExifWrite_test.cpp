// Writing EXIF blocks: the layout rules on blocks built in memory, the
// setters, the size limit, and real camera blocks rewritten and read back by
// exiftool.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include <algorithm>
#include <set>

#include "tests/imagelib/core/ExifTestSupport.h"

using namespace exiftest;

namespace {

// Numbers of a block in its byte order ("MM" at byte 6 = big-endian).
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return b.size() > 6 && b[6] == 'M' ? uint16_t(b[at] << 8 | b[at + 1]) : uint16_t(b[at] | b[at + 1] << 8);
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b.size() > 6 && b[6] == 'M' ? uint32_t(Get16(b, at)) << 16 | Get16(b, at + 2)
                                     : uint32_t(Get16(b, at)) | uint32_t(Get16(b, at + 2)) << 16;
}

// One entry of a little-endian block: IFD at TIFF offset ifd, entry i.
struct RawEntry {
  uint16_t tag, type;
  uint32_t count, value;
  size_t field;  // byte position of the value field
};
RawEntry EntryOf(const std::vector<uint8_t>& b, uint32_t ifd, int i) {
  const size_t at = 6 + ifd + 2 + 12 * size_t(i);
  return {Get16(b, at), Get16(b, at + 2), Get32(b, at + 4), Get32(b, at + 8), at + 8};
}
// The entry of a tag in the IFD at TIFF offset ifd (tag 0xFFFF when absent).
RawEntry FindEntry(const std::vector<uint8_t>& b, uint32_t ifd, int tag) {
  const int n = Get16(b, 6 + ifd);
  for (int i = 0; i < n; ++i)
    if (EntryOf(b, ifd, i).tag == tag) return EntryOf(b, ifd, i);
  return {0xFFFF, 0, 0, 0, 0};
}

// Puts a maker note at the end of the block and points IFD0's entry 1 at the
// Exif IFD and the Exif IFD's entry 0 at the note; returns the note's offset.
uint32_t AppendNote(BlockBuilder& bb, uint32_t ifd0, uint32_t exif, const std::vector<uint8_t>& note) {
  const uint32_t at = uint32_t(bb.Bytes().size() - 6);
  bb.Bytes().insert(bb.Bytes().end(), note.begin(), note.end());
  bb.Patch32(BlockBuilder::ValueField(ifd0, 1), exif);
  bb.Patch32(BlockBuilder::ValueField(exif, 0), at);
  return at;
}

std::vector<uint8_t> Written(CExif& e) {
  std::vector<uint8_t> out;
  EXPECT_EQ(e.Write(out), 1);
  return out;
}

}  // namespace

TEST(ExifWrite, CreateNullMakesTheMinimalBlock) {
  CExif e;
  ASSERT_EQ(e.Create(nullptr), 1);
  EXPECT_EQ(e.HasExif(), 1);
  std::string date;
  for (auto [table, tag] : {std::pair{EXIF_EXIF, 36867}, {EXIF_EXIF, 36868}, {EXIF_IFD0, 306}}) {
    ASSERT_EQ(e.ReadTag(table, tag, date), 1);
    EXPECT_EQ(date, std::string(19, ' '));
  }
  const auto b = Written(e);
  ASSERT_GE(b.size(), 14u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 14), std::string("Exif\0\0II*\0\x08\0\0\0", 14));
  // IFD0 (306, 34665), IFD1 (259, 513, 514), Exif (5 tags), Interop (empty).
  EXPECT_EQ(Get16(b, 14), 2);
  const uint32_t ifd1 = Get32(b, 14 + 2 + 24);
  const uint32_t exif = FindEntry(b, 8, 34665).value;
  EXPECT_EQ(Get16(b, 6 + ifd1), 3);
  EXPECT_EQ(Get16(b, 6 + exif), 6);
  EXPECT_EQ(FindEntry(b, exif, 36864).value, 0x30313230u);
  CExif back;
  back.Read(b);
  ASSERT_EQ(back.HasExif(), 1);
  EXPECT_EQ(DumpTables(back), DumpTables(e));
}

TEST(ExifWrite, CreateWithAFileTakesItsTime) {
  const std::string path = testenv::TempDir() + "/created.jpg";
  ASSERT_TRUE(testenv::WriteBytes(path, {0xFF, 0xD8, 0xFF, 0xD9}));
  CExif e;
  ASSERT_EQ(e.Create(path.c_str()), 1);
  std::string date;
  ASSERT_EQ(e.ReadTag(EXIF_IFD0, 306, date), 1);
  ASSERT_EQ(date.size(), 19u);
  EXPECT_EQ(date[4], ':');
  EXPECT_EQ(date[10], ' ');
  EXPECT_NE(date, std::string(19, ' '));
  CExif missing;
  ASSERT_EQ(missing.Create((path + ".none").c_str()), 1);
  ASSERT_EQ(missing.ReadTag(EXIF_IFD0, 306, date), 1);
  EXPECT_EQ(date, std::string(19, ' '));
}

// Values of 4 bytes stay in the entry; longer ones go out of line at even
// offsets, an odd-length value being followed by a pad byte.
TEST(ExifWrite, InlineAndOutOfLineValues) {
  CExif e;
  ASSERT_EQ(e.Create(nullptr), 1);
  const uint16_t two[2] = {7, 9}, one16 = 5, three[3] = {1, 2, 3};
  const uint32_t one32 = 0x11223344;
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 1000, two, 2), 1);
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 1001, &one32, 1), 1);
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 1002, "abc", -1), 1);     // 4 bytes with the zero
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 1003, "abcde", 5), 1);    // 5 bytes, no zero
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 1004, "xyz12", -1), 1);   // 6 bytes
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 1005, &one16, 1), 1);
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 1006, three, 3), 1);
  const auto b = Written(e);
  struct Case { int tag; uint32_t count; bool inlined; } cases[] = {
      {1000, 2, true}, {1001, 1, true}, {1002, 4, true}, {1003, 5, false},
      {1004, 6, false}, {1005, 1, true}, {1006, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const RawEntry r = FindEntry(b, 8, c.tag);
    ASSERT_EQ(r.tag, c.tag);
    EXPECT_EQ(r.count, c.count);
    if (!c.inlined) {
      EXPECT_EQ(r.value % 2, 0u);
    }
  }
  EXPECT_EQ(FindEntry(b, 8, 1000).value, 7u | 9u << 16);
  EXPECT_EQ(FindEntry(b, 8, 1001).value, one32);
  EXPECT_EQ(FindEntry(b, 8, 1005).value, 5u);
  const RawEntry odd = FindEntry(b, 8, 1003);
  EXPECT_EQ(std::string(b.begin() + 6 + odd.value, b.begin() + 6 + odd.value + 5), "abcde");
  EXPECT_EQ(b[6 + odd.value + 5], 0);  // the pad
  EXPECT_EQ(FindEntry(b, 8, 1004).value, odd.value + 6);
  std::string text;
  CExif back;
  back.Read(b);
  ASSERT_EQ(back.ReadTag(EXIF_IFD0, 1003, text), 1);
  EXPECT_EQ(text, "abcde");
}

TEST(ExifWrite, RationalsAreThousandths) {
  CExif e;
  struct Case { double v; bool sign; int32_t num; } cases[] = {
      {1.23456, false, 1235}, {0.0004, false, 0},  {72.0, false, 72000}, {-3.0, false, 0},
      {-1.2344, true, -1234}, {-1.0, true, -1000}, {-0.3334, true, -333}, {2.5, true, 2500},
      {1e12, true, INT32_MAX}, {-1e12, true, INT32_MIN},
      // Exact halves in thousandths (sixteenths) round away from zero.
      {-0.0625, true, -63}, {-0.1875, true, -188}, {-2.3125, true, -2313}, {0.0625, true, 63},
      {0.1875, false, 188}};
  int tag = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    ASSERT_EQ(c.sign ? e.WriteSTag(EXIF_EXIF, tag, &c.v, 1) : e.WriteTag(EXIF_EXIF, tag, &c.v, 1), 1);
    void* p;
    ASSERT_EQ(e.GetTagDataAdr(EXIF_EXIF, tag, &p), 1);
    int32_t nd[2];
    std::memcpy(nd, p, 8);
    EXPECT_EQ(nd[0], c.num);
    EXPECT_EQ(nd[1], 1000);
    double back = 0;
    ASSERT_EQ(e.ReadTag(EXIF_EXIF, tag, back), 1);
    EXPECT_DOUBLE_EQ(back, c.num / 1000.0);
    ++tag;
  }
}

// A tag set again keeps its place and its type; a new one goes in number order.
TEST(ExifWrite, SettersKeepTypeAndOrder) {
  CExif e;
  const uint16_t s[2] = {3, 4};
  const uint32_t l[2] = {0x50006, 0x70008};
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 300, s, 1), 1);
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 100, s, 1), 1);
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 200, s, 1), 1);
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 200, l, 2), 1);  // stored as SHORT, count 2
  uint16_t v = 0;
  ASSERT_EQ(e.ReadTag(EXIF_IFD0, 200, v, 1), 1);
  EXPECT_EQ(v, 5);  // the LONG's bytes read as SHORTs: 6, 5, 8, 7
  uint32_t lv = 0;
  EXPECT_EQ(e.ReadTag(EXIF_IFD0, 200, lv, 0), 0);
  EXPECT_EQ(e.ReadTag(EXIF_IFD0, 200, v, 2), 0);  // count is 2
  EXPECT_EQ(e.WriteTag(7, 1, s, 1), 0);
  EXPECT_EQ(e.WriteTag(0, 1, s, 1), 0);
  EXPECT_EQ(e.WriteTag(EXIF_IFD0, 1, s, -1), 0);
  const uint32_t zero = 0;
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 34665, &zero, 1), 1);
  const auto b = Written(e);
  std::vector<int> order;
  for (int i = 0; i < Get16(b, 14); ++i) order.push_back(EntryOf(b, 8, i).tag);
  EXPECT_EQ(order, (std::vector<int>{100, 200, 300, 34665}));
  EXPECT_EQ(FindEntry(b, 8, 200).type, 3);
  EXPECT_EQ(FindEntry(b, 8, 200).value, 6u | 5u << 16);
}

// 65532 bytes are written; one byte more fails and keeps the array.
TEST(ExifWrite, SizeLimit) {
  CExif e;
  ASSERT_EQ(e.Create(nullptr), 1);
  std::vector<uint8_t> filler(100, 0x5A);
  ASSERT_EQ(e.WriteUndefinedTag(EXIF_IFD0, 700, filler.data(), 100), 1);
  const size_t base = Written(e).size() - 100;
  filler.assign(65532 - base, 0x5A);
  ASSERT_EQ(e.WriteUndefinedTag(EXIF_IFD0, 700, filler.data(), int(filler.size())), 1);
  std::vector<uint8_t> out;
  ASSERT_EQ(e.Write(out), 1);
  EXPECT_EQ(out.size(), 65532u);
  filler.push_back(0x5A);
  ASSERT_EQ(e.WriteUndefinedTag(EXIF_IFD0, 700, filler.data(), int(filler.size())), 1);
  const std::vector<uint8_t> kept = out;
  EXPECT_EQ(e.Write(out), 0);
  EXPECT_EQ(out, kept);
}

TEST(ExifWrite, FailuresKeepTheArray) {
  const std::vector<uint8_t> previous = {'E', 'x', 'i', 'f', 0, 0, 1, 2, 3};
  {
    CExif e;  // no Exif pointer in IFD0
    std::vector<uint8_t> out = previous;
    EXPECT_EQ(e.Write(out), 0);
    EXPECT_EQ(out, previous);
  }
  {
    CExif e;  // GPS tags without a GPS pointer
    ASSERT_EQ(e.Create(nullptr), 1);
    const uint16_t v = 1;
    ASSERT_EQ(e.WriteTag(EXIF_GPS, 5, &v, 1), 1);
    std::vector<uint8_t> out = previous;
    EXPECT_EQ(e.Write(out), 0);
    EXPECT_EQ(out, previous);
  }
}

// No GPS IFD for an empty table; the pointer keeps its value. A GPS table
// is written after the Exif IFD and pointed to.
TEST(ExifWrite, GpsIfdOnlyWhenItHasTags) {
  CExif e;
  ASSERT_EQ(e.Create(nullptr), 1);
  const uint32_t stale = 1234;
  ASSERT_EQ(e.WriteTag(EXIF_IFD0, 34853, &stale, 1), 1);
  auto b = Written(e);
  EXPECT_EQ(FindEntry(b, 8, 34853).value, 1234u);
  const uint8_t version[4] = {2, 2, 0, 0};
  ASSERT_EQ(e.WriteUndefinedTag(EXIF_GPS, 0, version, 4), 1);
  b = Written(e);
  const uint32_t gps = FindEntry(b, 8, 34853).value;
  EXPECT_GT(gps, FindEntry(b, 8, 34665).value);
  EXPECT_EQ(Get16(b, 6 + gps), 1);
  CExif back;
  back.Read(b);
  ASSERT_EQ(back.HasExif(), 1);
  std::string text;
  EXPECT_EQ(back.ReadTag(EXIF_GPS, 0, text), 1);
}

// An unknown maker note goes back byte for byte at its old offset, IFD0
// behind it; a recognised one is rebuilt from its table.
TEST(ExifWrite, KeptAndRebuiltMakerNotes) {
  for (bool olympus : {false, true}) {
    SCOPED_TRACE(olympus);
    BlockBuilder bb(false);
    const uint32_t ifd0 = bb.Ifd({{271, 2, 6, {'O', 'L', 'Y', 'M', 'P', 0}}, {34665, 4, 1, bb.U32({0})}});
    const uint32_t exif = bb.Ifd({{37500, 7, 40, std::vector<uint8_t>(40, 0)}});
    std::vector<uint8_t> note = olympus ? std::vector<uint8_t>{'O', 'L', 'Y', 'M', 'P', 0, 1, 0, 1, 0}
                                        : std::vector<uint8_t>{'A', 'C', 'M', 'E', 0, 1, 2, 3, 4, 5};
    if (olympus) {
      const std::vector<uint8_t> entry = {2, 0, 3, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0};
      note.insert(note.end(), entry.begin(), entry.end());
    }
    note.resize(40, 0xEE);
    const uint32_t noteAt = AppendNote(bb, ifd0, exif, note);
    CExif e;
    e.Read(bb.Bytes());
    ASSERT_EQ(e.HasExif(), 1);
    const auto b = Written(e);
    uint16_t v = 0;
    if (!olympus) {
      EXPECT_EQ(e.ReadTag(EXIF_MAKERNOTE, 2, v), 0);
      EXPECT_EQ(Get32(b, 10), 8 + noteAt + 40);
      EXPECT_TRUE(std::equal(note.begin(), note.end(), b.begin() + 6 + noteAt));
    } else {
      ASSERT_EQ(e.ReadTag(EXIF_MAKERNOTE, 2, v), 1);
      EXPECT_EQ(v, 9);
      EXPECT_EQ(Get32(b, 10), 8u);
      const uint32_t newExif = FindEntry(b, 8, 34665).value;
      const RawEntry mn = FindEntry(b, newExif, 37500);
      EXPECT_EQ(mn.count, 40u);  // the count it was read with
      EXPECT_TRUE(std::equal(note.begin(), note.begin() + 26, b.begin() + 6 + mn.value));
      CExif back;
      back.Read(b);
      ASSERT_EQ(back.ReadTag(EXIF_MAKERNOTE, 2, v), 1);
      EXPECT_EQ(v, 9);
    }
  }
}

// A second maker-note entry (a damaged file) is written as plain data, not
// over the kept note in front of IFD0.
TEST(ExifWrite, RepeatedMakerNoteTagStaysOutOfTheKeptNote) {
  BlockBuilder bb(true);
  const uint32_t ifd0 = bb.Ifd({{271, 2, 5, {'A', 'C', 'M', 'E', 0}}, {34665, 4, 1, bb.U32({0})}});
  const std::vector<uint8_t> note = {'A', 'C', 'M', 'E', 0, 1, 2, 3}, second(72, 0x5A);
  const uint32_t exif = bb.Ifd({{37500, 7, 8, std::vector<uint8_t>(8, 0)}, {37500, 7, 72, second}});
  const uint32_t noteAt = AppendNote(bb, ifd0, exif, note);
  CExif e;
  e.Read(bb.Bytes());
  ASSERT_EQ(e.HasExif(), 1);
  const auto b = Written(e);
  EXPECT_TRUE(std::equal(note.begin(), note.end(), b.begin() + 6 + noteAt));
  CExif back;
  back.Read(b);
  ASSERT_EQ(back.HasExif(), 1);
  std::string make;
  EXPECT_EQ(back.ReadTag(EXIF_IFD0, 271, make), 1);
  EXPECT_EQ(make, "ACME");
}

// An uncompressed thumbnail in two strips: written again, each StripOffsets
// value points at its own strip (LONG offsets little-endian, SHORT big-endian).
TEST(ExifWrite, ThumbnailStripsKeepTheirOwnOffsets) {
  const std::vector<uint8_t> strips[2] = {std::vector<uint8_t>(6, 0x11), std::vector<uint8_t>(10, 0x22)};
  for (const bool mm : {false, true}) {
    SCOPED_TRACE(mm ? "MM" : "II");
    BlockBuilder bb(mm);
    const uint16_t type = mm ? 3 : 4;
    const uint32_t ifd0 = bb.Ifd({{271, 2, 5, {'A', 'C', 'M', 'E', 0}}});
    const uint32_t ifd1 = bb.Ifd({{273, type, 2, mm ? bb.U16({0, 0}) : bb.U32({0, 0})},
                                  {279, type, 2, mm ? bb.U16({6, 10}) : bb.U32({6, 10})}});
    bb.Patch32(6 + ifd0 + 2 + 12, ifd1);  // IFD0's next offset
    const uint32_t at = uint32_t(bb.Bytes().size() - 6);
    for (const auto& s : strips) bb.Bytes().insert(bb.Bytes().end(), s.begin(), s.end());
    if (mm) {  // two SHORTs fit the value field
      bb.Bytes()[BlockBuilder::ValueField(ifd1, 0) + 1] = uint8_t(at);
      bb.Bytes()[BlockBuilder::ValueField(ifd1, 0) + 3] = uint8_t(at + 6);
    } else {
      bb.Patch32(6 + Get32(bb.Bytes(), BlockBuilder::ValueField(ifd1, 0)), at);
      bb.Patch32(6 + Get32(bb.Bytes(), BlockBuilder::ValueField(ifd1, 0)) + 4, at + 6);
    }
    CExif e;
    e.Read(bb.Bytes());
    ASSERT_EQ(e.HasExif(), 1);
    const auto b = Written(e);
    const uint32_t newIfd1 = Get32(b, 6 + 8 + 2 + 12 * size_t(Get16(b, 6 + 8)));
    const RawEntry offsets = FindEntry(b, newIfd1, 273);
    ASSERT_EQ(offsets.count, 2u);
    for (size_t k = 0; k < 2; ++k) {
      const uint32_t offset = mm ? Get16(b, offsets.field + 2 * k) : Get32(b, 6 + offsets.value + 4 * k);
      ASSERT_LE(6 + offset + strips[k].size(), b.size()) << k;
      EXPECT_TRUE(std::equal(strips[k].begin(), strips[k].end(), b.begin() + 6 + offset)) << k;
    }
  }
}

// Real blocks: written again they read back the same, in the Part's IFD order.
TEST(ExifWrite, CameraBlocksReadBackTheSame) {
  KALVERO_REQUIRE_CORPUS();
  int written = 0;
  for (const char* dir : {"camera", "exif-makers", "orientation"}) {
    for (const auto& path : testenv::ListFiles(testenv::CorpusDir() + "/jpeg/" + dir, {".jpg"})) {
      SCOPED_TRACE(path);
      CExif e;
      e.Read(App1Of(testenv::ReadBytes(path)));
      if (!e.HasExif()) continue;
      Dump before = DumpTables(e);
      std::vector<uint8_t> out;
      if (!e.Write(out)) {
        ADD_FAILURE() << "write failed";
        continue;
      }
      ++written;
      CExif back;
      back.Read(out);
      ASSERT_EQ(back.HasExif(), 1);
      Dump after = DumpTables(back);
      const bool rebuilt = std::any_of(before.begin(), before.end(),
                                       [](const auto& kv) { return kv.first.first == EXIF_MAKERNOTE; });
      const bool gps = std::any_of(before.begin(), before.end(),
                                   [](const auto& kv) { return kv.first.first == EXIF_GPS; });
      for (Dump* d : {&before, &after}) {
        d->erase({EXIF_IFD0, 34665});
        d->erase({EXIF_IFD0, 34853});
        d->erase({EXIF_EXIF, 40965});
        d->erase({EXIF_IFD1, 513});
        d->erase({EXIF_IFD1, 273});
        if (rebuilt) d->erase({EXIF_EXIF, 37500});
      }
      EXPECT_EQ(before, after);
      EXPECT_EQ(ExifTestAccess::Thumb(e), ExifTestAccess::Thumb(back));
      // IFD0, IFD1, Exif, GPS, Interoperability, thumbnail.
      const uint32_t ifd0 = Get32(out, 10), ifd1 = Get32(out, 6 + ifd0 + 2 + 12 * Get16(out, 6 + ifd0));
      std::vector<uint32_t> order = {ifd0, ifd1};
      for (auto [table, tag] : {std::pair{EXIF_IFD0, 34665}, {EXIF_IFD0, 34853}, {EXIF_EXIF, 40965}, {EXIF_IFD1, 513}}) {
        uint32_t v;
        if (tag == 34853 && !gps) continue;
        if (back.ReadTag(table, tag, v) && v) order.push_back(v);
      }
      EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
  }
  EXPECT_GT(written, 60);
}

namespace {

// exiftool -validate warnings of each file ("======== name" sections).
std::map<std::string, std::set<std::string>> Warnings(const std::vector<std::string>& files) {
  std::vector<std::string> argv = {testenv::tools::kExiftool, "-validate", "-warning", "-a", "-s"};
  argv.insert(argv.end(), files.begin(), files.end());
  std::vector<uint8_t> out;
  testenv::RunTool(argv, &out);
  std::map<std::string, std::set<std::string>> result;
  std::string file = files.size() == 1 ? files[0] : "";
  size_t start = 0;
  const std::string text(out.begin(), out.end());
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // Known, from the layout: IFD1 and the Exif IFD are written also when
    // empty; data that file offsets point at outside the block is not carried.
    static const char* known[] = {"image files read", "Validate  ", "Missing required JPEG IFD1",
                                  "Missing required JPEG ExifIFD", "original decision data"};
    if (line.rfind("======== ", 0) == 0) file = line.substr(9);
    else if (!line.empty() && std::none_of(std::begin(known), std::end(known), [&](const char* k) {
               return line.find(k) != std::string::npos;
             }))
      result[file].insert(line);
  }
  return result;
}

// Tags whose values are positions in the file.
bool IsPosition(const QString& key) {
  static const QStringList names = {"ThumbnailOffset", "StripOffsets", "PreviewImageStart", "JpgFromRawStart",
                                    "OtherImageStart", "MPImageStart", "OriginalDecisionData"};
  for (const QString& n : names)
    if (key.endsWith(":" + n)) return true;
  return false;
}

}  // namespace

// Each camera file rewritten in place (Read + Write(path)): exiftool reads the same
// tags and values, maker notes included, and warns of nothing new.
TEST(ExifWrite, RewrittenFilesReadTheSameInExiftool) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string dir = testenv::TempDir() + "/rewritten";
  QDir().mkpath(QString::fromStdString(dir));
  std::vector<std::string> sources, copies;
  for (const char* sub : {"camera", "exif-makers", "orientation"}) {
    for (const auto& path : testenv::ListFiles(testenv::CorpusDir() + "/jpeg/" + sub, {".jpg"})) {
      const std::string copy = dir + "/" + std::to_string(copies.size()) + ".jpg";
      ASSERT_TRUE(testenv::WriteBytes(copy, testenv::ReadBytes(path)));
      CExif e;
      if (!e.Read(copy.c_str()) || !e.HasExif()) continue;
      EXPECT_EQ(e.Write(copy.c_str()), 1) << path;
      sources.push_back(path);
      copies.push_back(copy);
    }
  }
  ASSERT_GT(copies.size(), 60u);
  const auto before = Exiftool(sources), after = Exiftool(copies);
  ASSERT_EQ(before.size(), sources.size());
  ASSERT_EQ(after.size(), copies.size());
  int compared = 0;
  for (size_t f = 0; f < sources.size(); ++f) {
    SCOPED_TRACE(sources[f]);
    for (auto it = before[f].begin(); it != before[f].end(); ++it) {
      const QString group = it.key().section(':', 0, 0);
      if (group == "System" || group == "File" || group == "ExifTool" || group == "SourceFile" ||
          IsPosition(it.key()))
        continue;
      const QJsonValue now = after[f].value(it.key());
      EXPECT_TRUE(now == it.value()) << it.key().toStdString() << " was "
                                     << QJsonDocument(it.value().toObject()).toJson(QJsonDocument::Compact).toStdString()
                                     << " now "
                                     << QJsonDocument(now.toObject()).toJson(QJsonDocument::Compact).toStdString();
      ++compared;
    }
  }
  EXPECT_GT(compared, 5000);
  const auto warnBefore = Warnings(sources), warnAfter = Warnings(copies);
  for (size_t f = 0; f < sources.size(); ++f) {
    auto a = warnAfter.find(copies[f]);
    if (a == warnAfter.end()) continue;
    const auto b = warnBefore.find(sources[f]);
    for (const std::string& w : a->second)
      EXPECT_TRUE(b != warnBefore.end() && b->second.count(w)) << sources[f] << ": " << w;
  }
}
