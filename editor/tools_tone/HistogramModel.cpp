#include "editor/tools_tone/HistogramModel.h"

#include <algorithm>

#include "imagelib/ops/PixelRows.h"
#include "platform/ContextPainter.h"

void CHistogramModel::SetImage(const CDib* image, bool rescale) {
  if (!image) {
    m_Max = {1, 1, 1, 1};
    return;
  }
  rastel::PixelRows s;
  if (!rastel::GetRows(*image, 24, s)) return;
  for (Counts& c : m_Counts) c.fill(0);
  uint32_t* lum = m_Counts[Luminance].data();
  uint32_t* red = m_Counts[Red].data();
  uint32_t* green = m_Counts[Green].data();
  uint32_t* blue = m_Counts[Blue].data();
  // Luminance levels of every (r, g, b) split into three additive tables:
  // the products fit 32 bits (255 * 4949279 < 2^31), so the sum is exact.
  static const auto weights = [] {
    std::array<std::array<uint32_t, 256>, 3> w{};
    for (uint32_t v = 0; v < 256; ++v) {
      w[0][v] = 922747u * v;
      w[1][v] = 4949279u * v;
      w[2][v] = 2516582u * v;
    }
    return w;
  }();
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* p = s.Row(y);
    for (int x = 0; x < s.width; ++x, p += 3) {
      const uint8_t b = p[0], g = p[1], r = p[2];
      ++blue[b];
      ++green[g];
      ++red[r];
      ++lum[(weights[0][b] + weights[1][g] + weights[2][r]) >> 23];
    }
  }
  for (int c = 0; c < 4; ++c) {
    if (rescale) m_Max[size_t(c)] = *std::max_element(m_Counts[size_t(c)].begin(), m_Counts[size_t(c)].end());
    if (m_Max[size_t(c)] == 0) m_Max[size_t(c)] = 1;
  }
  m_bPeakShown = rescale;
}

int CHistogramModel::PeakLevel(Channel c) const {
  for (int i = 255; i >= 0; --i)
    if (m_Counts[c][size_t(i)] == m_Max[c]) return i;
  return -1;
}

std::vector<plat::Point> CHistogramModel::Polygon(Channel c, int w, int h) const {
  std::vector<plat::Point> pts;
  pts.reserve(258);
  const uint32_t m = m_Max[c];
  for (int i = 0; i < 256; ++i) {
    // Unsigned as the pane computes it; a count above the maximum goes
    // above the top edge and is cut there.
    const uint64_t q = uint64_t(uint32_t(h - 1)) * m_Counts[c][size_t(i)] / m;
    pts.push_back({(i * w) >> 8, int(int64_t(h) - int64_t(q) - 1)});
  }
  pts.push_back({w - 1, h - 1});
  pts.push_back({0, h - 1});
  return pts;
}

std::unique_ptr<CDib> CHistogramModel::Draw(Channel c, const CDib* grid) const {
  if (!grid || !grid->Adr()) return nullptr;
  auto out = std::make_unique<CDib>();
  if (!out->Copy(*grid)) return nullptr;
  if (m_Max[c] == 1) return out;
  const int w = out->Width(), h = out->Lines();
  std::vector<plat::Point> pts = Polygon(c, w, h);
  // Points far above the top are brought to a bounded height; the part
  // above the edge is cut off anyway.
  for (plat::Point& p : pts) p.y = std::max(p.y, -1);
  plat::PenBrush pb;
  pb.brush = kFill;
  pb.pen = kFill;
  if (!plat::DrawPolygon(out->m_hBitmap, pts.data(), int(pts.size()), pb)) return nullptr;
  if (m_bPeakShown) {
    const int p = PeakLevel(c);
    rastel::PixelRows r;
    if (p >= 0 && rastel::GetRows(*out, 24, r)) {
      const int x = (p * w) >> 8;
      for (int y = 0; y < h; y += 3) {
        uint8_t* q = r.Row(y) + 3 * x;
        q[0] = uint8_t(kPeak >> 16);
        q[1] = uint8_t(kPeak >> 8);
        q[2] = uint8_t(kPeak);
      }
    }
  }
  return out;
}
