#pragma once
// Helpers of the EXIF tests: the APP1 payload of a JPEG file, a small builder
// of synthetic blocks, exiftool's JSON and a dump of a CExif.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "imagelib/core/Exif.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestPictures.h"

namespace exiftest {

// Where the last "Exif" APP1 payload of a JPEG lies (start, length), by a walk
// over the segments before the scan. {0, 0} when there is none.
inline std::pair<size_t, size_t> FindApp1(const std::vector<uint8_t>& f) {
  std::pair<size_t, size_t> found{0, 0};
  for (const testenv::JpegSegment& s : testenv::JpegSegments(f))
    if (s.marker == 0xE1 && s.length >= 6 && std::memcmp(&f[s.payload], "Exif", 5) == 0) found = {s.payload, s.length};
  return found;
}

inline std::vector<uint8_t> App1Of(const std::vector<uint8_t>& file) {
  auto [at, len] = FindApp1(file);
  return std::vector<uint8_t>(file.begin() + at, file.begin() + at + len);
}

// Synthetic blocks: IFDs of entries laid out in the order given, with the
// long values right behind each IFD. Offsets are patched by the caller.
struct Entry {
  uint16_t tag, type;
  uint32_t count;
  std::vector<uint8_t> data;  // in the block's byte order; <= 4 bytes inline
};

class BlockBuilder {
 public:
  explicit BlockBuilder(bool motorola) : mm_(motorola) {
    bytes_ = {'E', 'x', 'i', 'f', 0, 0};
    bytes_.push_back(mm_ ? 'M' : 'I');
    bytes_.push_back(mm_ ? 'M' : 'I');
    Put16(42);
    Put32(8);
  }
  std::vector<uint8_t> U16(std::initializer_list<unsigned> v) const {
    std::vector<uint8_t> o;
    for (unsigned x : v) Append(o, x, 2);
    return o;
  }
  std::vector<uint8_t> U32(std::initializer_list<uint32_t> v) const {
    std::vector<uint8_t> o;
    for (uint32_t x : v) Append(o, x, 4);
    return o;
  }
  // Writes an IFD at the end of the block; returns its offset from the TIFF
  // header. Entry data that begin "@" + 4 bytes are taken as given.
  uint32_t Ifd(const std::vector<Entry>& entries, uint32_t next = 0) {
    const uint32_t at = uint32_t(bytes_.size() - 6);
    Put16(uint16_t(entries.size()));
    size_t data = bytes_.size() + 12 * entries.size() + 4;
    std::vector<uint8_t> values;
    for (const Entry& e : entries) {
      Put16(e.tag);
      Put16(e.type);
      Put32(e.count);
      if (e.data.size() <= 4) {
        std::vector<uint8_t> v = e.data;
        v.resize(4, 0);
        bytes_.insert(bytes_.end(), v.begin(), v.end());
      } else {
        Put32(uint32_t(data + values.size() - 6));
        values.insert(values.end(), e.data.begin(), e.data.end());
        if (values.size() & 1) values.push_back(0);
      }
    }
    Put32(next);
    bytes_.insert(bytes_.end(), values.begin(), values.end());
    return at;
  }
  // Overwrites a 32-bit number at a byte position of the block.
  void Patch32(size_t pos, uint32_t v) {
    std::vector<uint8_t> b;
    Append(b, v, 4);
    std::memcpy(&bytes_[pos], b.data(), 4);
  }
  // Byte position of entry i's value field of the IFD at offset ifd.
  static size_t ValueField(uint32_t ifd, int i) { return 6 + ifd + 2 + 12 * size_t(i) + 8; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  void Append(std::vector<uint8_t>& o, uint32_t v, int n) const {
    for (int k = 0; k < n; ++k) o.push_back(uint8_t(v >> (8 * (mm_ ? n - 1 - k : k))));
  }
  void Put16(uint32_t v) { Append(bytes_, v, 2); }
  void Put32(uint32_t v) { Append(bytes_, v, 4); }
  bool mm_;
  std::vector<uint8_t> bytes_;
};

}  // namespace exiftest

// Inside views of a CExif: the tag numbers of a table in table order, the
// thumbnail bytes, and two of its rules.
struct ExifTestAccess {
  // The thumbnail's JPEG bytes as kept (empty = none).
  static const std::vector<uint8_t>& Thumb(const CExif& e) { return e.m_Thumb; }
  static int DecodeScale(int w, int h) { return CExif::DecodeScale(w, h); }
  static std::string SideFileName(const char* path) { return CExif::SideFileName(path); }
  static std::vector<int> Tags(const CExif& e, int table) {
    std::vector<int> tags;
    for (const auto& r : e.m_Tables[table - 1]) tags.push_back(r->tag);
    return tags;
  }
};

namespace exiftest {

// Every tag of every table as (table, tag) -> data bytes of its first record.
using Dump = std::map<std::pair<int, int>, std::vector<uint8_t>>;
inline Dump DumpTables(CExif& e, int lastTable = EXIF_MAKERNOTE) {
  Dump d;
  for (int t = EXIF_IFD0; t <= lastTable; ++t)
    for (int tag : ExifTestAccess::Tags(e, t)) {
      void* p = nullptr;
      int size = 0;
      if (!d.count({t, tag}) && e.GetTagDataAdr(t, tag, &p, &size)) {
        auto* b = static_cast<uint8_t*>(p);
        d[{t, tag}] = std::vector<uint8_t>(b, b + size);
      }
    }
  return d;
}

// exiftool -j -G1 -n -D over several files in one run, one object per file.
inline std::vector<QJsonObject> Exiftool(const std::vector<std::string>& files,
                                         const std::vector<std::string>& extra = {}) {
  std::vector<std::string> argv = {testenv::tools::kExiftool, "-j", "-G1", "-n", "-D"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.insert(argv.end(), files.begin(), files.end());
  std::vector<uint8_t> out;
  testenv::RunTool(argv, &out);
  QJsonArray arr = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(out.data()),
                                                      int(out.size()))).array();
  std::vector<QJsonObject> r;
  for (const auto& v : arr) r.push_back(v.toObject());
  return r;
}

}  // namespace exiftest
