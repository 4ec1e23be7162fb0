/*
 * Pairs the cache under test with checks that share no code with it. Fresh and MakeImage prepare a
 * folder and its pictures, and StoreAll runs them through the real build and append calls. Put32,
 * PutRecord and PutIndex lay out the ".thd" and ".thi" bytes by hand, so a test can also describe
 * files the cache would not write itself. ReadThumbFiles runs the Python reader on the files of a
 * base name and turns its printed lines into a ThumbFiles, whose ok flag has to be checked before
 * the other fields mean anything.
 */
#pragma once
// Shared pieces of the thumbnail tests: fixture images made by ImageMagick,
// hand-built cache files, and an independent reader of the cache files in
// Python.
#include <sys/stat.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbThread.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace thumbtest {

using RecordingSettings = testenv::RecordingStore;

// Removes what an earlier run left under the same name, so counts start at zero. A second call
// with that name empties the folder again. Just one level is created, so the parent has to exist.
inline std::string Fresh(const std::string& name) {
  const std::string dir = testenv::TempDir() + "/" + name;
  testenv::RunTool({"rm", "-rf", dir});
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

inline bool HaveOracles() {
  return testenv::HaveTool("python3") && testenv::HaveTool("convert-im6.q16") && testenv::HaveTool("identify-im6.q16");
}

// A gradient picture without EXIF data.
inline bool MakeImage(const std::string& path, int w, int h) {
  // The size has to come before the gradient, because ImageMagick applies it to the picture
  // generated after it. The extension of the path selects the file format.
  return testenv::RunTool({"convert-im6.q16", "-size", std::to_string(w) + "x" + std::to_string(h),
                           "gradient:red-blue", "-quality", "85", path}) == 0;
}

// Gives text such as "160x120", or "" when identify fails, so a comparison with an expected size
// fails too.
inline std::string Identify(const std::string& path) {
  std::vector<uint8_t> out;
  if (testenv::RunTool({"identify-im6.q16", "-format", "%wx%h", path}, &out) != 0) return "";
  return std::string(out.begin(), out.end());
}

// Builds and stores each file's thumbnail on this thread; the number stored.
inline int StoreAll(CThumbCache& cache, const std::vector<std::string>& files) {
  int stored = 0;
  for (const auto& f : files) {
    int w = 0, h = 0;
    auto t = CThumbThread::Build(f, cache, w, h);
    if (!t) continue;
    // The request borrows the picture and the path by pointer; both outlive the Append call below.
    ThumbRequest r;
    r.thumb = t.get();
    r.path = f.c_str();
    r.width = w;
    r.height = h;
    stored += cache.Append(r);
  }
  return stored;
}

// Lowest byte first: 160 becomes A0 00 00 00.
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A record is a 12-byte header and the JPEG, so 100 bytes of JPEG take 112. The offset its index
// entry needs is the size of thd before this call.
inline void PutRecord(std::vector<uint8_t>& thd, uint32_t w, uint32_t h, const std::vector<uint8_t>& jpeg) {
  Put32(thd, w);
  Put32(thd, h);
  Put32(thd, uint32_t(jpeg.size()));
  thd.insert(thd.end(), jpeg.begin(), jpeg.end());
}

// An index of the entries, then (when badLength) one entry with that length
// field; extra is added to the count.
inline void PutIndex(std::vector<uint8_t>& thi, const std::vector<std::pair<std::string, uint32_t>>& entries,
                     uint32_t badLength, uint32_t extra) {
  // The bad entry is not counted by itself; extra has to include it if a reader is meant to reach
  // it.
  Put32(thi, uint32_t(entries.size()) + extra);
  Put32(thi, 160);
  Put32(thi, 120);
  for (const auto& [key, offset] : entries) {
    // The length spans its own four bytes, the key and the closing zero, and the offset follows
    // it. For "a.jpg" it is 10, and the next entry starts 14 bytes after this one.
    Put32(thi, uint32_t(key.size() + 5));
    thi.insert(thi.end(), key.begin(), key.end());
    thi.push_back(0);
    Put32(thi, offset);
  }
  if (badLength) {
    Put32(thi, badLength);
    for (uint32_t i = 0; i < 8; ++i) thi.push_back('x');
  }
}

// The length, offset and key come from the index; width, height and n, the JPEG's byte count, come
// from the record at that offset. The jpeg field is the path of the extracted file, not its bytes,
// and is empty without an output folder.
struct ThumbEntry {
  uint32_t length = 0, offset = 0, width = 0, height = 0, n = 0;
  std::string key, jpeg;
};
struct ThumbFiles {
  // True only if the script succeeded and the records fill ".thd" exactly to its end.
  bool ok = false;
  uint32_t count = 0, boxW = 0, boxH = 0;
  uint32_t records = 0;  // records found walking ".thd" from its start
  std::vector<ThumbEntry> entries;
};

// The reader follows the documented layout with Python's struct module; the
// JPEG of every entry goes to outDir (when given) as <i>.jpg.
inline const char* ReaderScript() {
  // An absent ".thd" reads as empty. A record cut short stops the walk and clears the second
  // number of the R line, while an index that runs past its end raises an error and so fails the
  // whole read.
  return R"PY(
import os, struct, sys
base, out = sys.argv[1], sys.argv[2]
thi = open(base + '.thi', 'rb').read()
thd = open(base + '.thd', 'rb').read() if os.path.exists(base + '.thd') else b''
count, bw, bh = struct.unpack_from('<III', thi, 0)
print('H', count, bw, bh)
at, records = 0, 0
while at + 12 <= len(thd):
    w, h, n = struct.unpack_from('<III', thd, at)
    if at + 12 + n > len(thd):
        break
    at += 12 + n
    records += 1
print('R', records, 1 if at == len(thd) else 0)
at = 12
for i in range(count):
    (length,) = struct.unpack_from('<I', thi, at)
    key = thi[at + 4:at + length - 1].decode('utf-8')
    assert thi[at + length - 1] == 0
    (offset,) = struct.unpack_from('<I', thi, at + length)
    at += length + 4
    w, h, n = struct.unpack_from('<III', thd, offset)
    name = ''
    if out:
        os.makedirs(out, exist_ok=True)
        name = os.path.join(out, '%d.jpg' % i)
        open(name, 'wb').write(thd[offset + 12:offset + 12 + n])
    print('E', length, offset, w, h, n, name, key, sep='\t')
)PY";
}

inline ThumbFiles ReadThumbFiles(const std::string& base, const std::string& outDir) {
  ThumbFiles tf;
  std::vector<uint8_t> out;
  if (testenv::RunTool({"python3", "-c", ReaderScript(), base, outDir}, &out) != 0) return tf;
  std::istringstream lines(std::string(out.begin(), out.end()));
  std::string line;
  bool whole = false;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "H") {
      in >> tf.count >> tf.boxW >> tf.boxH;
    } else if (tag == "R") {
      int end = 0;
      in >> tf.records >> end;
      whole = end == 1;
    } else if (tag == "E") {
      // Entry lines are split at tabs, so a path with spaces stays in one piece and an empty file
      // name still holds its place.
      std::vector<std::string> f;
      std::string cell;
      std::istringstream cells(line);
      while (std::getline(cells, cell, '\t')) f.push_back(cell);
      // The tag and seven values; another number, as from a tab inside a key, leaves ok false.
      if (f.size() != 8) return tf;
      ThumbEntry e;
      e.length = uint32_t(std::stoul(f[1]));
      e.offset = uint32_t(std::stoul(f[2]));
      e.width = uint32_t(std::stoul(f[3]));
      e.height = uint32_t(std::stoul(f[4]));
      e.n = uint32_t(std::stoul(f[5]));
      e.jpeg = f[6];
      e.key = f[7];
      tf.entries.push_back(e);
    }
  }
  tf.ok = whole;
  return tf;
}

}  // namespace thumbtest
