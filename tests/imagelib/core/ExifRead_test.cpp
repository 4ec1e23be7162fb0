// Reading EXIF blocks: real camera files against exiftool, both byte orders,
// the reader's rules on synthetic blocks, and damaged input.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <cmath>
#include <random>
#include <sstream>
#include <set>

#include "tests/imagelib/core/ExifTestSupport.h"

using namespace exiftest;

namespace {

std::vector<std::string> CameraFiles() {
  std::vector<std::string> files;
  for (const char* dir : {"camera", "exif-makers", "orientation"}) {
    auto f = testenv::ListFiles(testenv::CorpusDir() + "/jpeg/" + dir, {".jpg", ".jpeg"});
    files.insert(files.end(), f.begin(), f.end());
  }
  return files;
}

int TableOfGroup(const QString& g) {
  static const std::map<QString, int> groups = {{"IFD0", EXIF_IFD0},   {"IFD1", EXIF_IFD1},
                                                {"ExifIFD", EXIF_EXIF}, {"GPS", EXIF_GPS},
                                                {"InteropIFD", EXIF_INTEROP}};
  auto it = groups.find(g);
  return it == groups.end() ? 0 : it->second;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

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

bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size() || a.empty()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const double tol = 1e-9 * std::max(std::fabs(a[i]), std::fabs(b[i]));
    if (!(std::fabs(a[i] - b[i]) <= tol)) return false;
  }
  return true;
}

// Our value of a tag in every form exiftool may print it: as text, as the
// numbers of its type, as its bytes.
bool Matches(CExif& e, int table, int tag, const QJsonValue& val) {
  std::string want;
  std::vector<double> wantNum;
  if (val.isDouble()) {
    wantNum = {val.toDouble()};
  } else {
    want = val.toString().toStdString();
    ParseNumbers(want, wantNum);
  }
  std::string text;
  if (!e.ReadTag(table, tag, text)) return false;
  if (!val.isDouble() && Trim(text) == Trim(want)) return true;
  std::vector<double> have;
  uint16_t s;
  uint32_t l;
  double d;
  for (int i = 0; e.ReadTag(table, tag, s, i); ++i) have.push_back(s);
  for (int i = 0; e.ReadTag(table, tag, l, i); ++i) have.push_back(l);
  for (int i = 0; e.ReadTag(table, tag, d, i); ++i) have.push_back(d);
  if (SameNumbers(have, wantNum)) return true;
  std::vector<double> fromText;
  if (ParseNumbers(text, fromText) && SameNumbers(fromText, wantNum)) return true;
  void* p;
  int size;
  e.GetTagDataAdr(table, tag, &p, &size);
  // SBYTE, SSHORT, SLONG have no accessor: their elements from the data.
  auto* b = static_cast<uint8_t*>(p);
  std::vector<double> bytes(b, b + size), sbytes(reinterpret_cast<int8_t*>(b), reinterpret_cast<int8_t*>(b) + size);
  std::vector<double> s16, s32;
  for (int i = 0; i + 2 <= size; i += 2) { int16_t v; std::memcpy(&v, b + i, 2); s16.push_back(v); }
  for (int i = 0; i + 4 <= size; i += 4) { int32_t v; std::memcpy(&v, b + i, 4); s32.push_back(v); }
  return SameNumbers(bytes, wantNum) || SameNumbers(sbytes, wantNum) || SameNumbers(s16, wantNum) ||
         SameNumbers(s32, wantNum);
}

// exiftool converts these values (APEX, degrees, character sets, structures).
bool Converted(int table, int tag) {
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
  if (!testenv::HaveTool("exiftool")) GTEST_SKIP() << "no exiftool";
  const auto files = CameraFiles();
  ASSERT_GT(files.size(), 50u);
  const auto oracle = Exiftool(files);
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
      if (!table || !o.value("id").isDouble()) continue;
      exiftoolHasIfd0 |= table == EXIF_IFD0;
      const int tag = o.value("id").toInt();
      const QJsonValue val = o.value("val");
      const QString text = val.toString();
      if (Converted(table, tag) || text.startsWith("(Binary data") || text == "undef" || text == "inf")
        continue;
      // Offsets: exiftool counts them from the start of the file.
      if (tag == 273 || tag == 513 || tag == 514) continue;
      void* p;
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
      EXPECT_EQ(e.Thumbnail().size(), size_t(len.toInt()));
    }
  }
  EXPECT_GT(compared, 2000);
}

TEST(ExifOracle, ThumbnailBytesMatchExiftool) {
  KALVERO_REQUIRE_CORPUS();
  if (!testenv::HaveTool("exiftool")) GTEST_SKIP() << "no exiftool";
  int checked = 0;
  for (const auto& path : CameraFiles()) {
    CExif e;
    e.Read(App1Of(testenv::ReadBytes(path)));
    if (e.Thumbnail().empty() || checked >= 8) continue;
    std::vector<uint8_t> thumb;
    testenv::RunTool({"exiftool", "-b", "-ThumbnailImage", path}, &thumb);
    EXPECT_EQ(e.Thumbnail(), thumb) << path;
    ++checked;
  }
  EXPECT_GT(checked, 4);
}

namespace {

// One maker-note entry as exiftool -v3 dumps it: byte count, element size
// and the first bytes in the file's order (the dump may be cut short).
struct DumpedTag {
  int bytes = 0, esz = 1;
  std::vector<uint8_t> head;
};

// Parses the entries of the "MakerNotes" directory of each file of a
// verbose exiftool run; one map of tag -> entry per "========" file.
std::map<std::string, std::map<int, DumpedTag>> ExiftoolMakerNotes(const std::vector<std::string>& files) {
  std::vector<std::string> argv = {"exiftool", "-v3"};
  argv.insert(argv.end(), files.begin(), files.end());
  std::vector<uint8_t> out;
  testenv::RunTool(argv, &out);
  std::map<std::string, std::map<int, DumpedTag>> result;
  std::string file, entryPrefix;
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
      entryPrefix = line.substr(0, dir) + "|     ";
      continue;
    }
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
      if (std::sscanf(line.c_str() + entryPrefix.size(), "- Tag 0x%x (%d bytes, %31[a-z0-9]", &tag, &bytes, fmt) != 3)
        continue;
      // Our accessors find the first of several entries of one number.
      auto [slot, fresh] = result[file].emplace(tag, DumpedTag{});
      current = fresh ? &slot->second : nullptr;
      if (!current) continue;
      current->bytes = bytes;
      const std::string f = fmt;
      current->esz = f.find("16") != std::string::npos ? 2 : f.find("32") != std::string::npos || f.find("64") != std::string::npos ? 4 : 1;
      continue;
    }
    if (current && line.rfind(entryPrefix + "    ", 0) == 0) {
      const std::string rest = line.substr(entryPrefix.size() + 4);
      const size_t colon = rest.find(": ");
      if (colon == std::string::npos || rest.find("snip") != std::string::npos) continue;
      std::istringstream hex(rest.substr(colon + 2, 48));
      std::string byte;
      while (hex >> byte && byte.size() == 2) current->head.push_back(uint8_t(std::stoi(byte, nullptr, 16)));
      continue;
    }
    current = nullptr;
  }
  return result;
}

}  // namespace

// Every tag of a parsed maker note holds exactly the bytes exiftool reads
// for that tag (ours turned back into the block's byte order).
TEST(ExifOracle, MakerNotesOfParsedMakersMatchExiftool) {
  KALVERO_REQUIRE_CORPUS();
  if (!testenv::HaveTool("exiftool")) GTEST_SKIP() << "no exiftool";
  std::vector<std::string> parsed;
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
    const bool mm = block[6] == 'M';
    CExif e;
    e.Read(block);
    std::string make;
    e.ReadTag(EXIF_IFD0, 271, make);
    makes.insert(make.substr(0, 5));
    auto it = oracle.find(path);
    ASSERT_NE(it, oracle.end());
    if (it->second.count(-1)) continue;
    const Dump dump = DumpTables(e);
    for (const auto& [tag, want] : it->second) {
      auto have = dump.find({EXIF_MAKERNOTE, tag});
      ASSERT_NE(have, dump.end()) << "tag " << tag;
      std::vector<uint8_t> bytes = have->second;
      if (mm)
        for (size_t k = 0; k + want.esz <= bytes.size(); k += want.esz) std::reverse(&bytes[k], &bytes[k] + want.esz);
      EXPECT_EQ(int(bytes.size()), want.bytes) << "tag " << tag;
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
  if (!testenv::HaveTool("exiftool")) GTEST_SKIP() << "no exiftool";
  const std::string dir = testenv::TempDir() + "/mm";
  QDir().mkpath(QString::fromStdString(dir));
  int n = 0;
  for (const char* name : {"camera/exif-samples/Canon_40D.jpg", "camera/exif-samples/Nikon_D70.jpg",
                           "exif-makers/exiftool/GPS.jpg"}) {
    SCOPED_TRACE(name);
    const std::string src = testenv::CorpusDir() + "/jpeg/" + name;
    CExif e[2];
    for (int order = 0; order < 2; ++order) {
      // ExifByteOrder applies to a new EXIF: rebuild it from the source's tags.
      const std::string dst = dir + "/" + std::to_string(n++) + ".jpg";
      ASSERT_EQ(testenv::RunTool({"exiftool", "-q", "-q", "-all=", "-tagsfromfile", "@", "-all:all", "-unsafe",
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
    a.erase({EXIF_EXIF, 37500});
    b.erase({EXIF_EXIF, 37500});
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [key, data] : a) {
      auto it = b.find(key);
      EXPECT_TRUE(it != b.end() && it->second == data) << "table " << key.first << " tag " << key.second;
    }
    EXPECT_GT(a.size(), 10u);
    EXPECT_EQ(e[0].Thumbnail(), e[1].Thumbnail());
  }
}
