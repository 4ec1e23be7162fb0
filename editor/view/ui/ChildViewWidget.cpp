#include "editor/view/ui/ChildViewWidget.h"

#include "editor/view/ui/ViewInput.h"
#include "editor/view/ui/ViewPicture.h"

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
#include "imagelib/ui/FastView.h"
#include "imagelib/ui/SectionImage.h"
#include "imagelib/ui/TwainScan.h"
#include "editor/view/ui/ReducedJpeg.h"
#include "platform/Clipboard.h"
#include "platform/PackedDib.h"
#include "platform/PackedImage.h"
#include "platform/WindowHandle.h"

namespace {

std::unique_ptr<CDib> ImageFromPacked(const std::vector<uint8_t>& packed) {
  plat::PackedDib p;
  if (packed.empty() || !plat::ParsePackedDib(packed.data(), packed.size(), &p)) return nullptr;
  plat::HSection section = plat::SectionFromPacked(p);
  if (!section) return nullptr;
  auto image = std::make_unique<CDib>(section);
  return image->Adr() ? std::move(image) : nullptr;
}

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
  QImage tile;
  if (background && background->Adr()) tile = SectionToImage(*background);
  if (tile.isNull()) {
    tile = QImage(8, 8, QImage::Format_RGB32);
    tile.fill(QColor(128, 128, 128));
  }
  view_ = std::make_unique<CViewPicture>(doc_, std::move(tile));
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

void CChildViewWidget::InvalidatePicture() { view_->Invalidate(); }

bool CChildViewWidget::ShowPreview(const std::string& path, CReducedJpeg* early) {
  preview_ = previewSource_ = QImage();
  previewFull_ = QSize();
  const QSize port = viewport()->size();
  if (doc_.HasImage() || port.width() <= 8 || port.height() <= 8) return false;
  // A JPEG's reduced picture is fitted when painted, at the view's size then.
  previewSource_ = early && early->Path() == path ? early->Take(previewFull_) : CReducedJpeg::Decode(path, previewFull_);
  if (previewSource_.isNull()) {
    CFastView fast;
    fast.ScaleUp(0);
    if (fast.View(nullptr, nullptr, plat::Rect{0, 0, port.width() - 6, port.height() - 6}, path.c_str()))
      preview_ = SectionToImage(fast.Fitted());
    if (preview_.isNull()) return false;
  }
  viewport()->repaint();
  return true;
}

void CChildViewWidget::FitPreview() {
  // Inside the image's sunken frame, never enlarged.
  const QSize box(viewport()->width() - 6, viewport()->height() - 6);
  const QSize fitted = previewFull_.boundedTo(previewFull_.scaled(box, Qt::KeepAspectRatio));
  if (fitted.isEmpty()) return;
  if (preview_.size() != fitted) preview_ = previewSource_.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void CChildViewWidget::ClearPreview() {
  if (preview_.isNull() && previewSource_.isNull()) return;
  preview_ = previewSource_ = QImage();
  viewport()->update();
}

void CChildViewWidget::OnDocumentChanged(bool relayout) {
  view_->Invalidate();
  if (doc_.HasImage()) preview_ = previewSource_ = QImage();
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
  const bool read = view_->Paint(exposed, picture_);
  if (!previewSource_.isNull() && !doc_.HasImage()) FitPreview();
  if (!preview_.isNull() && !doc_.HasImage()) {
    QPainter p(&picture_);
    p.setClipRect(exposed);
    p.drawImage((viewport()->width() - preview_.width()) / 2, (viewport()->height() - preview_.height()) / 2, preview_);
  }
  if (doc_.HasImage() && doc_.m_Zoom > 0) {
    ViewGeometry& g = doc_.m_Geom;
    g.m_bFits = viewport()->width() >= int(doc_.m_Image.Width() * g.m_dZoom + 0.5) &&
                viewport()->height() >= int(doc_.m_Image.Lines() * g.m_dZoom + 0.5);
  }
  // The histogram counts the image again when its pixels were read again
  // or the whole view is painted, not at every step of a tracker.
  if (doc_.m_pHistogram) {
    if (!doc_.HasImage() || !(doc_.m_Zoom > 0))
      doc_.m_pHistogram->ViewImage(nullptr);
    else if (read || exposed.contains(viewport()->rect()))
      doc_.m_pHistogram->ViewImage(&doc_.m_Image);
  }
  QPainter painter(viewport());
  painter.drawImage(exposed.topLeft(), picture_, exposed);
  if (overlay_) overlay_->PaintOverlay(painter, exposed);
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
