/*
 * Shows slides as icons and reports the start of a drag to a callback. The model reads the path
 * vector by reference and calls label and thumbnail whenever an item is needed, so the vector must
 * outlive the model and Reset must follow a change to it. The view arms itself on a left press
 * over an item and calls beginDrag once the pointer has moved far enough.
 */
#include "editor/browse/ui/SlideListView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

int CSlideListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(slides_.size());
}

QVariant CSlideListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(slides_.size())) return {};
  const std::string& path = slides_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole && label) return label(index.row());
  if (role == Qt::DecorationRole && thumbnail) {
    const QImage image = thumbnail(path);
    if (!image.isNull()) return QPixmap::fromImage(image);
  }
  return {};
}

CSlideListView::CSlideListView(QWidget* parent) : QListView(parent) {
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(false);
  setWrapping(true);
  // Qt then takes one item's size for all, which spares the layout a thumbnail request per slide.
  setUniformItemSizes(true);
}

void CSlideListView::mousePressEvent(QMouseEvent* e) {
  QListView::mousePressEvent(e);
  armed_ = e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid();
  pressed_ = e->position().toPoint();
}

void CSlideListView::mouseMoveEvent(QMouseEvent* e) {
  if (armed_ && (e->buttons() & Qt::LeftButton) &&
      (e->position().toPoint() - pressed_).manhattanLength() >= QApplication::startDragDistance()) {
    // Disarmed before the call, so that one press starts at most one drag even if beginDrag runs
    // an event loop.
    armed_ = false;
    if (beginDrag) beginDrag(pressed_);
    return;
  }
  QListView::mouseMoveEvent(e);
}
