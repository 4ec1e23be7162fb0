#include "editor/automation/HotPixelRef.h"

#include <algorithm>

#include "imagelib/ops/Paint24.h"

CHotPixelRef& CHotPixelRef::Instance() {
  static CHotPixelRef ref;
  return ref;
}

bool CHotPixelRef::Define(CDib& image, const ThresholdChooser& chooser) {
  bool ok = false;
  if (image.Bits() == 24 && m_Reference.Copy(image)) {
    CPaint24 surface;
    if (surface.Init(m_Reference)) {
      const std::unique_ptr<uint32_t[]> histogram = surface.V_Histogramm(nullptr);
      int threshold = 0;
      if (histogram && chooser && chooser(histogram.get(), threshold)) {
        m_nThreshold = threshold;
        ok = true;
      }
    }
  }
  if (!ok) m_Reference.Exit();
  return ok;
}

bool CHotPixelRef::CanApply(const CDib& image) const {
  return HasReference() && image.Bits() == 24 && m_Reference.Width() == image.Width() &&
         m_Reference.Lines() == image.Lines();
}

bool CHotPixelRef::Apply(CDib& image, int* changed) const {
  if (changed) *changed = 0;
  if (!CanApply(image)) return false;
  CPaint24 ref, dst;
  if (!ref.Init(const_cast<CDib&>(m_Reference)) || !dst.Init(image)) return false;
  dst.InitMatrix(IMat3{{1, 1, 1, 1, 0, 1, 1, 1, 1}});
  const int t = std::clamp(m_nThreshold, 0, 255);
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x) {
      const unsigned char* r = ref.Adr(x, y);
      if (r[0] <= t && r[1] <= t && r[2] <= t) continue;
      IRGB mean;
      dst.GetMatrixClipPixel(x, y, mean);
      const plat::ColorRef value = plat::Rgb(uint8_t(std::clamp(mean.red, 0, 255)), uint8_t(std::clamp(mean.green, 0, 255)),
                                       uint8_t(std::clamp(mean.blue, 0, 255)));
      if (changed && dst.GetPixel(x, y) != value) ++*changed;
      dst.SetPixel(x, y, value);
    }
  return true;
}

int HotPixelThreshold(const uint32_t* h) {
  uint64_t best = 0, second = 0;
  int bestPos = 0, secondPos = 0;
  uint64_t P = uint64_t(h[2]) + h[3], C = uint64_t(h[4]) + h[5];
  int pos = 4;
  for (int k = 6; k <= 254; k += 2) {
    const uint64_t N = uint64_t(h[k]) + h[k + 1];
    pos += 2;
    bool move = true;
    if (C >= P && C >= N) {
      if (C > best) {
        second = best, secondPos = bestPos;
        best = C, bestPos = pos;
      } else if (C > second) {
        second = C, secondPos = pos;
      } else {
        move = false;
      }
    }
    if (move) P = C, C = N;
  }
  return (std::min(bestPos, secondPos) + std::max(bestPos, secondPos)) / 2;
}
