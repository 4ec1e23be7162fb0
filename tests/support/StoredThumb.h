#pragma once
// A thumbnail of path in the cache, stored as the file list would have made it.
#include <gtest/gtest.h>

#include <string>

#include "editor/browse/ThumbCache.h"
#include "imagelib/core/Dib.h"

namespace testenv {

inline void StoreThumb(CThumbCache& cache, const std::string& path) {
  CDib thumb(8, 8, 24);
  ThumbRequest r;
  r.thumb = &thumb;
  r.path = path.c_str();
  ASSERT_EQ(cache.Append(r), 1);
  ASSERT_TRUE(cache.Has(path.c_str()));
}

}  // namespace testenv
