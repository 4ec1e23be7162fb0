#include "editor/view/RedEye.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/browse/ImageCompose.h"
#include "imagelib/ops/Dib8Work.h"
#include "imagelib/ops/Paint24.h"
#include "platform/ContextPainter.h"
#include "platform/DrawContext.h"

plat::Rect RedEyeSquare(plat::Point p1, plat::Point p2) {
  const int cx = (p1.x + p2.x) / 2, cy = (p1.y + p2.y) / 2;
  const int r = int(std::trunc((std::hypot(double(p2.x - p1.x), double(p2.y - p1.y)) + 1) * 0.5));
  return {cx - r, cy - r, cx + r, cy + r};
}

int RemoveRedEye(CImageDocument& doc, plat::Rect rect, plat::Point chord1, plat::Point chord2) {
  if (!doc.HasImage()) return 0;
  const plat::Rect whole{0, 0, doc.m_Image.Width(), doc.m_Image.Lines()};
  const plat::Rect grown{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
  plat::Rect r;
  if (!plat::IntersectRects(r, grown, whole)) return 0;
  const int w = r.right - r.left, h = r.bottom - r.top;
  CDib mask;
  if (!mask.CreateGray(w, h) || !mask.Clear(0)) return 0;
  {
    std::unique_ptr<plat::DrawContext> dc = plat::DrawContext::CreateMemory(nullptr);
    if (!dc) return 0;
    plat::HSection old = dc->Select(mask);
    if (!old) return 0;
    const plat::PenBrush white{0xFFFFFF, true, 0xFFFFFF, 1, true};
    const bool chord = !(chord1 == plat::Point{0, 0} && chord2 == plat::Point{0, 0});
    const int x1 = chord ? chord1.x - r.left + 1 : 0, y1 = chord ? chord1.y - r.top + 1 : 0;
    const int x2 = chord ? chord2.x - r.left + 1 : 0, y2 = chord ? chord2.y - r.top + 1 : 0;
    const int drawn = DrawChord(dc.get(), white, 1, 1, w - 2, h - 2, x1, y1, x2, y2);
    dc->Select(old);
    if (!drawn) return 0;
  }
  CDib8Work ops;
  IMat3 box{{1, 1, 1, 1, 1, 1, 1, 1, 1}};
  std::unique_ptr<CDib> soft = ops.Filter(mask, box, nullptr);
  if (!soft) return 0;
  CPaint24 paint;
  if (!paint.Init(doc.m_Image)) return 0;
  doc.SaveUndo(392);
  // The grey mask's rows: row 0 at the top whatever its storage order.
  const bool bottomUp = soft->Height() > 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* g = soft->Adr() + size_t(bottomUp ? h - 1 - y : y) * size_t(soft->BPL());
    for (int x = 0; x < w; ++x) {
      const int m8 = g[x];
      if (m8 <= 0) continue;
      uint8_t* p = paint.Adr(r.left + x, r.top + y);
      const int m = std::min({p[0], p[1], p[2]});
      for (int c = 0; c < 3; ++c) p[c] = uint8_t((m8 * m + p[c] * (255 - m8)) / 255);
    }
  }
  return 1;
}
