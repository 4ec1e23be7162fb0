/*
 * Shows a list of pictures as pages of cells in a frameless window and lets the user choose one,
 * which is left in m_Current. DoModal needs m_pList and m_pCache; it sets up the geometry and runs
 * the event loop. Each paint composes the page in Frame from the pictures kept in cells_, while
 * Blink swaps the current one through blinkCell_. Keys, wheel and mouse move m_Current or end the
 * dialog, and a message about new thumbnails empties cells_.
 */
#include "editor/browse/ui/FullScreenBrowser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "editor/browse/FullScreenBrowserCell.h"
#include "editor/browse/ThumbCache.h"
#include "editor/shell/WindowBroadcast.h"
#include "imagelib/ui/SectionImage.h"
#include "platform/Prompter.h"

namespace {

using Key = FullScreenBrowserGeometry::Key;

// The cell mixed half and half with a grey of value v (the blink).
QImage MixedCell(const QImage& cell, int v) {
  // scanLine detaches the copy, so the cell passed in stays unchanged even if its format already
  // fits. A channel of 100 becomes 177 with v 255 and 82 with v 64.
  QImage out = cell.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      row[x] = qRgb((qRed(row[x]) + v) >> 1, (qGreen(row[x]) + v) >> 1, (qBlue(row[x]) + v) >> 1);
  }
  return out;
}

}  // namespace

CFullScreenBrowser::CFullScreenBrowser(QWidget* parent) : QDialog(parent, Qt::Window | Qt::FramelessWindowHint) {
  setCursor(Qt::BlankCursor);
  setFocusPolicy(Qt::StrongFocus);
  connect(&timer_, &QTimer::timeout, this, &CFullScreenBrowser::Blink);
}

CFullScreenBrowser::~CFullScreenBrowser() {
  timer_.stop();
  // Undoes the Add of DoModal, so that no message goes to a window that is gone.
  if (registered_) registered_->Remove(this);
}

int CFullScreenBrowser::DoModal() {
  if (!m_pList || !m_pCache || m_pList->empty()) return plat::IDCANCEL;
  registered_ = broadcast ? broadcast : m_pCache->GetConfig().broadcast;
  if (registered_) registered_->Add(this);
  if (screenRect.isEmpty()) {
    QScreen* screen = QGuiApplication::primaryScreen();
    screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  }
  setGeometry(screenRect);
  geometry_ = FullScreenBrowserGeometry::Make(screenRect.width(), screenRect.height(),
                                              renderCell ? cellSize : kViewerCell);
  // A start index outside the list is moved to its nearest end: with 5 pictures, 9 becomes 4 and
  // -1 becomes 0.
  m_Current = std::clamp(m_Current, 0, int(m_pList->size()) - 1);
  // The picture changes at each tick, so a full blink takes 500 ms.
  if (!ownBlinkClock) timer_.start(250);
  const int rc = exec();
  timer_.stop();
  return rc == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
}

QImage CFullScreenBrowser::Render(const std::string& path, bool sharpen) {
  if (!m_pCache) return {};
  // renderCell takes the place of the thumbnail cache, and sharpen has an effect only through it.
  if (renderCell) return renderCell(path, sharpen);
  int w = 0, h = 0;
  std::unique_ptr<CDib> thumb = m_pCache->GetThumb(path.c_str(), w, h);
  std::unique_ptr<CDib> cell = MakeViewerBrowserCell(thumb.get());
  return cell ? SectionToImage(cell->m_hBitmap) : QImage();
}

QImage CFullScreenBrowser::Cell(const std::string& path) {
  const QString key = QString::fromStdString(path);
  if (auto it = cells_.constFind(key); it != cells_.constEnd()) return *it;
  QImage cell = Render(path, false);
  // A cell that failed isn't kept, so the next paint tries it again.
  if (!cell.isNull()) cells_.insert(key, cell);
  return cell;
}

QImage CFullScreenBrowser::Frame() {
  QImage frame(size(), QImage::Format_RGB32);
  // Red is in the lowest byte of background: 0x0000FF is pure red.
  frame.fill(QColor(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF));
  if (!m_pList || m_pList->empty()) return frame;
  QPainter p(&frame);
  const int count = int(m_pList->size());
  const int first = geometry_.PageFirst(m_Current);
  const int end = geometry_.PageEnd(first, count);
  const plat::Rect cur = geometry_.CellRect(m_Current, first);
  // Kept for Blink, which does nothing until a frame has set it.
  currentCell_ = QRect(cur.left, cur.top, cur.right - cur.left, cur.bottom - cur.top);
  for (int i = first; i < end; ++i) {
    const QImage cell = (i == m_Current && !blinkCell_.isNull()) ? blinkCell_ : Cell((*m_pList)[size_t(i)]);
    if (cell.isNull()) continue;
    const plat::Rect r = geometry_.CellRect(i, first);
    // Centres a smaller picture: one 120 wide in a cell of 160 starts 20 in.
    p.drawImage(r.left + (geometry_.cell - cell.width()) / 2, r.top + (geometry_.cell - cell.height()) / 2, cell);
  }
  return frame;
}

void CFullScreenBrowser::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Frame());
}

void CFullScreenBrowser::Blink() {
  if (!m_pList || currentCell_.isEmpty() || m_Current >= int(m_pList->size())) return;
  ++blink_;
  // Rendered anew at each tick, as cells_ holds the form made without sharpen.
  const QImage cell = Render((*m_pList)[size_t(m_Current)], true);
  if (cell.isNull()) {
    blinkCell_ = QImage();
    return;
  }
  blinkCell_ = (blink_ & 1) ? MixedCell(cell, renderCell ? 64 : 255) : cell;
  update(currentCell_);
}

void CFullScreenBrowser::OnKey(int key) {
  if (!m_pList) return;
  const int count = int(m_pList->size());
  auto move = [&](Key k) {
    m_Current = geometry_.Move(k, m_Current, count);
    // The blink picture shows the cell just left; if kept, it would be drawn in the new cell until
    // the next tick.
    blinkCell_ = QImage();
    update();
  };
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); break;
    case Qt::Key_Escape: reject(); break;
    case Qt::Key_Space:
      // Queued, so the callback runs after the key event has been handled; it gets the picture
      // that is current at that time.
      if (showImageInfo)
        QMetaObject::invokeMethod(
            this, [this] { showImageInfo((*m_pList)[size_t(m_Current)]); }, Qt::QueuedConnection);
      break;
    case Qt::Key_Left: move(Key::Left); break;
    case Qt::Key_Right: move(Key::Right); break;
    case Qt::Key_Up: move(Key::Up); break;
    case Qt::Key_Down: move(Key::Down); break;
    case Qt::Key_Home: move(Key::Home); break;
    case Qt::Key_End: move(Key::End); break;
    case Qt::Key_PageUp: move(Key::PageUp); break;
    case Qt::Key_PageDown: move(Key::PageDown); break;
    default: break;
  }
}

void CFullScreenBrowser::keyPressEvent(QKeyEvent* e) { OnKey(e->key()); }

void CFullScreenBrowser::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    reject();
    return;
  }
  if (e->button() != Qt::LeftButton || !m_pList) return;
  const QPoint at = e->position().toPoint();
  // Tests against the page now shown; a click beside the cells gives a negative index and changes
  // nothing.
  const int index = geometry_.HitTest(at.x(), at.y(), geometry_.PageFirst(m_Current), int(m_pList->size()));
  if (index < 0) return;
  m_Current = index;
  accept();
}

void CFullScreenBrowser::wheelEvent(QWheelEvent* e) {
  // Turns one page per wheel event, whatever the size of the step.
  OnKey(e->angleDelta().y() < 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
}

bool CFullScreenBrowser::event(QEvent* e) {
  static const QEvent::Type newThumbs = WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs);
  if (e->type() == newThumbs) {
    // Without this the next paint would draw the cells made from the earlier thumbnails.
    cells_.clear();
    update();
    return true;
  }
  return QDialog::event(e);
}

// Its meta-object here, not in the library's shared moc unit, so that a
// program that links this window alone (Kvshow) pulls in nothing else.
#include "moc_FullScreenBrowser.cpp"
