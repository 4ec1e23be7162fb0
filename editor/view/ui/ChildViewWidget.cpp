#include "editor/view/ui/ChildViewWidget.h"

#include "editor/view/ui/ViewInput.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>

#include "editor/browse/ImageCompose.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/view/NewImageNames.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ui/SectionImage.h"
#include "imagelib/ui/TwainScan.h"
#include "platform/Clipboard.h"
#include "platform/PackedDib.h"
#include "platform/PackedImage.h"
#include "platform/WindowHandle.h"

namespace {

int Rnd(double v) { return int(v + 0.5); }
int Trunc(double v) { return int(v); }

// Copies the w x h pixels at (sx, sy) of a 24-bit image to (dx, dy) of an
// RGB32 picture; both rectangles lie inside their images.
void CopyPixels(const CDib& src, int sx, int sy, int w, int h, QImage& dst, int dx, int dy) {
  rastel::PixelRows rows;
  if (!rastel::GetRows(src, 24, rows)) return;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = rows.Row(sy + y) + size_t(sx) * 3;
    auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(dy + y)) + dx;
    for (int x = 0; x < w; ++x, s += 3) d[x] = 0xFF000000u | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
  }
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

std::unique_ptr<CDib> ImageFromPacked(const std::vector<uint8_t>& packed) {
  plat::PackedDib p;
  if (packed.empty() || !plat::ParsePackedDib(packed.data(), packed.size(), &p)) return nullptr;
  plat::HSection section = plat::SectionFromPacked(p);
  if (!section) return nullptr;
  auto image = std::make_unique<CDib>(section);
  return image->Adr() ? std::move(image) : nullptr;
}

bool To24(CDib& image) { return image.Bits() == 24 || image.Convert(24); }

}  // namespace

CChildViewWidget::CChildViewWidget(CChildView& document, const CDib* background, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(document) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (background && background->Adr()) tile_ = SectionToImage(*background);
  if (tile_.isNull()) {
    tile_ = QImage(8, 8, QImage::Format_RGB32);
    tile_.fill(QColor(128, 128, 128));
  }
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnBarAction(Qt::Horizontal, action); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnBarAction(Qt::Vertical, action); });
  doc_.onChanged = [this](bool relayout) { OnDocumentChanged(relayout); };
  doc_.onStatusLine = [] { UpdateStatusBar(STATUS_PROGRESS, 0); };
  input_ = std::make_unique<CViewInput>(*this);
}

CChildViewWidget::~CChildViewWidget() {
  doc_.onChanged = nullptr;
  doc_.onStatusLine = nullptr;
  if (twain_) twain_->Close();
}

void CChildViewWidget::SetOverlay(IViewOverlay* overlay) {
  overlay_ = overlay;
  viewport()->update();
}

void CChildViewWidget::OnDocumentChanged(bool relayout) {
  if (relayout) SyncScrollBars();
  UpdateCursor();
  viewport()->update();
  UpdateStatusBar(STATUS_ALL, 0);
}

void CChildViewWidget::Relayout() {
  const QSize client = viewport()->size();
  // The window counts its frame, as a client edge does.
  const QSize window = size();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  doc_.SetViewportGeometry(client.width(), client.height(), window.width(), window.height(), bar, bar);
  SyncScrollBars();
}

void CChildViewWidget::SyncScrollBars() {
  const ViewGeometry& g = doc_.m_Geom;
  syncing_ = true;
  setHorizontalScrollBarPolicy(g.m_bHScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(g.m_bVScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  auto set = [](QScrollBar* bar, int range, int page, int pos) {
    bar->setRange(0, std::max(0, range - page));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(1);
    bar->setValue(pos);
  };
  set(horizontalScrollBar(), g.m_nRangeX, g.m_nPageX, g.m_nScrollX);
  set(verticalScrollBar(), g.m_nRangeY, g.m_nPageY, g.m_nScrollY);
  syncing_ = false;
}

void CChildViewWidget::OnBarAction(Qt::Orientation orientation, int action) {
  // A page is a sixteenth of the range (the thumb still shows the page).
  if (action != QAbstractSlider::SliderPageStepAdd && action != QAbstractSlider::SliderPageStepSub) return;
  QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  const int range = orientation == Qt::Horizontal ? doc_.m_Geom.m_nRangeX : doc_.m_Geom.m_nRangeY;
  const int step = std::max(1, range / 16);
  const int pos = bar->value() + (action == QAbstractSlider::SliderPageStepAdd ? step : -step);
  bar->setSliderPosition(std::clamp(pos, bar->minimum(), bar->maximum()));
}

void CChildViewWidget::scrollContentsBy(int, int) {
  if (syncing_) return;
  doc_.SetScrollPos({horizontalScrollBar()->value(), verticalScrollBar()->value()});
  viewport()->update();
}

void CChildViewWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  picture_ = QImage();
  Relayout();
  // Fit-to-screen follows the window's size.
  if (doc_.Settings().FitScreen && doc_.HasImage()) {
    const double zoom = doc_.m_Zoom;
    doc_.FitZoom();
    if (doc_.m_Zoom != zoom) {
      SyncScrollBars();
      UpdateStatusBar(STATUS_ZOOM, 0);
    }
  }
  UpdateCursor();
}

void CChildViewWidget::paintEvent(QPaintEvent* event) {
  const QRect exposed = event->rect();
  if (picture_.size() != viewport()->size()) {
    picture_ = QImage(viewport()->size(), QImage::Format_RGB32);
    picture_.fill(Qt::black);
  }
  Render(exposed);
  QPainter painter(viewport());
  painter.drawImage(exposed.topLeft(), picture_, exposed);
  if (overlay_) overlay_->PaintOverlay(painter, exposed);
}

void CChildViewWidget::Render(const QRect& rect) {
  {
    QPainter tiles(&picture_);
    tiles.fillRect(rect, QBrush(tile_));
  }
  if (!doc_.HasImage() || !(doc_.m_Zoom > 0)) {
    if (doc_.m_pHistogram) doc_.m_pHistogram->ViewImage(nullptr);
    return;
  }
  const CProgramSettings& s = doc_.Settings();
  const bool painted = ((s.NiceMode || s.HQScreen) && s.FitScreen && doc_.m_nMode == 0) ? RenderHighQuality(rect)
                                                                                       : (RenderStandard(rect), true);
  if (painted) PaintFrame(rect);
  ViewGeometry& g = doc_.m_Geom;
  g.m_bFits = viewport()->width() >= Rnd(doc_.m_Image.Width() * g.m_dZoom) &&
              viewport()->height() >= Rnd(doc_.m_Image.Lines() * g.m_dZoom);
  if (doc_.m_pHistogram) doc_.m_pHistogram->ViewImage(&doc_.m_Image);
}

bool CChildViewWidget::RenderHighQuality(const QRect& rect) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ViewGeometry& g = doc_.m_Geom;
  const bool one = g.m_dZoom == 1.0;
  const int w = one ? doc_.m_Image.Width() : viewport()->width();
  const int h = one ? doc_.m_Image.Lines() : viewport()->height();
  CDib24Work work;
  std::unique_ptr<CDib> copy = doc_.Settings().HQScreen ? work.HQScale(doc_.m_Image, w, h, 1)
                                                        : work.Scale(doc_.m_Image, w, h, 1);
  QApplication::restoreOverrideCursor();
  if (!copy || !copy->Adr() || !To24(*copy)) return false;
  if (doc_.m_PaintHook.fn) doc_.m_PaintHook.fn(copy.get(), doc_.m_PaintHook.data);
  if (doc_.Settings().Raster16 && QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->depth() < 24)
    copy->Rasterize();
  const QRect target = rect & QRect(g.m_nOffsetX, g.m_nOffsetY, copy->Width(), copy->Lines());
  if (!target.isEmpty())
    CopyPixels(*copy, target.x() - g.m_nOffsetX, target.y() - g.m_nOffsetY, target.width(), target.height(), picture_,
               target.x(), target.y());
  return true;
}

void CChildViewWidget::RenderStandard(const QRect& rect) {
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
  QPainter painter(&picture_);
  painter.setClipRect(rect);
  if (doc_.m_PaintHook.partFn) {
    // The tool draws on the repainted part only.
    std::unique_ptr<CDib> part = CutOut(image, S.left, S.top, sw, sh);
    if (!part) return;
    doc_.m_PaintHook.partFn(part.get(), {S.left, S.top}, doc_.m_PaintHook.data);
    if (!To24(*part)) return;
    painter.drawImage(QRect(D.left, D.top, dw, dh), PictureOf(*part, 0, 0, sw, sh));
  } else if (doc_.m_PaintHook.fn) {
    CDib shown;
    if (!shown.Copy(image)) return;
    doc_.m_PaintHook.fn(&shown, doc_.m_PaintHook.data);
    if (!To24(shown)) return;
    painter.drawImage(QRect(D.left, D.top, dw, dh), PictureOf(shown, S.left, S.top, sw, sh));
  } else if (z == 1.0) {
    painter.end();
    const QRect target = QRect(D.left, D.top, sw, sh) & rect;
    if (!target.isEmpty())
      CopyPixels(image, S.left + target.x() - D.left, S.top + target.y() - D.top, target.width(), target.height(),
                 picture_, target.x(), target.y());
  } else if (z < 1.0) {
    // The whole image needs no cut-out copy.
    std::unique_ptr<CDib> part = (sw == W && sh == H) ? nullptr : CutOut(image, S.left, S.top, sw, sh);
    if (!part && !(sw == W && sh == H)) return;
    CDib24Work work;
    std::unique_ptr<CDib> small = work.Shrink(part ? *part : image, dw, dh, 0);
    if (!small || !small->Adr()) return;
    painter.end();
    const QRect target = QRect(D.left, D.top, small->Width(), small->Lines()) & rect;
    if (!target.isEmpty())
      CopyPixels(*small, target.x() - D.left, target.y() - D.top, target.width(), target.height(), picture_,
                 target.x(), target.y());
  } else {
    painter.drawImage(QRect(D.left, D.top, dw, dh), PictureOf(image, S.left, S.top, sw, sh));
  }
}

void CChildViewWidget::PaintFrame(const QRect& rect) {
  plat::Rect r{0, 0, doc_.m_Image.Width(), doc_.m_Image.Lines()};
  doc_.m_Geom.ImageToScreen(r);
  const QRect outer(r.left - 2, r.top - 2, r.right - r.left + 4, r.bottom - r.top + 4);
  if (!outer.intersects(rect)) return;
  QPainter p(&picture_);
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

void CChildViewWidget::UpdateCursor() {
  switch (doc_.m_nMode) {
    case 1:
      viewport()->setCursor(Qt::IBeamCursor);  // text placement
      return;
    case 4:
      viewport()->setCursor(Qt::PointingHandCursor);  // touch-up
      return;
    case 2:
    case 3:
    case 6:
      viewport()->setCursor(Qt::CrossCursor);
      return;
    default:
      break;
  }
  if (referenceToolOpen && referenceToolOpen())
    viewport()->setCursor(Qt::CrossCursor);
  else if (doc_.m_Geom.m_bFits || !doc_.HasImage())
    viewport()->setCursor(Qt::ArrowCursor);
  else
    viewport()->setCursor(Qt::OpenHandCursor);
}

void CChildViewWidget::wheelEvent(QWheelEvent* event) {
  event->accept();
  input_->Handle(event);
}

void CChildViewWidget::mousePressEvent(QMouseEvent* event) {
  if (!input_->Handle(event)) QAbstractScrollArea::mousePressEvent(event);
}

void CChildViewWidget::mouseMoveEvent(QMouseEvent* event) {
  input_->Handle(event);
  QAbstractScrollArea::mouseMoveEvent(event);
}

void CChildViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!input_->Handle(event)) QAbstractScrollArea::mouseReleaseEvent(event);
}

void CChildViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!input_->Handle(event)) QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void CChildViewWidget::keyPressEvent(QKeyEvent* event) {
  if (!input_->Handle(event)) QAbstractScrollArea::keyPressEvent(event);
}

void CChildViewWidget::keyReleaseEvent(QKeyEvent* event) {
  if (!input_->Handle(event)) QAbstractScrollArea::keyReleaseEvent(event);
}

void CChildViewWidget::focusOutEvent(QFocusEvent* event) {
  input_->Handle(event);
  QAbstractScrollArea::focusOutEvent(event);
}

void CChildViewWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (m_bDragging) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CChildViewWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (m_bDragging) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

std::unique_ptr<CDib> CChildViewWidget::ImageFromMime(const QMimeData& data, std::string* path) const {
  if (data.hasUrls()) {
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return nullptr;
    const std::string file = urls.front().toLocalFile().toStdString();
    if (file.empty() || file.size() >= 260) return nullptr;
    auto image = std::make_unique<CDib>();
    if (!image->LoadFile(file.c_str())) return nullptr;
    *path = file;
    return image;
  }
  std::unique_ptr<CDib> image;
  if (data.hasFormat(QString::fromLatin1(plat::kDibMimeType))) {
    const QByteArray bytes = data.data(QString::fromLatin1(plat::kDibMimeType));
    image = ImageFromPacked(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  } else if (data.hasImage()) {
    const QImage picture = qvariant_cast<QImage>(data.imageData());
    if (!picture.isNull()) image = ImageFromPacked(plat::ImageToPacked(picture));
  }
  if (!image) return nullptr;
  *path = NextNewImagePath(doc_.m_pBrowse ? doc_.m_pBrowse->CurrentFolder() : std::string());
  return image;
}

void CChildViewWidget::dropEvent(QDropEvent* event) {
  if (m_bDragging || !event->mimeData()) {
    event->ignore();
    return;
  }
  std::string path;
  std::unique_ptr<CDib> image = ImageFromMime(*event->mimeData(), &path);
  if (!image) {
    event->ignore();
    return;
  }
  // The save question and the installation come after the drop is done.
  QCoreApplication::postEvent(this, new CNewImageEvent(std::move(image), std::move(path)));
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CChildViewWidget::customEvent(QEvent* event) {
  if (event->type() == CNewImageEvent::kType) {
    auto* e = static_cast<CNewImageEvent*>(event);
    doc_.InstallNewImage(std::move(e->image), e->path);
  } else if (event->type() == CFitRequestEvent::kType) {
    doc_.OnFitRequest();
  } else {
    QAbstractScrollArea::customEvent(event);
  }
}

int CChildViewWidget::OnScan() {
  if (!doc_.PrepareScan()) return 0;
  std::unique_ptr<CDib> scanned;
  if (scanner) {
    scanned = scanner();
  } else {
    if (!twain_) twain_ = std::make_unique<CTwainScan>();
    scanned = twain_->Scan(plat::ToHWnd(window()), KalveroStrings().Get(105).c_str());
  }
  return doc_.InstallScan(std::move(scanned));
}

bool CChildViewWidget::OnCommand(int id) {
  switch (id) {
    case 568:
      doc_.ImportFromFile();
      return true;
    case 32970:
      OnScan();
      return true;
    case 32963:
      doc_.ClearScreen();
      return true;
    case 33243:
      OnExactSize();
      return true;
    case 559:  // borderless
      doc_.FillZoom();
      OnDocumentChanged(true);
      return true;
    case 32878:  // fit to screen
      doc_.Settings().FitScreen = 1;
      doc_.FitZoom();
      OnDocumentChanged(true);
      return true;
    default:
      if (id >= 517 && id <= 525) {  // zoom 1:1 .. 9:1
        doc_.Settings().FitScreen = 0;
        const QPoint c = viewport()->mapFromGlobal(QCursor::pos());
        doc_.SetMousePos({c.x(), c.y()});
        doc_.SetZoom(id - 516);
        return true;
      }
      return false;
  }
}

void CChildViewWidget::OnExactSize() {
  CProgramSettings& s = doc_.Settings();
  if (!doc_.HasImage() || !printSize || !fullScreen || !s.ScreenXmm || !s.ScreenYmm) return;
  double widthCm = 0, heightCm = 0;
  if (!printSize->Run(doc_.m_Image, &widthCm, &heightCm)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int wmm = int(widthCm * 10 + 0.5), hmm = int(heightCm * 10 + 0.5);
  if (wmm > s.ScreenXmm || hmm > s.ScreenYmm) {
    QApplication::restoreOverrideCursor();
    plat::MessageBox(doc_.Services().prompter, KalveroStrings().Get(IDS_IMAGE_NOT_FIT_SCREEN), "", plat::MB_OK);
    return;
  }
  std::unique_ptr<CDib> scaled = ScaleToScreenFraction(doc_.m_Image, wmm, hmm, s.ScreenXmm, s.ScreenYmm);
  QApplication::restoreOverrideCursor();
  if (!scaled || !scaled->Adr()) return;
  const int zoomFullScreen = s.ZoomFullScreen;
  s.ZoomFullScreen = 0;
  fullScreen->Show(*scaled);
  s.ZoomFullScreen = zoomFullScreen;
}
