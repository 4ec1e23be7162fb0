// Reading EXIF blocks: real camera files against exiftool, both byte orders,
// the reader's rules on synthetic blocks, and damaged input.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <set>

#include "tests/imagelib/core/ExifTestSupport.h"

using namespace exiftest;

namespace {

// The directories are appended in a fixed order, and callers pair this list with exiftool's
// results by index, so one list has to serve both sides of a comparison.
std::vector<std::string> CameraFiles() {
  std::vector<std::string> files;
  for (const char* dir : {"camera", "exif-makers", "orientation"}) {
    auto f = testenv::ListFiles(testenv::CorpusDir() + "/jpeg/" + dir, {".jpg", ".jpeg"});
    files.insert(files.end(), f.begin(), f.end());
  }
  return files;
}

// Returns 0 for a group without a table here. Callers treat 0 as "skip this tag", and
// ExifTestAccess::Tags indexes with table - 1, so 0 must not be passed on as a table.
int TableOfGroup(const QString& g) {
  static const std::map<QString, int> groups = {{"IFD0", EXIF_IFD0},   {"IFD1", EXIF_IFD1},
                                                {"ExifIFD", EXIF_EXIF}, {"GPS", EXIF_GPS},
                                                {"InteropIFD", EXIF_INTEROP}};
  auto it = groups.find(g);
  return it == groups.end() ? 0 : it->second;
}

// Strips spaces and zero bytes from the end but only spaces from the front, so padded camera
// strings compare equal to exiftool's shorter text.
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

// Returns true only if the whole string is numbers separated by blanks. On a token that is not a
// number it returns false, but out keeps what was read before it: "1 2 x" gives false with {1, 2}.
bool ParseNumbers(const std::string& s, std::vector<double>& out) {
  out.clear();
  const char* p = s.c_str();
  while (*p) {
    while (*p == ' ') ++p;
    if (!*p) break;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) return false;
    out.push_back(v);
    p = end;
  }
  return !out.empty();
}

// Compares with a relative tolerance, so 0.1 may differ by about 1e-10 and two zeros still match.
// Two empty lists count as different; otherwise a tag with no readable numbers would match a value
// with none.
bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size() || a.empty()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const double tol = 1e-9 * std::max(std::fabs(a[i]), std::fabs(b[i]));
    // The negated <= makes a NaN on either side fail; a plain > would let it through.
    if (!(std::fabs(a[i] - b[i]) <= tol)) return false;
  }
  return true;
}

// Our value of a tag in every form exiftool may print it: as text, as the
// numbers of its type, as its bytes.
bool Matches(CExif& e, int table, int tag, const QJsonValue& val) {
  // want stays empty when exiftool gives a JSON number. The text comparisons below therefore test
  // isDouble first, or an empty tag would match any number.
  std::string want;
  std::vector<double> wantNum;
  if (val.isDouble()) {
    wantNum = {val.toDouble()};
  } else {
    want = val.toString().toStdString();
    ParseNumbers(want, wantNum);
  }
  std::string text;
  // A tag that our tables lack ends here as a mismatch, which is how the oracle test notices
  // missing tags.
  if (!e.ReadTag(table, tag, text)) return false;
  if (!val.isDouble() && Trim(text) == Trim(want)) return true;
  void* p;
  int size;
  e.GetTagDataAdr(table, tag, &p, &size);
  auto* b = static_cast<uint8_t*>(p);
  // exiftool reads a damaged string as undefined bytes without its zeros.
  std::string all(b, b + size);
  // Zeros are removed everywhere, not just at the end: the bytes 'A', 0, 'B' compare as "AB".
  all.erase(std::remove(all.begin(), all.end(), '\0'), all.end());
  if (!val.isDouble() && Trim(all) == Trim(want)) return true;
  std::vector<double> have;
  uint16_t s;
  uint32_t l;
  double d;
  // Each loop relies on ReadTag returning 0 for a wrong type or for an index equal to the count. A
  // SHORT tag with three elements fills have at i = 0, 1, 2 and stops at 3, and the LONG loop adds
  // nothing to it.
  for (int i = 0; e.ReadTag(table, tag, s, i); ++i) have.push_back(s);
  for (int i = 0; e.ReadTag(table, tag, l, i); ++i) have.push_back(l);
  for (int i = 0; e.ReadTag(table, tag, d, i); ++i) have.push_back(d);
  if (SameNumbers(have, wantNum)) return true;
  // Covers text that spells a number differently from JSON: "2.10" in the tag equals the JSON
  // number 2.1.
  std::vector<double> fromText;
  if (ParseNumbers(text, fromText) && SameNumbers(fromText, wantNum)) return true;
  // SBYTE, SSHORT, SLONG have no accessor: their elements from the data.
  std::vector<double> bytes(b, b + size), sbytes(reinterpret_cast<int8_t*>(b), reinterpret_cast<int8_t*>(b) + size);
  std::vector<double> s16, s32;
  // The element is copied out because b + i need not be aligned for the type. The bound drops an
  // incomplete element at the end. The bytes FF FF give -1 here, where the unsigned accessor gives
  // 65535.
  for (int i = 0; i + 2 <= size; i += 2) { int16_t v; std::memcpy(&v, b + i, 2); s16.push_back(v); }
  for (int i = 0; i + 4 <= size; i += 4) { int32_t v; std::memcpy(&v, b + i, 4); s32.push_back(v); }
  return SameNumbers(bytes, wantNum) || SameNumbers(sbytes, wantNum) || SameNumbers(s16, wantNum) ||
         SameNumbers(s32, wantNum);
}

// exiftool converts these values (APEX, degrees, character sets, structures).
bool Converted(int table, int tag) {
  // Keyed by table as well as tag, because one number means different things in different tables:
  // tag 2 is skipped in the GPS table and still compared elsewhere.
  static const std::set<std::pair<int, int>> skip = {
      {EXIF_EXIF, 37377}, {EXIF_EXIF, 37378}, {EXIF_EXIF, 37381}, {EXIF_EXIF, 37510},
      {EXIF_EXIF, 37500}, {EXIF_EXIF, 41730}, {EXIF_GPS, 2},      {EXIF_GPS, 4},
      {EXIF_GPS, 7},      {EXIF_GPS, 20},     {EXIF_GPS, 22},     {EXIF_GPS, 27},
      {EXIF_GPS, 28},     {EXIF_IFD0, 40091}, {EXIF_IFD0, 40092}, {EXIF_IFD0, 40093},
      {EXIF_IFD0, 40094}, {EXIF_IFD0, 40095}};
  return skip.count({table, tag}) > 0;
}

}  // namespace

TEST(ExifOracle, StandardTagsMatchExiftool) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const auto files = CameraFiles();
  // A floor on the number of files, so that an empty or partly installed corpus cannot pass by
  // comparing nothing.
  ASSERT_GT(files.size(), 50u);
  const auto oracle = Exiftool(files);
  // oracle[f] is matched to files[f] by position alone. With a differing count the loop would
  // compare the wrong files or run past the end, so the test stops here.
  ASSERT_EQ(oracle.size(), files.size());
  int compared = 0;
  for (size_t f = 0; f < files.size(); ++f) {
    SCOPED_TRACE(files[f]);
    CExif e;
    e.Read(App1Of(testenv::ReadBytes(files[f])));
    bool exiftoolHasIfd0 = false;
    for (auto it = oracle[f].begin(); it != oracle[f].end(); ++it) {
      const QString group = it.key().section(':', 0, 0);
      const int table = TableOfGroup(group);
      const QJsonObject o = it.value().toObject();
      // Members of the JSON that are not tag objects, such as the file name, turn into an empty
      // object without an id and drop out here together with groups that have no table.
      if (!table || !o.value("id").isDouble()) continue;
      // Set before the filters below, so that a file whose IFD0 tags are all skipped still counts
      // as having an IFD0 in the check after the loop.
      exiftoolHasIfd0 |= table == EXIF_IFD0;
      const int tag = o.value("id").toInt();
      const QJsonValue val = o.value("val");
      const QString text = val.toString();
      if (Converted(table, tag) || text.startsWith("(Binary data") || text == "undef" || text == "inf")
        continue;
      // Offsets: exiftool counts them from the start of the file.
      if (tag == 273 || tag == 513 || tag == 514) continue;
      void* p;
      // The exemption holds only when the block was refused. With HasExif set, a tag we lack goes
      // on to Matches and fails; with a refused block, tags that did reach the tables are still
      // compared.
      if (!e.HasExif() && !e.GetTagDataAdr(table, tag, &p)) continue;  // a subset is fine
      EXPECT_TRUE(Matches(e, table, tag, val))
          << it.key().toStdString() << " id " << tag << " exiftool "
          << QJsonDocument(QJsonArray{val}).toJson(QJsonDocument::Compact).toStdString();
      ++compared;
    }
    // A block we refuse is one exiftool warns about too.
    if (!e.HasExif()) EXPECT_TRUE(!exiftoolHasIfd0 || oracle[f].contains("ExifTool:Warning"));
    else EXPECT_TRUE(exiftoolHasIfd0);
    // The thumbnail: exiftool's length, and the same bytes as -b extracts.
    const QJsonValue len = oracle[f].value("IFD1:ThumbnailLength").toObject().value("val");
    if (len.isDouble() && e.HasExif()) {
      EXPECT_EQ(ExifTestAccess::Thumb(e).size(), size_t(len.toInt()));
    }
  }
  EXPECT_GT(compared, 2000);
}

// Compares at most 8 thumbnails, each with an exiftool run of its own, and needs at least 5 for
// the result to count. The -b output is the raw JPEG, so whole byte vectors can be compared.
TEST(ExifOracle, ThumbnailBytesMatchExiftool) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  int checked = 0;
  for (const auto& path : CameraFiles()) {
    CExif e;
    e.Read(App1Of(testenv::ReadBytes(path)));
    if (ExifTestAccess::Thumb(e).empty() || checked >= 8) continue;
    std::vector<uint8_t> thumb;
    testenv::RunTool({testenv::tools::kExiftool, "-b", "-ThumbnailImage", path}, &thumb);
    EXPECT_EQ(ExifTestAccess::Thumb(e), thumb) << path;
    ++checked;
  }
  EXPECT_GT(checked, 4);
}

namespace {

// One maker-note entry as exiftool -v3 dumps it: byte count, element size
// and the first bytes in the file's order (the dump may be cut short).
struct DumpedTag {
  // esz is the unit in which a big-endian block's bytes are reversed; 1 leaves them as they are.
  // bytes is the full length of the value even when head holds fewer.
  int bytes = 0, esz = 1;
  std::vector<uint8_t> head;
};

// Parses the entries of the "MakerNotes" directory of each file of a
// verbose exiftool run; one map of tag -> entry per "========" file.
std::map<std::string, std::map<int, DumpedTag>> ExiftoolMakerNotes(const std::vector<std::string>& files) {
  std::vector<std::string> argv = {testenv::tools::kExiftool, "-v3"};
  argv.insert(argv.end(), files.begin(), files.end());
  std::vector<uint8_t> out;
  testenv::RunTool(argv, &out);
  std::map<std::string, std::map<int, DumpedTag>> result;
  // entryPrefix is the text that starts the lines of the current maker note's entries; while it is
  // empty, lines are ignored until the next MakerNotes heading.
  std::string file, entryPrefix;
  // Points to the entry that collects hex lines, or is null when none does. It points into a
  // std::map node, which later insertions do not move.
  DumpedTag* current = nullptr;
  std::istringstream in(std::string(out.begin(), out.end()));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("======== ", 0) == 0) {
      file = line.substr(9);
      entryPrefix.clear();
      current = nullptr;
      continue;
    }
    const size_t dir = line.find("+ [");
    if (dir != std::string::npos && line.compare(dir, 23, "+ [MakerNotes directory") == 0) {
      // Entries are printed one level deeper than the heading. The heading's indentation plus
      // these 6 characters gives the start of their lines, and the 6 returns in the check below.
      entryPrefix = line.substr(0, dir) + "|     ";
      continue;
    }
    // With a heading at column 4 the prefix is 10 long, so another heading at column 4 with the
    // same indentation ends the note. One at column 6 is a directory nested in the note and leaves
    // the prefix in force.
    if (dir != std::string::npos && !entryPrefix.empty() && dir + 6 == entryPrefix.size() &&
        line.compare(0, dir, entryPrefix, 0, dir) == 0) {
      entryPrefix.clear();  // the next directory of the same level
      continue;
    }
    if (entryPrefix.empty()) continue;
    // exiftool moved the note's base: it reads other bytes than the offsets say.
    if (line.find("Adjusted MakerNotes base") != std::string::npos) result[file][-1] = {};
    if (line.rfind(entryPrefix + "- Tag 0x", 0) == 0) {
      int tag = 0, bytes = 0;
      char fmt[32] = {};
      // "- Tag 0x0001 (92 bytes, int16u[46])" gives tag 1, bytes 92 and fmt "int16u", as the
      // bracket ends the scan set. The width 31 leaves room for the closing zero in fmt[32].
      if (std::sscanf(line.c_str() + entryPrefix.size(), "- Tag 0x%x (%d bytes, %31[a-z0-9]", &tag, &bytes, fmt) != 3)
        continue;
      // Our accessors find the first of several entries of one number.
      auto [slot, fresh] = result[file].emplace(tag, DumpedTag{});
      // For a repeated number current becomes null, so the hex lines of the later entry are not
      // appended to the first one.
      current = fresh ? &slot->second : nullptr;
      if (!current) continue;
      current->bytes = bytes;
      const std::string f = fmt;
      // A rational64 is two 32-bit numbers, so its bytes are swapped in units of 4, not 8. Formats
      // without a 16, 32 or 64 in their name, such as string, undef and int8u, keep 1.
      current->esz = f.find("16") != std::string::npos ? 2 : f.find("32") != std::string::npos || f.find("64") != std::string::npos ? 4 : 1;
      continue;
    }
    if (current && line.rfind(entryPrefix + "    ", 0) == 0) {
      const std::string rest = line.substr(entryPrefix.size() + 4);
      const size_t colon = rest.find(": ");
      if (colon == std::string::npos || rest.find("snip") != std::string::npos) continue;
      // 48 characters hold 16 bytes of two digits and a blank each, which keeps the text column of
      // the dump from being read as hex.
      std::istringstream hex(rest.substr(colon + 2, 48));
      std::string byte;
      while (hex >> byte && byte.size() == 2) current->head.push_back(uint8_t(std::stoi(byte, nullptr, 16)));
      continue;
    }
    // Any other line ends the entry, so that hex lines printed for something else are not added to
    // it.
    current = nullptr;
  }
  return result;
}

}  // namespace

// Every tag of a parsed maker note holds exactly the bytes exiftool reads
// for that tag (ours turned back into the block's byte order).
TEST(ExifOracle, MakerNotesOfParsedMakersMatchExiftool) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  std::vector<std::string> parsed;
  // The first pass only finds the files whose maker-note table is filled. exiftool then runs once
  // over those, and the second loop reads them again for the comparison.
  for (const auto& path : CameraFiles()) {
    CExif e;
    e.Read(App1Of(testenv::ReadBytes(path)));
    if (!ExifTestAccess::Tags(e, EXIF_MAKERNOTE).empty()) parsed.push_back(path);
  }
  ASSERT_GE(parsed.size(), 10u);
  const auto oracle = ExiftoolMakerNotes(parsed);
  std::set<std::string> makes;
  int compared = 0;
  for (const auto& path : parsed) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> block = App1Of(testenv::ReadBytes(path));
    // The TIFF header starts behind the 6 bytes of the "Exif" identifier, so byte 6 is the first
    // letter of II or MM.
    const bool mm = block[6] == 'M';
    CExif e;
    e.Read(block);
    std::string make;
    e.ReadTag(EXIF_IFD0, 271, make);
    // Five characters fold longer names of one maker together: "NIKON CORPORATION" and "NIKON"
    // both count as "NIKON".
    makes.insert(make.substr(0, 5));
    auto it = oracle.find(path);
    ASSERT_NE(it, oracle.end());
    // -1 is the mark ExiftoolMakerNotes leaves for a moved base. The whole file is skipped, since
    // the two sides read from different places.
    if (it->second.count(-1)) continue;
    const Dump dump = DumpTables(e);
    for (const auto& [tag, want] : it->second) {
      auto have = dump.find({EXIF_MAKERNOTE, tag});
      ASSERT_NE(have, dump.end()) << "tag " << tag;
      std::vector<uint8_t> bytes = have->second;
      // Our tables hold host order. For an MM block each element is turned back: a SHORT 42 kept
      // as 2A 00 becomes 00 2A, as the dump shows it.
      if (mm)
        for (size_t k = 0; k + want.esz <= bytes.size(); k += want.esz) std::reverse(&bytes[k], &bytes[k] + want.esz);
      EXPECT_EQ(int(bytes.size()), want.bytes) << "tag " << tag;
      // This must stay an ASSERT in front of std::equal, which reads head.size() bytes from bytes
      // without a bound of its own.
      ASSERT_LE(want.head.size(), bytes.size()) << "tag " << tag;
      EXPECT_TRUE(std::equal(want.head.begin(), want.head.end(), bytes.begin())) << "tag " << tag;
      ++compared;
    }
  }
  EXPECT_EQ(makes, (std::set<std::string>{"Canon", "OLYMP", "NIKON", "CASIO"}));
  EXPECT_GT(compared, 150);
}

// The same block in both byte orders (both rebuilt by exiftool from the same
// tags) gives the same values in host order.
TEST(ExifOracle, BigEndianBlocksGiveTheSameTables) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string dir = testenv::TempDir() + "/mm";
  QDir().mkpath(QString::fromStdString(dir));
  // Numbers the outputs across all sources and both orders, 0 to 5, because exiftool does not
  // write over an existing -o file.
  int n = 0;
  for (const char* name : {"camera/exif-samples/Canon_40D.jpg", "camera/exif-samples/Nikon_D70.jpg",
                           "exif-makers/exiftool/GPS.jpg"}) {
    SCOPED_TRACE(name);
    const std::string src = testenv::CorpusDir() + "/jpeg/" + name;
    // Index 0 is the II rebuild and index 1 the MM rebuild.
    CExif e[2];
    for (int order = 0; order < 2; ++order) {
      // ExifByteOrder applies to a new EXIF: rebuild it from the source's tags.
      const std::string dst = dir + "/" + std::to_string(n++) + ".jpg";
      ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-q", "-all=", "-tagsfromfile", "@", "-all:all", "-unsafe",
                                  order ? "-ExifByteOrder=MM" : "-ExifByteOrder=II", "-o", dst, src}),
                0);
      const auto block = App1Of(testenv::ReadBytes(dst));
      ASSERT_GT(block.size(), 8u);
      ASSERT_EQ(block[6], order ? 'M' : 'I');
      e[order].Read(block);
      ASSERT_EQ(e[order].HasExif(), 1);
    }
    // exiftool keeps a maker note in its own byte order.
    Dump a = DumpTables(e[0], EXIF_INTEROP), b = DumpTables(e[1], EXIF_INTEROP);
    // Tag 37500 holds the note as raw bytes and would differ between the two. The parsed
    // maker-note table is already left out, as the dumps end at EXIF_INTEROP.
    a.erase({EXIF_EXIF, 37500});
    b.erase({EXIF_EXIF, 37500});
    // Equal sizes, together with the loop finding each key of a in b, prove that neither side has
    // a tag the other lacks.
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [key, data] : a) {
      auto it = b.find(key);
      EXPECT_TRUE(it != b.end() && it->second == data) << "table " << key.first << " tag " << key.second;
    }
    EXPECT_GT(a.size(), 10u);
    EXPECT_EQ(ExifTestAccess::Thumb(e[0]), ExifTestAccess::Thumb(e[1]));
  }
}

namespace {

// A small good block: IFD0 (Make, Orientation, Exif pointer), IFD1 with a
// thumbnail, Exif (ExifVersion, maker note or not). Positions of the fields
// that the cases break are returned through Fields.
struct Fields {
  // These three count from the TIFF header, as offsets in the block do; thumbAt is a position in
  // the byte vector and so 6 higher for the same place.
  uint32_t ifd0, ifd1, exif;
  size_t thumbAt;
};
// Lays out IFD0, IFD1, Exif and the thumbnail in that order. An IFD's offset is known only once it
// is written, so the pointers start as 0 and are patched at the end. An empty note leaves tag
// 37500 out.
std::vector<uint8_t> GoodBlock(bool mm, Fields* f = nullptr, const char* make = "ACME",
                               std::vector<uint8_t> note = {}) {
  BlockBuilder b(mm);
  std::vector<uint8_t> makeText(make, make + std::strlen(make) + 1);
  const uint32_t ifd0 = b.Ifd({{271, 2, uint32_t(makeText.size()), makeText},
                               {274, 3, 1, b.U16({6})},
                               {34665, 4, 1, b.U32({0})}});
  const uint32_t ifd1 = b.Ifd({{259, 3, 1, b.U16({6})}, {513, 4, 1, b.U32({0})}, {514, 4, 1, b.U32({10})}});
  // The 9 bytes of 37510 do not fit the value field, so this entry carries a real offset.
  // DamagedBlocks depends on that when it breaks the offset and the count of entry 1.
  std::vector<Entry> exifEntries = {{36864, 7, 4, {'0', '2', '2', '1'}}, {37510, 7, 9, {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'x'}}};
  if (!note.empty()) exifEntries.push_back({37500, 7, uint32_t(note.size()), note});
  const uint32_t exif = b.Ifd(exifEntries);
  const size_t thumbAt = b.Bytes().size();
  for (int i = 0; i < 10; ++i) b.Bytes().push_back(uint8_t(0xD0 + i));
  // Identifier 6, IFD offset 8, entry count 2 and three entries of 12 put the next offset at byte
  // 52. Another entry in IFD0 means changing the 3 here and the 36 in DamagedBlocks.
  b.Patch32(6 + ifd0 + 2 + 12 * 3, ifd1);  // IFD0's next offset
  b.Patch32(BlockBuilder::ValueField(ifd0, 2), exif);
  // Less 6, because the stored offset counts from the TIFF header.
  b.Patch32(BlockBuilder::ValueField(ifd1, 1), uint32_t(thumbAt - 6));
  if (f) *f = {ifd0, ifd1, exif, thumbAt};
  return b.Bytes();
}

// Takes the byte order from byte 6 of the block itself, so that byte must still be intact.
// 0x12345678 is stored as 78 56 34 12 for II and as 12 34 56 78 for MM.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  const bool mm = b[6] == 'M';
  for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> (8 * (mm ? 3 - k : k)));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  const bool mm = b[6] == 'M';
  b[at + (mm ? 1 : 0)] = uint8_t(v);
  b[at + (mm ? 0 : 1)] = uint8_t(v >> 8);
}

}  // namespace

TEST(ExifRead, BothByteOrdersGiveTheSameTables) {
  CExif ii, mm;
  ii.Read(GoodBlock(false));
  mm.Read(GoodBlock(true));
  ASSERT_EQ(ii.HasExif(), 1);
  ASSERT_EQ(mm.HasExif(), 1);
  EXPECT_EQ(DumpTables(ii), DumpTables(mm));
  EXPECT_EQ(ExifTestAccess::Thumb(ii).size(), 10u);
  EXPECT_EQ(ExifTestAccess::Thumb(ii), ExifTestAccess::Thumb(mm));
  uint16_t orientation = 0;
  ASSERT_EQ(mm.ReadTag(EXIF_IFD0, 274, orientation), 1);
  // The value shows that the swap took place: 6 read in the wrong order would be 1536.
  EXPECT_EQ(orientation, 6);
}

// What each damage does: refused (HasExif 0) or read without the damaged part.
TEST(ExifRead, DamagedBlocks) {
  for (bool mm : {false, true}) {
    Fields f;
    const std::vector<uint8_t> good = GoodBlock(mm, &f);
    // The same position that GoodBlock patches: 36 is its three IFD0 entries of 12 bytes.
    const size_t ifd0Next = 6 + f.ifd0 + 2 + 36;
    struct Case {
      const char* name;
      // Cases reach into an entry by arithmetic: ValueField - 4 is its count, and 6 + ifd + 2 + 12
      // * i + 2 its type. With IFD0 at 8, the type of Orientation (i = 1) is at byte 30.
      std::function<void(std::vector<uint8_t>&)> damage;
      int hasExif;
      // Expected bytes of the kept thumbnail. A length that is too large or runs past the end
      // costs only the thumbnail (1, 0), while a length entry without its offset entry gets the
      // whole block refused (0, 0).
      size_t thumb;
    } cases[] = {
        {"good", [](auto&) {}, 1, 10},
        {"too short", [](auto& b) { b.erase(b.begin() + 5, b.end()); }, 0, 0},
        {"identifier", [](auto& b) { b[3] = 'F'; }, 0, 0},
        {"byte order", [](auto& b) { b[7] = 'X'; }, 0, 0},
        {"no 42", [&](auto& b) { Put16(b, 8, 43); }, 0, 0},
        {"IFD0 outside", [&](auto& b) { Put32(b, 10, 0xFFFFFFF0u); }, 0, 0},
        {"entry count past the end", [&](auto& b) { Put16(b, 6 + f.ifd0, 0xFFFF); }, 0, 0},
        {"value offset outside", [&](auto& b) { Put32(b, BlockBuilder::ValueField(f.exif, 1), 0xFFFFFFF8u); }, 0, 0},
        {"count overflowing", [&](auto& b) { Put32(b, BlockBuilder::ValueField(f.exif, 1) - 4, 0x80000001u); }, 0, 0},
        {"FLOAT value", [&](auto& b) { Put16(b, 6 + f.ifd0 + 2 + 12 + 2, 11); }, 0, 0},
        {"unknown type", [&](auto& b) { Put16(b, 6 + f.ifd0 + 2 + 12 + 2, 13); }, 0, 0},
        {"next IFD outside", [&](auto& b) { Put32(b, ifd0Next, 0x7FFFFFFFu); }, 0, 0},
        {"no IFD1", [&](auto& b) { Put32(b, ifd0Next, 0); }, 1, 0},
        {"Exif pointer outside", [&](auto& b) { Put32(b, BlockBuilder::ValueField(f.ifd0, 2), 0x10000000u); }, 0, 0},
        {"Exif pointer to IFD0", [&](auto& b) { Put32(b, BlockBuilder::ValueField(f.ifd0, 2), f.ifd0); }, 1, 10},
        {"thumbnail of 64000", [&](auto& b) { Put32(b, BlockBuilder::ValueField(f.ifd1, 2), 64000); }, 1, 0},
        {"thumbnail past the end", [&](auto& b) { Put32(b, BlockBuilder::ValueField(f.ifd1, 2), 63999); }, 1, 0},
        {"length without offset", [&](auto& b) { Put16(b, 6 + f.ifd1 + 2 + 12, 600); }, 0, 0},
        {"truncated thumbnail", [](auto& b) { b.pop_back(); }, 1, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mm ? " MM" : " II"));
      // A fresh copy for each case, so damage does not add up.
      std::vector<uint8_t> block = good;
      c.damage(block);
      CExif e;
      // Read returns 1 for refused blocks too; only HasExif tells the two outcomes apart.
      EXPECT_EQ(e.Read(block), 1);
      EXPECT_EQ(e.HasExif(), c.hasExif);
      EXPECT_EQ(ExifTestAccess::Thumb(e).size(), c.thumb);
      std::string make;
      if (c.hasExif) {
        EXPECT_EQ(e.ReadTag(EXIF_IFD0, 271, make), 1);
        std::vector<uint8_t> out;
        EXPECT_EQ(e.Write(out), 1);
      }
    }
  }
}

TEST(ExifRead, Accessors) {
  CExif e;
  e.Read(GoodBlock(false));
  ASSERT_EQ(e.HasExif(), 1);
  // The odd start values show whether a failed read touched its output: after the refused calls
  // below, s and l must still be 77 and text still "keep".
  uint16_t s = 77;
  uint32_t l = 77;
  double d = 77;
  std::string text = "keep";
  EXPECT_EQ(e.ReadTag(EXIF_IFD0, 274, l), 0);  // SHORT through LONG
  EXPECT_EQ(l, 77u);
  EXPECT_EQ(e.ReadTag(EXIF_IFD0, 274, d), 0);
  EXPECT_EQ(e.ReadTag(EXIF_IFD0, 274, s, 1), 0);  // index == count
  EXPECT_EQ(e.ReadTag(EXIF_IFD0, 274, s, -1), 0);
  EXPECT_EQ(s, 77);
  EXPECT_EQ(e.ReadTag(EXIF_IFD0, 274, s, 0), 1);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(e.ReadTag(EXIF_IFD0, 9999, text), 0);
  // 0 and 7 lie on either side of the valid tables 1 to 6, and both are refused without an
  // out-of-range access being made.
  EXPECT_EQ(e.ReadTag(0, 274, text), 0);
  EXPECT_EQ(e.ReadTag(7, 274, text), 0);
  EXPECT_EQ(text, "keep");
  ASSERT_EQ(e.ReadTag(EXIF_EXIF, 36864, text), 1);  // no zero: all 4 bytes
  EXPECT_EQ(text, "0221");
  ASSERT_EQ(e.ReadTag(EXIF_EXIF, 37510, text), 1);  // up to the first zero
  EXPECT_EQ(text, "ASCII");
  void* p = nullptr;
  int size = 0;
  ASSERT_EQ(e.GetTagDataAdr(EXIF_EXIF, 37510, &p, &size), 1);
  // The data address gives all 9 bytes, including the 'x' behind the zeros where the text form
  // stops.
  EXPECT_EQ(size, 9);
  EXPECT_EQ(static_cast<char*>(p)[8], 'x');
  EXPECT_EQ(e.GetTagDataAdr(EXIF_GPS, 1, &p), 0);
  EXPECT_EQ(e.GetTagDataAdr(8, 1, &p), 0);
  // A block without an Exif pointer gets one.
  CExif none;
  BlockBuilder b(false);
  b.Ifd({{274, 3, 1, b.U16({1})}});
  none.Read(b.Bytes());
  ASSERT_EQ(none.HasExif(), 1);
  EXPECT_EQ(none.ReadTag(EXIF_IFD0, 34665, l), 1);
  // l held 77 until now, so the 0 comes from the added pointer.
  EXPECT_EQ(l, 0u);
}

TEST(ExifRead, MakerNotes) {
  struct Case {
    const char* name;
    const char* make;
    std::vector<uint8_t> note;
    bool parsed;
    bool partial = false;  // table 6 keeps what a failed read put in it
  };
  // A bare IFD: one SHORT entry (tag 7 = 42) and the next offset.
  const std::vector<uint8_t> bare = {1, 0, 7, 0, 3, 0, 1, 0, 0, 0, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The maker's name, a zero and two version bytes make an 8-byte header in front of the bare IFD.
  std::vector<uint8_t> olympus = {'O', 'L', 'Y', 'M', 'P', 0, 1, 0};
  olympus.insert(olympus.end(), bare.begin(), bare.end());
  std::vector<uint8_t> nikon = olympus;
  std::memcpy(nikon.data(), "Nikon", 5);
  std::vector<uint8_t> newNikon = nikon;
  // Only byte 6 changes, from 1 to 2, and that alone makes the reader leave the note unparsed.
  newNikon[6] = 2;
  std::vector<uint8_t> broken = bare;
  broken[0] = 200;  // 200 entries: past the block
  // Nine SHORTs need 18 bytes, more than the 4 of the value field, so the field is read as an
  // offset: 0x7FFFFFF0, far outside the block.
  std::vector<uint8_t> outside = {1, 0, 7, 0, 3, 0, 9, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0};
  // The bare note is the same in several rows, so there the Make text decides: "CASIO" is parsed,
  // "CASIO COMPUTER" is not. The OLYMP row goes by the note's header, as its Make is "ACME".
  const Case cases[] = {{"OLYMP", "ACME", olympus, true},     {"Nikon", "NIKON", nikon, true},
                        {"CASIO", "CASIO", bare, true},      {"Canon", "Canon", bare, true},
                        {"new Nikon", "NIKON", newNikon, false}, {"CASIO COMPUTER", "CASIO COMPUTER", bare, false},
                        {"unknown", "ACME", bare, false},    {"entries past the end", "Canon", broken, false, true},
                        {"values outside", "Canon", outside, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CExif e;
    e.Read(GoodBlock(false, nullptr, c.make, c.note));
    // A note that cannot be parsed does not make the block unreadable.
    ASSERT_EQ(e.HasExif(), 1);
    uint16_t v = 0;
    EXPECT_EQ(e.ReadTag(EXIF_MAKERNOTE, 7, v), c.parsed || c.partial ? 1 : 0);
    if (c.parsed) {
      EXPECT_EQ(v, 42);
    }
    std::vector<uint8_t> out;
    ASSERT_EQ(e.Write(out), 1);
    CExif back;
    back.Read(out);
    ASSERT_EQ(back.HasExif(), 1);
    EXPECT_EQ(DumpTables(back, EXIF_MAKERNOTE).count({EXIF_MAKERNOTE, 7}), c.parsed || c.partial ? 1u : 0u);
    void* p;
    int size;
    ASSERT_EQ(back.GetTagDataAdr(EXIF_EXIF, 37500, &p, &size), 1);
    EXPECT_EQ(size, int(c.note.size()));
    // An unparsed note has to survive Write byte for byte. For a parsed one only the size is
    // compared here, and its entry is looked up in the table read back.
    if (!c.parsed) {
      EXPECT_TRUE(std::equal(c.note.begin(), c.note.end(), static_cast<uint8_t*>(p)));
    }
  }
  // A note of length 0 disappears.
  BlockBuilder b(false);
  const uint32_t ifd0 = b.Ifd({{34665, 4, 1, b.U32({0})}});
  const uint32_t exif = b.Ifd({{37500, 7, 0, {}}, {36864, 7, 4, {'0', '2', '2', '0'}}});
  b.Patch32(BlockBuilder::ValueField(ifd0, 0), exif);
  CExif e;
  e.Read(b.Bytes());
  ASSERT_EQ(e.HasExif(), 1);
  std::string text;
  // Only the empty entry goes; its neighbour 36864 must still be readable.
  EXPECT_EQ(e.ReadTag(EXIF_EXIF, 37500, text), 0);
  EXPECT_EQ(e.ReadTag(EXIF_EXIF, 36864, text), 1);
}

// Random damage to real blocks: never a crash or a read outside the block.
TEST(ExifRead, MutatedBlocksAreSafe) {
  KALVERO_REQUIRE_CORPUS();
  // A fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 rng(20261218);
  int good = 0;
  for (const char* name : {"camera/exif-samples/Canon_DIGITAL_IXUS_400.jpg", "camera/exif-samples/nikon-e950.jpg",
                           "camera/exif-samples/olympus-c960.jpg", "exif-makers/exiftool/Casio.jpg",
                           "camera/exif-samples/45-gps_ifd.jpg", "exif-makers/exiftool/GPS.jpg"}) {
    const auto block = App1Of(testenv::ReadBytes(testenv::CorpusDir() + "/jpeg/" + name));
    ASSERT_GT(block.size(), 100u) << name;
    for (int round = 0; round < 300; ++round) {
      std::vector<uint8_t> b = block;
      const int edits = 1 + int(rng() % 8);
      for (int k = 0; k < edits; ++k) {
        // Positions start behind the identifier and end at size - 5, so the 4-byte memset of case
        // 2 stays inside: with 100 bytes, at is 95 at most and the last byte written is 98.
        const size_t at = 6 + rng() % (b.size() - 10);
        switch (rng() % 4) {
          case 0: b[at] = uint8_t(rng()); break;
          case 1: b[at] ^= uint8_t(1u << (rng() % 8)); break;
          case 2: std::memset(&b[at], 0xFF, 4); break;
          // Cuts up to 199 bytes but leaves at least 14. The next edit takes a remainder by size -
          // 10, which would be zero or wrap around for a shorter block.
          case 3: b.erase(b.end() - std::min<size_t>(b.size() - 14, rng() % 200), b.end()); break;
        }
      }
      CExif e;
      e.Read(b);
      std::string text;
      uint16_t s;
      double d;
      // The results are ignored; the calls only drive the text, SHORT and double accessors through
      // the tables, also when the block was refused.
      for (int t = EXIF_IFD0; t <= EXIF_MAKERNOTE; ++t) {
        e.ReadTag(t, 271, text);
        e.ReadTag(t, 274, s);
        e.ReadTag(t, 282, d);
      }
      std::vector<uint8_t> out;
      // Write may decline a damaged block, but what it does write must be readable again.
      if (e.HasExif() && e.Write(out)) {
        ++good;
        CExif back;
        back.Read(out);
        EXPECT_EQ(back.HasExif(), 1);
      }
    }
  }
  // Of the 1800 rounds more than 100 must get as far as a written block; otherwise the test would
  // exercise little but refusals.
  EXPECT_GT(good, 100);
}

// Damaged files from the corpus: nothing, or tags that exiftool reads alike.
TEST(ExifRead, BrokenFilesGiveNothingOrACorrectSubset) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const auto files = testenv::ListFiles(testenv::CorpusDir() + "/jpeg/broken", {".jpg", ".jpeg"});
  ASSERT_GT(files.size(), 20u);
  const auto oracle = Exiftool(files);
  ASSERT_EQ(oracle.size(), files.size());
  int withExif = 0;
  for (size_t f = 0; f < files.size(); ++f) {
    SCOPED_TRACE(files[f]);
    CExif e, fromFile;
    e.Read(App1Of(testenv::ReadBytes(files[f])));
    // Through the JPEG reader's segments: the same block, when it reads them.
    if (fromFile.Read(files[f].c_str()) && e.HasExif()) {
      EXPECT_EQ(fromFile.HasExif(), 1);
      EXPECT_EQ(DumpTables(fromFile), DumpTables(e));
    }
    if (!e.HasExif()) continue;
    ++withExif;
    std::map<std::pair<int, int>, QJsonValue> theirs;
    for (auto it = oracle[f].begin(); it != oracle[f].end(); ++it) {
      const int table = TableOfGroup(it.key().section(':', 0, 0));
      const QJsonObject o = it.value().toObject();
      if (table && o.value("id").isDouble()) theirs[{table, o.value("id").toInt()}] = o.value("val");
    }
    // Walks our tags rather than exiftool's, so a tag we lack is no failure here, and one that
    // exiftool does not list is passed over.
    for (const auto& [key, data] : DumpTables(e, EXIF_INTEROP)) {
      auto it = theirs.find(key);
      if (it == theirs.end() || Converted(key.first, key.second) || key.second == 273 || key.second == 513 ||
          it->second.toString().startsWith("(") || it->second.toString() == "undef")
        continue;
      EXPECT_TRUE(Matches(e, key.first, key.second, it->second)) << key.first << "/" << key.second;
    }
  }
  // Reported with the test result but not asserted, since a file that yields no EXIF is an
  // accepted outcome.
  RecordProperty("with_exif", withExif);
}
