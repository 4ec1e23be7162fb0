// A second program on the same thumbnail cache, as Kvshow uses it: stores
// thumbnails of <dir>/f<first>..f<first+count-1>, prints "ready" and keeps
// the cache open until its standard input ends; then writes its index.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/browse/ThumbCache.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string base = argv[1], dir = argv[2];
  const int first = std::atoi(argv[3]), count = std::atoi(argv[4]);
  CThumbCache cache(CThumbCache::Config::Kvshow(nullptr));
  if (!cache.Open(base.c_str())) return 3;
  CDib thumb(16, 12, 24);
  thumb.Clear(0x00336699);
  for (int i = first; i < first + count; ++i) {
    const std::string path = dir + "/f" + std::to_string(i);
    ThumbRequest r;
    r.thumb = &thumb;
    r.path = path.c_str();
    r.width = 1600;
    r.height = 1200;
    if (cache.Append(r) != 1) return 4;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return cache.WriteIndex(base.c_str()) ? 0 : 5;
}
