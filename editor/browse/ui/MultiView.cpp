/*
 * Shows a set of pictures in a grid over a screen area and lets the user open one or see its
 * details. The first showEvent queues LoadImages, which sizes the window, computes the grid and
 * then loads picture by picture, repainting after each. Painting goes through Frame, which
 * composes everything off screen from pictures_. An index means the same item in m_Paths, images_,
 * pictures_ and the grid, and the mouse handlers rely on that when CellAt turns a point into an
 * index.
 */
#include "editor/browse/ui/MultiView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "editor/browse/MultiViewLayout.h"
#include "editor/browse/ui/ScreenText.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "imagelib/ui/SectionImage.h"

namespace {

// A one-pixel frame lit from the top left: raised has light top and left lines, sunken swaps the
// two colours.
void Edge(QPainter& p, QRect r, bool raised) {
  const QPalette pal = QApplication::palette();
  const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
  p.setPen(raised ? light : dark);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(raised ? dark : light);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

CMultiView::CMultiView(QWidget* parent, FullScreenEnv env) : QDialog(parent), env_(std::move(env)) {
  setWindowTitle(QStringLiteral("MultiView"));
}

CMultiView::~CMultiView() = default;

void CMultiView::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!loaded_) {
    loaded_ = true;
    // Queued so that showing the window finishes before the slow loading starts.
    QMetaObject::invokeMethod(this, &CMultiView::LoadImages, Qt::QueuedConnection);
  }
}

void CMultiView::LoadImages() {
  // Also set here so that a direct call before showing isn't repeated by showEvent.
  loaded_ = true;
  env_.FillFromFrame();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (area.isEmpty()) {
    QScreen* screen = QGuiApplication::primaryScreen();
    area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  }
  setGeometry(area);
  if (env_.settings && background_.isNull()) {
    // The program's background tile.
    CThumbTiles tiles(*env_.settings);
    tiles.BuildThumbnailTile();
    if (tiles.Background().m_hBitmap) background_ = SectionToImage(tiles.Background().m_hBitmap);
  }
  const int cw = area.width(), ch = area.height();
  int w = 0, h = 0;
  if (!m_Paths.empty()) CDib::GetSize(m_Paths.front().c_str(), w, h);
  MultiViewGrid(int(m_Paths.size()), w, h, columns_, rows_);
  cellW_ = cw / columns_;
  cellH_ = ch / rows_;
  images_.clear();
  pictures_.clear();
  if (isVisible()) repaint();
  for (const std::string& path : m_Paths) {
    // Four pixels less than the cell leave two on each side for the sunken edge in DrawCell.
    std::unique_ptr<CDib> image = LoadMultiViewImage(path.c_str(), cellW_ - 4, cellH_ - 4);
    // Skipping a bad file instead would shift later pictures against m_Paths, giving them wrong
    // captions and clicks.
    if (!image) break;
    pictures_.push_back(SectionToImage(image->m_hBitmap));
    images_.push_back(std::move(image));
    // repaint paints at once; update would wait for the event loop, which this loop holds up.
    if (isVisible()) repaint();
  }
  QApplication::restoreOverrideCursor();
}

int CMultiView::CellAt(QPoint p) const {
  const int i = MultiViewCellAt(p.x(), p.y(), cellW_, cellH_, columns_);
  // Limited by the paths, not the loaded pictures, so a cell whose picture failed still answers.
  // With three paths in a 2 by 2 grid, index 3 gives -1.
  return i >= 0 && i < int(m_Paths.size()) ? i : -1;
}

void CMultiView::DrawCell(QPainter& p, QImage& frame, int i) {
  // Cells run row by row: with three columns, index 4 is column 1, row 1.
  const QRect cell((i % columns_) * cellW_, (i / columns_) * cellH_, cellW_, cellH_);
  const QImage& pic = pictures_[size_t(i)];
  const QRect image(cell.left() + (cellW_ - pic.width()) / 2, cell.top() + (cellH_ - pic.height()) / 2, pic.width(),
                    pic.height());
  p.drawImage(image.topLeft(), pic);
  if (env_.settings && env_.settings->FullScreenText) {
    // As the full-screen view's line, on a band that reads over any picture.
    p.setFont(CaptionFont());
    p.setClipRect(image);
    DrawOutlinedText(p, frame, image.adjusted(2, 2, -2, -2), Qt::TextWordWrap, ImageCaptionText(m_Paths[size_t(i)]));
    p.setClipping(false);
  }
  Edge(p, cell.adjusted(0, 0, -1, -1), true);
  Edge(p, image.adjusted(-2, -2, 1, 1), false);
}

QImage CMultiView::Frame() {
  QImage frame(size(), QImage::Format_RGB32);
  frame.fill(palette().color(QPalette::Button));
  QPainter p(&frame);
  if (!background_.isNull()) p.fillRect(frame.rect(), QBrush(background_));
  for (int i = 0; i < int(pictures_.size()); ++i) DrawCell(p, frame, i);
  return frame;
}

void CMultiView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Frame());
}

void CMultiView::ToggleText() {
  // Changes the object env_.settings points to, not a copy kept in the window.
  if (env_.settings) env_.settings->FullScreenText = !env_.settings->FullScreenText;
  repaint();
}

void CMultiView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(env_.help, "ComputerKontext.htm", "Mehrfachansicht");
    return;
  }
  if (e->key() == Qt::Key_T) {
    ToggleText();
    return;
  }
  QDialog::keyPressEvent(e);
}

void CMultiView::OnDoubleClick(QPoint p) {
  const int i = CellAt(p);
  if (i < 0) return;
  if (env_.openImage) env_.openImage(m_Paths[size_t(i)]);
  done(QDialog::Accepted);
}

void CMultiView::OnRightClick(QPoint p) {
  const int i = CellAt(p);
  if (i < 0 || !env_.showImageInfo) return;
  // Deferred until the mouse release has been handled; i is copied because the call runs after
  // this function returns.
  QMetaObject::invokeMethod(this, [this, i] {
    env_.showImageInfo(m_Paths[size_t(i)], true);
    activateWindow();
  }, Qt::QueuedConnection);
}

void CMultiView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OnDoubleClick(e->position().toPoint());
}

void CMultiView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) OnRightClick(e->position().toPoint());
}
