#include "platform/ContextPainter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/Region.h"
#include "platform/RegionImpl.h"
#include "platform/SectionStore.h"

namespace plat {

namespace {

// Writes colours into a section's pixels, picture coordinates, clipped.
class PixelWriter {
 public:
  bool Open(HSection h) {
    if (!QuerySection(h, &d_)) return false;
    bits_ = d_.bm.bits;
    w_ = d_.bm.width;
    rows_ = d_.bm.height;
    bpp_ = d_.bm.bitsPixel;
    stride_ = d_.bm.widthBytes;
    topDown_ = d_.bmih.height < 0;
    if (!bits_ || (bpp_ != 1 && bpp_ != 4 && bpp_ != 8 && bpp_ != 24 && bpp_ != 32)) return false;
    if (bpp_ <= 8) {
      RgbQuad tab[256];
      int n = GetSectionColors(h, 0, 1 << bpp_, tab);
      pal_.assign(tab, tab + n);
      if (pal_.empty()) return false;
    }
    return true;
  }
  int Width() const { return w_; }
  int Height() const { return rows_; }

  // The value written for a colour: the colour itself, or a table index.
  uint32_t Value(ColorRef c) const {
    if (bpp_ > 8) return c;
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < pal_.size(); ++i) {
      long dr = long(pal_[i].red) - RedOf(c), dg = long(pal_[i].green) - GreenOf(c),
           db = long(pal_[i].blue) - BlueOf(c);
      long dist = dr * dr + dg * dg + db * db;
      if (bestD < 0 || dist < bestD) {
        bestD = dist;
        best = int(i);
      }
    }
    return uint32_t(best);
  }

  // Pixels x1 <= x < x2 of picture row y, clipped.
  void Span(int x1, int x2, int y, uint32_t v) {
    if (y < 0 || y >= rows_) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, w_);
    uint8_t* row = bits_ + size_t(topDown_ ? y : rows_ - 1 - y) * size_t(stride_);
    for (int x = x1; x < x2; ++x) {
      switch (bpp_) {
        case 32:
        case 24: {
          uint8_t* p = row + size_t(x) * size_t(bpp_ / 8);
          p[0] = BlueOf(v);
          p[1] = GreenOf(v);
          p[2] = RedOf(v);
          break;
        }
        case 8: row[x] = uint8_t(v); break;
        case 4: {
          uint8_t& b = row[x / 2];
          b = (x & 1) ? uint8_t((b & 0xF0) | (v & 15)) : uint8_t((b & 0x0F) | ((v & 15) << 4));
          break;
        }
        case 1: {
          uint8_t m = uint8_t(0x80 >> (x & 7));
          row[x / 8] = (v & 1) ? uint8_t(row[x / 8] | m) : uint8_t(row[x / 8] & ~m);
          break;
        }
      }
    }
  }

 private:
  SectionDesc d_{};
  uint8_t* bits_ = nullptr;
  int w_ = 0, rows_ = 0, bpp_ = 0, stride_ = 0;
  bool topDown_ = false;
  std::vector<RgbQuad> pal_;
};

HSection SectionOf(DrawContext* dc) { return dc ? dc->Selected() : nullptr; }

void FillQRegion(PixelWriter& pw, const QRegion& r, uint32_t v) {
  for (const QRect& q : r)
    for (int y = q.top(); y <= q.bottom(); ++y) pw.Span(q.left(), q.left() + q.width(), y, v);
}

}  // namespace

bool DrawPolygon(HSection section, const Point* pts, int n, const PenBrush& pb) {
  PixelWriter pw;
  if (!pw.Open(section)) return false;
  if (n < 2 || !pts) return true;
  // Shapes are rendered by QPainter, aliased, as role markers into a top-down
  // scratch image over the part of the picture they can touch; the markers
  // then become the pixel values, so every depth and row order is drawn the
  // same way.
  long long l = pts[0].x, t = pts[0].y, r = l, b = t;
  for (int i = 1; i < n; ++i) {
    l = std::min<long long>(l, pts[i].x);
    r = std::max<long long>(r, pts[i].x);
    t = std::min<long long>(t, pts[i].y);
    b = std::max<long long>(b, pts[i].y);
  }
  int pad = std::max(pb.penWidth, 1) + 1;
  l = std::max<long long>(l - pad, 0);
  t = std::max<long long>(t - pad, 0);
  r = std::min<long long>(r + pad + 1, pw.Width());
  b = std::min<long long>(b + pad + 1, pw.Height());
  if (l >= r || t >= b) return true;
  QImage scratch(int(r - l), int(b - t), QImage::Format_RGB32);
  if (scratch.isNull()) return false;
  scratch.fill(0);
  constexpr QRgb kBrushMark = 1, kPenMark = 2;
  {
    QPainter p(&scratch);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-double(l), -double(t));
    QPolygon poly;
    poly.reserve(n);
    for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
    if (pb.brushOn) {
      QPainterPath path;
      path.addPolygon(poly);
      path.closeSubpath();
      path.setFillRule(Qt::OddEvenFill);
      p.fillPath(path, QColor::fromRgb(kBrushMark));
    }
    if (pb.penOn) {
      QPen pen(QColor::fromRgb(kPenMark));
      pen.setWidth(pb.penWidth <= 1 ? 0 : pb.penWidth);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(poly);
    }
  }
  uint32_t vb = pw.Value(pb.brush), vp = pw.Value(pb.pen);
  for (int y = 0; y < scratch.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    for (int x = 0; x < scratch.width(); ++x) {
      QRgb m = row[x] & 0xFFFFFF;
      if (m == kBrushMark) pw.Span(int(l) + x, int(l) + x + 1, int(t) + y, vb);
      else if (m == kPenMark) pw.Span(int(l) + x, int(l) + x + 1, int(t) + y, vp);
    }
  }
  return true;
}

bool DrawPolygon(DrawContext* dc, const Point* pts, int n, const PenBrush& pb) {
  return DrawPolygon(SectionOf(dc), pts, n, pb);
}

bool FillRegion(HSection section, const Region& rgn, ColorRef color) {
  PixelWriter pw;
  if (!pw.Open(section)) return false;
  FillQRegion(pw, rgn.impl().r, pw.Value(color));
  return true;
}

bool FillRegion(DrawContext* dc, const Region& rgn, ColorRef color) {
  return FillRegion(SectionOf(dc), rgn, color);
}

bool FrameRegion(HSection section, const Region& rgn, ColorRef color, int w, int h) {
  PixelWriter pw;
  if (!pw.Open(section)) return false;
  const QRegion& r = rgn.impl().r;
  // The inside is what stays in the region when it is shifted by up to w
  // pixels sideways and h pixels up and down; the frame is the rest.
  QRegion inside = r;
  for (int i = 1; i <= std::max(w, 0); ++i) inside &= r.translated(i, 0) & r.translated(-i, 0);
  for (int i = 1; i <= std::max(h, 0); ++i) inside &= r.translated(0, i) & r.translated(0, -i);
  FillQRegion(pw, r - inside, pw.Value(color));
  return true;
}

bool FrameRegion(DrawContext* dc, const Region& rgn, ColorRef color, int w, int h) {
  return FrameRegion(SectionOf(dc), rgn, color, w, h);
}

}  // namespace plat
