#include "editor/tools_tone/ui/ProjectivePreview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"

namespace {
// The canvas filled with the tile from the top left (grey without one).
void FillBackground(CDib& canvas, CDib* tile) {
  rastel::PixelRows dst, src;
  if (!rastel::GetRows(canvas, 24, dst)) return;
  const bool tiled = tile && rastel::GetRows(*tile, 24, src);
  for (int y = 0; y < dst.height; ++y) {
    uint8_t* q = dst.Row(y);
    if (!tiled) {
      std::fill(q, q + 3 * dst.width, uint8_t(128));
      continue;
    }
    const uint8_t* p = src.Row(y % src.height);
    for (int x = 0; x < dst.width; ++x) std::copy_n(p + 3 * (x % src.width), 3, q + 3 * x);
  }
}

// Qt's arc angle (1/16 degrees, counter-clockwise, y up) of the direction
// from c to p.
int ArcAngle(QPoint c, QPoint p) {
  return int(std::lround(std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180 / 3.141592653589793 * 16));
}

// The two arcs (radius 10 and 9) about c from the direction of a to that of
// b, counter-clockwise as GDI draws them.
void Arcs(QPainter& p, QPoint c, QPoint a, QPoint b) {
  const int start = ArcAngle(c, a);
  int span = ArcAngle(c, b) - start;
  if (span <= 0) span += 360 * 16;
  for (int r : {10, 9}) p.drawArc(QRect(c.x() - r, c.y() - r, 2 * r, 2 * r), start, span);
}

QPoint Q(plat::Point p) { return {p.x, p.y}; }
}  // namespace

QImage DibToQImage(const CDib& dib) {
  rastel::PixelRows r;
  if (!rastel::GetRows(dib, 24, r)) return {};
  QImage out(r.width, r.height, QImage::Format_RGB32);
  for (int y = 0; y < r.height; ++y) {
    const uint8_t* p = r.Row(y);
    QRgb* q = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < r.width; ++x, p += 3) q[x] = qRgb(p[2], p[1], p[0]);
  }
  return out;
}

CProjectivePreview::CProjectivePreview(CProjectiveModel& model, CDib* image, CDib* background, QWidget* parent)
    : QWidget(parent), model_(model), image_(image), background_(background) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CProjectivePreview::MakePreviewImage() {
  preview_.reset();
  if (!image_ || !image_->Adr() || width() <= 0 || height() <= 0) return false;
  CDib24Work ops;
  preview_ = ops.Scale(*image_, width(), height(), 1);
  if (!preview_ || !preview_->Adr()) return false;
  const int w = preview_->Width(), h = preview_->Lines();
  const int x = (width() - w) / 2, y = (height() - h) / 2;
  if (!initialised_) {
    model_.Init({x, y, x + w, y + h});
    initialised_ = true;
  } else {
    model_.imageRect = {x, y, x + w, y + h};
  }
  return true;
}

QImage CProjectivePreview::Render() {
  const int W = width(), H = height();
  CDib canvas;
  if (W <= 0 || H <= 0 || !canvas.Create(W, H, 24)) return {};
  FillBackground(canvas, background_);
  if (preview_) DrawPerspectiveWarp(model_.corners, *preview_, canvas);
  QImage img = DibToQImage(canvas);
  QPainter p(&img);
  if (raster) {
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::black, 0));
    const int ox = model_.gridX, oy = model_.gridY;
    for (int i = (W % 32) / 2; i < W; i += 32) p.drawLine(ox + i, oy, ox + i, H + oy);
    for (int j = (H % 32) / 2; j < H; j += 32) p.drawLine(ox, oy + j, W + ox, oy + j);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  p.setPen(QPen(Qt::black, 0, Qt::DotLine));
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Qt::white);
  const plat::Rect& t = model_.target;
  p.drawRect(t.left, t.top, t.right - t.left, t.bottom - t.top);
  const CPoly2D& c = model_.corners;
  for (int k = 0; k < 4; ++k) p.drawLine(Q(c[k]), Q(c[(k + 1) % 4]));
  for (int k = 0; k < 4; ++k) {
    Arcs(p, Q(c[k]), Q(c[(k + 3) % 4]), Q(c[(k + 1) % 4]));
    const plat::Point a = c[k], b = c[(k + 1) % 4];
    Arcs(p, QPoint((a.x + b.x) / 2, (a.y + b.y) / 2), Q(a), Q(b));
  }
  return img;
}

void CProjectivePreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

void CProjectivePreview::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) model_.ButtonDown(e->pos().x(), e->pos().y());
  QWidget::mousePressEvent(e);
}

void CProjectivePreview::mouseMoveEvent(QMouseEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers();
  if (model_.MouseMove(e->pos().x(), e->pos().y(), m & Qt::ControlModifier, m & Qt::ShiftModifier,
                       m & Qt::AltModifier))
    repaint();
  QWidget::mouseMoveEvent(e);
}

void CProjectivePreview::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) model_.ButtonUp();
  QWidget::mouseReleaseEvent(e);
}

void CProjectivePreview::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    emit Escaped();
    return;
  }
  QWidget::keyPressEvent(e);
}

void CProjectivePreview::resizeEvent(QResizeEvent* e) {
  const QSize old = e->oldSize();
  if (!initialised_) return;
  const plat::Rect before = model_.imageRect;
  if (!MakePreviewImage()) return;
  if (old.width() > 0 && old.height() > 0) {
    const plat::Rect now = model_.imageRect;
    model_.imageRect = before;
    model_.Resize(now, old.width(), old.height(), width(), height());
  }
}
