#include "editor/browse/ThumbCache.h"

#include <algorithm>

#include "imagelib/ops/Dib24Work.h"

std::unique_ptr<CDib> CThumbCache::GetThumb(const char* path, int* width, int* height) {
  if (!path || m_BoxWidth <= 0 || m_BoxHeight <= 0) return nullptr;
  int w = 0, h = 0;
  if (!CDib::GetSize(path, w, h) || w <= 0 || h <= 0) return nullptr;
  CDib24Work work;
  const double f = work.SymScale(w, h, m_BoxWidth, m_BoxHeight, nullptr);
  const int tw = std::max(1, int(w * f + 0.5));
  const int th = std::max(1, int(h * f + 0.5));
  std::unique_ptr<CDib> thumb = work.LoadSize(path, tw, th, 0);
  if (!thumb) return nullptr;
  if (width) *width = w;
  if (height) *height = h;
  return thumb;
}
