// The thumbnail cache's files: index, journal and records read by a fresh
// cache, the one picture's thumbnail asked for, then a removal, compaction
// and an index write over whatever was accepted.
#include "editor/browse/ThumbCache.h"
#include "fuzz/FuzzThumbs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::MakeThumbPicture();
  if (!ready || !fuzz::UnpackThumbFiles(data, size)) return 0;
  const std::string base = fuzz::ThumbBase();
  const std::string picture = fuzz::ThumbPicture();
  CThumbCache cache(CThumbCache::Config::Kalvero(75, 0, nullptr));
  if (!cache.Open(base.c_str())) return 0;
  int width = 0, height = 0;
  cache.GetThumb(picture.c_str(), width, height);
  cache.Count();
  if (size % 3 == 0) cache.Remove(picture.c_str());
  cache.Compact();
  cache.WriteIndex(base.c_str());
  return 0;
}
