// A second program on the same thumbnail cache, as Kvshow uses it.
//   ThumbPeer <base> append <dir> <first> <count>
//     stores a small thumbnail for <dir>/f<first>..f<first+count-1> and
//     prints "ready <entries>";
//   ThumbPeer <base> make <file>...
//     makes the thumbnail of each file the cache does not hold yet, printing
//     "stored <file>" after each, then "made <entries>".
// Then, per line on its standard input "hits <dir> <first> <count>", it
// prints "hits <n>": how many of those files the cache gives a picture for.
// When its input ends it writes its index.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbThread.h"

namespace {

std::string Name(const std::string& dir, int i) { return dir + "/f" + std::to_string(i); }

bool AppendSmall(CThumbCache& cache, const std::string& dir, int first, int count) {
  CDib thumb(16, 12, 24);
  thumb.Clear(0x00336699);
  for (int i = first; i < first + count; ++i) {
    const std::string path = Name(dir, i);
    ThumbRequest r;
    r.thumb = &thumb;
    r.path = path.c_str();
    r.width = 1600;
    r.height = 1200;
    if (cache.Append(r) != 1) return false;
  }
  return true;
}

bool Make(CThumbCache& cache, const std::string& file) {
  if (cache.Has(file.c_str())) return true;
  int w = 0, h = 0;
  auto thumb = CThumbThread::Build(file, cache, w, h);
  if (!thumb) return false;
  ThumbRequest r;
  r.thumb = thumb.get();
  r.path = file.c_str();
  r.width = w;
  r.height = h;
  if (cache.Append(r) != 1) return false;
  std::printf("stored %s\n", file.c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string base = argv[1], mode = argv[2];
  CThumbCache cache(CThumbCache::Config::Kvshow(nullptr));
  if (!cache.Open(base.c_str())) return 3;
  if (mode == "append" && argc == 6) {
    if (!AppendSmall(cache, argv[3], std::atoi(argv[4]), std::atoi(argv[5]))) return 4;
    std::printf("ready %zu\n", cache.Count());
  } else if (mode == "make") {
    for (int i = 3; i < argc; ++i)
      if (!Make(cache, argv[i])) return 4;
    std::printf("made %zu\n", cache.Count());
  } else {
    return 2;
  }
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string word, dir;
    int first = 0, count = 0, hits = 0;
    in >> word >> dir >> first >> count;
    for (int i = first; i < first + count; ++i) {
      int w = 0, h = 0;
      auto t = cache.GetThumb(Name(dir, i).c_str(), w, h);
      hits += t && t->m_hBitmap;
    }
    std::printf("hits %d\n", hits);
    std::fflush(stdout);
  }
  CThumbThread::Stop();
  return cache.WriteIndex(base.c_str()) ? 0 : 5;
}
