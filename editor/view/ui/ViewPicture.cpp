#include "editor/view/ui/ViewPicture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <memory>

#include "editor/view/ChildView.h"
#include "editor/view/ViewModes.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"
#include "platform/DrawContext.h"

namespace {

int Rnd(double v) { return int(v + 0.5); }
int Trunc(double v) { return int(v); }

// Around the part a hook draws on: figures cut by the part's border lose a
// pixel or two there, off the screen.
constexpr int kHookMargin = 4;

// One row of n BGR pixels as opaque RGB32, four pixels from three words.
void RowTo32(const uint8_t* s, uint32_t* d, int n) {
  int x = 0;
  for (; x + 4 <= n; x += 4, s += 12) {
    uint32_t a, b, c;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + 4, 4);
    std::memcpy(&c, s + 8, 4);
    d[x] = 0xFF000000u | (a & 0xFFFFFFu);
    d[x + 1] = 0xFF000000u | a >> 24 | (b & 0xFFFFu) << 8;
    d[x + 2] = 0xFF000000u | b >> 16 | (c & 0xFFu) << 16;
    d[x + 3] = 0xFF000000u | c >> 8;
  }
  for (; x < n; ++x, s += 3) d[x] = 0xFF000000u | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
}

// The other way.
void RowTo24(const uint32_t* s, uint8_t* d, int n) {
  int x = 0;
  for (; x + 4 <= n; x += 4, d += 12) {
    const uint32_t a = (s[x] & 0xFFFFFFu) | s[x + 1] << 24;
    const uint32_t b = (s[x + 1] & 0xFFFFFFu) >> 8 | s[x + 2] << 16;
    const uint32_t c = (s[x + 2] & 0xFFFFFFu) >> 16 | s[x + 3] << 8;
    std::memcpy(d, &a, 4);
    std::memcpy(d + 4, &b, 4);
    std::memcpy(d + 8, &c, 4);
  }
  for (; x < n; ++x, d += 3) {
    d[0] = uint8_t(s[x]);
    d[1] = uint8_t(s[x] >> 8);
    d[2] = uint8_t(s[x] >> 16);
  }
}

// body(y) for rows 0..h-1 of a w pixels wide copy, on the row threads.
template <class Body>
void EachRow(int w, int h, Body body) {
  rastel::ForRows(h, w, [&](int first, int last) {
    for (int y = first; y < last; ++y) body(y);
  });
}

// Copies the w x h pixels at (sx, sy) of a 24-bit image to (dx, dy) of an
// RGB32 picture; both rectangles lie inside their images.
void CopyPixels(const CDib& src, int sx, int sy, int w, int h, QImage& dst, int dx, int dy) {
  rastel::PixelRows rows;
  if (w <= 0 || !rastel::GetRows(src, 24, rows)) return;
  uchar* bits = dst.bits();  // detached once, before the threads
  const qsizetype step = dst.bytesPerLine();
  EachRow(w, h, [&](int y) {
    RowTo32(rows.Row(sy + y) + size_t(sx) * 3, reinterpret_cast<uint32_t*>(bits + (dy + y) * step) + dx, w);
  });
}

// The other way: rect of an RGB32 picture to (dx, dy) of a 24-bit image.
void CopyPixels(const QImage& src, const QRect& rect, CDib& dst, int dx, int dy) {
  rastel::PixelRows rows;
  if (rect.isEmpty() || !rastel::GetRows(dst, 24, rows)) return;
  EachRow(rect.width(), rect.height(), [&](int y) {
    RowTo24(reinterpret_cast<const uint32_t*>(src.constScanLine(rect.y() + y)) + rect.x(),
            rows.Row(dy + y) + size_t(dx) * 3, rect.width());
  });
}

// rect of one RGB32 picture into another of the same size.
void CopyRect(const QImage& from, QImage& to, const QRect& rect) {
  const QRect r = rect & from.rect() & to.rect();
  if (r.isEmpty()) return;
  uchar* bits = to.bits();
  const qsizetype step = to.bytesPerLine();
  EachRow(r.width(), r.height(), [&](int y) {
    std::memcpy(bits + (r.y() + y) * step + size_t(r.x()) * 4, from.constScanLine(r.y() + y) + size_t(r.x()) * 4,
                size_t(r.width()) * 4);
  });
}

// The w x h pixels at (sx, sy) as an RGB32 picture.
QImage PictureOf(const CDib& src, int sx, int sy, int w, int h) {
  QImage out(w, h, QImage::Format_RGB32);
  if (!out.isNull()) CopyPixels(src, sx, sy, w, h, out, 0, 0);
  return out;
}

// The w x h pixels at (sx, sy) as a new 24-bit image.
std::unique_ptr<CDib> CutOut(CDib& src, int sx, int sy, int w, int h) {
  auto out = std::make_unique<CDib>();
  if (!out->Create(w, h, 24) || !src.BitBlt(*out, 0, 0, w, h, sx, sy, plat::kSrcCopy)) return nullptr;
  return out;
}

bool To24(CDib& image) { return image.Bits() == 24 || image.Convert(24); }

}  // namespace

CViewPicture::CViewPicture(CChildView& document, QImage tile) : doc_(document), tile_(std::move(tile)) {}

CViewPicture::~CViewPicture() = default;

bool CViewPicture::HighQuality() const {
  const CProgramSettings& s = doc_.Settings();
  return (s.NiceMode || s.HQScreen) && s.FitScreen && doc_.m_nMode == viewmode::kNormal;
}

CViewPicture::Key CViewPicture::CurrentKey(QSize port) const {
  const ViewGeometry& g = doc_.m_Geom;
  const CProgramSettings& s = doc_.Settings();
  return Key{doc_.m_Image.Adr(), doc_.m_Image.Width(), doc_.m_Image.Lines(), g.m_dZoom, g.m_nScrollX, g.m_nScrollY,
             g.m_nOffsetX, g.m_nOffsetY, port, HighQuality(), s.NiceMode, s.HQScreen};
}

bool CViewPicture::Paint(const QRect& rect, QImage& picture) {
  // A paint inside a running operation is not part of its progress or cancel.
  const rastel::RowSinkScope noSink(nullptr);
  if (!doc_.HasImage() || !(doc_.m_Zoom > 0)) {
    valid_ = false;
    cache_ = QImage();
    QPainter tiles(&picture);
    tiles.fillRect(rect, QBrush(tile_));
    return false;
  }
  const PaintHookSlot& hook = doc_.m_PaintHook;
  // A hook that draws only on the image itself paints as before: from the
  // image, on the exposed part only.
  if ((hook.fn || hook.partFn) && (HighQuality() || !hook.screenFn))
    return Render(rect, picture, true), true;
  bool read = false;
  if (!valid_ || !(key_ == CurrentKey(picture.size()))) {
    read = true;
    valid_ = Rebuild(picture.size());
  } else if (doc_.m_nMode == viewmode::kTouchUp) {
    // The brush changes the image's pixels without a refresh.
    read = true;
    Render(rect, cache_, false);
  }
  CopyRect(cache_, picture, rect);
  if (hook.screenFn) PaintScreenHook(rect, picture);
  return read;
}

bool CViewPicture::Rebuild(QSize port) {
  if (cache_.size() != port) cache_ = QImage(port, QImage::Format_RGB32);
  if (cache_.isNull()) return false;
  key_ = CurrentKey(port);
  return Render(cache_.rect(), cache_, false);
}

bool CViewPicture::Render(const QRect& rect, QImage& target, bool hook) {
  {
    QPainter tiles(&target);
    tiles.fillRect(rect, QBrush(tile_));
  }
  const bool painted = HighQuality() ? RenderHighQuality(rect, target, hook) : (RenderStandard(rect, target, hook), true);
  if (painted) PaintFrame(rect, target);
  return painted;
}

bool CViewPicture::RenderHighQuality(const QRect& rect, QImage& target, bool hook) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ViewGeometry& g = doc_.m_Geom;
  const bool one = g.m_dZoom == 1.0;
  const int w = one ? doc_.m_Image.Width() : target.width();
  const int h = one ? doc_.m_Image.Lines() : target.height();
  CDib24Work work;
  std::unique_ptr<CDib> copy = doc_.Settings().HQScreen ? work.HQScale(doc_.m_Image, w, h, 1)
                                                        : work.Scale(doc_.m_Image, w, h, 1);
  QApplication::restoreOverrideCursor();
  if (!copy || !copy->Adr() || !To24(*copy)) return false;
  if (hook && doc_.m_PaintHook.fn) doc_.m_PaintHook.fn(copy.get(), doc_.m_PaintHook.data);
  if (doc_.Settings().Raster16 && QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->depth() < 24)
    copy->Rasterize();
  const QRect placed = rect & QRect(g.m_nOffsetX, g.m_nOffsetY, copy->Width(), copy->Lines());
  if (!placed.isEmpty())
    CopyPixels(*copy, placed.x() - g.m_nOffsetX, placed.y() - g.m_nOffsetY, placed.width(), placed.height(), target,
               placed.x(), placed.y());
  return true;
}

void CViewPicture::RenderStandard(const QRect& rect, QImage& target, bool hook) {
  const ViewGeometry& g = doc_.m_Geom;
  CDib& image = doc_.m_Image;
  const int W = image.Width(), H = image.Lines();
  const double z = g.m_dZoom;
  // The update rectangle in scaled-image space, the image part that covers
  // it (one pixel more on every side) and where that part goes.
  const int l = rect.left() - g.m_nOffsetX, t = rect.top() - g.m_nOffsetY;
  const int r = rect.right() + 1 - g.m_nOffsetX, b = rect.bottom() + 1 - g.m_nOffsetY;
  plat::Rect S{std::max(0, Trunc(l / z) - 1), std::max(0, Trunc(t / z) - 1), std::min(W, Rnd(r / z) + 1),
               std::min(H, Rnd(b / z) + 1)};
  if (S.right <= S.left || S.bottom <= S.top) return;
  plat::Rect D{Trunc(S.left * z) + g.m_nOffsetX, Trunc(S.top * z) + g.m_nOffsetY, Rnd(S.right * z) + g.m_nOffsetX,
               Rnd(S.bottom * z) + g.m_nOffsetY};
  const int sx = Trunc(g.m_nScrollX / z), sy = Trunc(g.m_nScrollY / z);
  S = {S.left + sx, S.top + sy, S.right + sx, S.bottom + sy};
  // A part reaching past the image (the truncated scroll) loses its end.
  if (S.right > W) {
    D.right -= Rnd((S.right - W) * z);
    S.right = W;
  }
  if (S.bottom > H) {
    D.bottom -= Rnd((S.bottom - H) * z);
    S.bottom = H;
  }
  const int sw = S.right - S.left, sh = S.bottom - S.top, dw = D.right - D.left, dh = D.bottom - D.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const PaintHookSlot& paintHook = doc_.m_PaintHook;
  QPainter painter(&target);
  painter.setClipRect(rect);
  if (hook && paintHook.partFn) {
    // The tool draws on the repainted part only.
    std::unique_ptr<CDib> part = CutOut(image, S.left, S.top, sw, sh);
    if (!part) return;
    paintHook.partFn(part.get(), {S.left, S.top}, paintHook.data);
    if (!To24(*part)) return;
    painter.drawImage(QRect(D.left, D.top, dw, dh), PictureOf(*part, 0, 0, sw, sh));
  } else if (hook && paintHook.fn) {
    CDib shown;
    if (!shown.Copy(image)) return;
    paintHook.fn(&shown, paintHook.data);
    if (!To24(shown)) return;
    painter.drawImage(QRect(D.left, D.top, dw, dh), PictureOf(shown, S.left, S.top, sw, sh));
  } else if (z == 1.0) {
    painter.end();
    const QRect placed = QRect(D.left, D.top, sw, sh) & rect;
    if (!placed.isEmpty())
      CopyPixels(image, S.left + placed.x() - D.left, S.top + placed.y() - D.top, placed.width(), placed.height(),
                 target, placed.x(), placed.y());
  } else if (z < 1.0) {
    // The whole image needs no cut-out copy.
    std::unique_ptr<CDib> part = (sw == W && sh == H) ? nullptr : CutOut(image, S.left, S.top, sw, sh);
    if (!part && !(sw == W && sh == H)) return;
    CDib24Work work;
    std::unique_ptr<CDib> small = work.Shrink(part ? *part : image, dw, dh, 0);
    if (!small || !small->Adr()) return;
    painter.end();
    const QRect placed = QRect(D.left, D.top, small->Width(), small->Lines()) & rect;
    if (!placed.isEmpty())
      CopyPixels(*small, placed.x() - D.left, placed.y() - D.top, placed.width(), placed.height(), target, placed.x(),
                 placed.y());
  } else {
    painter.drawImage(QRect(D.left, D.top, dw, dh), PictureOf(image, S.left, S.top, sw, sh));
  }
}

void CViewPicture::PaintFrame(const QRect& rect, QImage& target) {
  plat::Rect r{0, 0, doc_.m_Image.Width(), doc_.m_Image.Lines()};
  doc_.m_Geom.ImageToScreen(r);
  const QRect outer(r.left - 2, r.top - 2, r.right - r.left + 4, r.bottom - r.top + 4);
  if (!outer.intersects(rect)) return;
  QPainter p(&target);
  p.setClipRect(rect);
  // Outer and inner sunken edge.
  auto edge = [&p](const QRect& box, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomRight());
  };
  edge(outer, QColor(160, 160, 160), QColor(255, 255, 255));
  edge(outer.adjusted(1, 1, -1, -1), QColor(105, 105, 105), QColor(227, 227, 227));
}

void CViewPicture::PaintScreenHook(const QRect& rect, QImage& picture) {
  const ViewGeometry& g = doc_.m_Geom;
  plat::Rect s{0, 0, doc_.m_Image.Width(), doc_.m_Image.Lines()};
  g.ImageToScreen(s);
  const QRect image(s.left, s.top, s.right - s.left, s.bottom - s.top);
  const QRect shown = rect & image & picture.rect();
  if (shown.isEmpty()) return;
  const QRect part = rect.adjusted(-kHookMargin, -kHookMargin, kHookMargin, kHookMargin) & image;
  // The last part's memory serves again (a scroll or drag keeps its size).
  if (!hookPart_ || hookPart_->Width() != part.width() || hookPart_->Lines() != part.height() ||
      hookPart_->Bits() != 24)
    hookPart_ = rastel::NewImage(part.width(), -part.height(), 24);
  CDib* dib = hookPart_.get();
  if (!dib || !dib->Adr()) return;
  if (g.m_dZoom == 1.0) {
    // The image's own pixels, as on the screen.
    rastel::PixelRows from, to;
    if (!rastel::GetRows(doc_.m_Image, 24, from) || !rastel::GetRows(*dib, 24, to)) return;
    const int ix = part.x() - g.m_nOffsetX + g.m_nScrollX, iy = part.y() - g.m_nOffsetY + g.m_nScrollY;
    EachRow(part.width(), part.height(), [&](int y) {
      std::memcpy(to.Row(y), from.Row(iy + y) + size_t(ix) * 3, size_t(part.width()) * 3);
    });
  } else {
    // Beyond the viewport the part is not shown.
    const QRect known = part & picture.rect();
    CopyPixels(picture, known, *dib, known.x() - part.x(), known.y() - part.y());
  }
  const PaintHookSlot& hook = doc_.m_PaintHook;
  hook.screenFn(dib, g.m_dZoom, {g.m_nScrollX - g.m_nOffsetX + part.x(), g.m_nScrollY - g.m_nOffsetY + part.y()},
                hook.data);
  if (!To24(*dib)) return;
  CopyPixels(*dib, shown.x() - part.x(), shown.y() - part.y(), shown.width(), shown.height(), picture, shown.x(),
             shown.y());
}
