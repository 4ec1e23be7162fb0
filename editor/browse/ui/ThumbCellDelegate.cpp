/*
 * Draws the list's cells from rendered caption thumbnails and keeps recent ones in memory. paint
 * asks Cell for the row's picture, and Cell calls render_ only when the path and its thumbnail key
 * are not in cells_. cells_ and order_ must hold the same ids, since order_ decides which cell is
 * dropped when the store is full.
 */
#include "editor/browse/ui/ThumbCellDelegate.h"

#include <QPainter>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/shell/ExifTexts.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "imagelib/ui/SectionImage.h"

QImage RenderCaptionCell(CThumbTiles& tiles, CThumbCache& cache, const std::string& path) {
  CDib tile;
  int w = 0, h = 0;
  const ImageDateText date = [](const char* p) {
    std::string text;
    GetImageDateText(p, text);
    return text;
  };
  if (!tiles.MakeCaptionThumbnail(tile, path.c_str(), cache, &w, &h, date)) return {};
  return SectionToImage(tile.m_hBitmap);
}

CThumbCellDelegate::CThumbCellDelegate(CFileShellList& list, std::function<QImage(const std::string&)> render)
    : QStyledItemDelegate(&list), list_(list), render_(std::move(render)) {}

void CThumbCellDelegate::Clear() {
  cells_.clear();
  order_.clear();
}

void CThumbCellDelegate::Forget(const std::string& path) {
  // The newline ends the path inside an id, so forgetting "a.jp" leaves "a.jpg" alone. One path
  // can have several ids with different keys, so the loop goes on after a match.
  const QString prefix = QString::fromStdString(path + '\n');
  for (auto it = order_.begin(); it != order_.end();) {
    if (it->startsWith(prefix)) {
      cells_.remove(*it);
      it = order_.erase(it);
    } else {
      ++it;
    }
  }
}

QImage CThumbCellDelegate::Cell(int item) const {
  std::string path;
  if (!list_.GetItemPath(path, item)) return {};
  std::string key;
  CThumbCache::MakeKey(path.c_str(), key);
  const QString id = QString::fromStdString(path + '\n' + key);
  if (auto it = cells_.constFind(id); it != cells_.constEnd()) return *it;
  QImage cell = render_ ? render_(path) : QImage();
  // A failed render is not stored, so the next paint tries it again.
  if (cell.isNull()) return cell;
  // The cell stored first goes first; a hit above does not renew its place. With 256 cells kept,
  // the 257th pushes out the oldest.
  if (int(cells_.size()) >= kCells) {
    cells_.remove(order_.front());
    order_.pop_front();
  }
  cells_.insert(id, cell);
  order_.push_back(id);
  return cell;
}

void CThumbCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int box = list_.ThumbWidth();
  const QRect r = option.rect;
  const QImage cell = Cell(index.row());
  // Centred across the cell and flush with its top: a box of 100 in a cell 108 wide starts 4
  // pixels in.
  const QRect image(r.left() + (r.width() - box) / 2, r.top(), box, box);
  if (!cell.isNull()) painter->drawImage(image.topLeft(), cell);
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& pal = option.palette;
  const QRect text(r.left(), r.top() + box, r.width(), r.height() - box);
  if (selected) {
    painter->fillRect(text, pal.highlight());
    painter->setPen(QPen(pal.highlight().color(), 2));
    // The pen is two pixels wide and straddles the line, so the inset of one keeps the frame
    // inside the image square.
    painter->drawRect(image.adjusted(1, 1, -1, -1));
  }
  painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
  painter->setFont(option.font);
  painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
  if (option.state & QStyle::State_HasFocus) {
    painter->setPen(QPen(pal.text().color(), 1, Qt::DotLine));
    // drawRect with a one-pixel pen reaches one pixel past the width and height, so the rectangle
    // is shortened to stay in the cell.
    painter->drawRect(r.adjusted(0, 0, -1, -1));
  }
}

QSize CThumbCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  const QFontMetrics metrics(option.font);
  // Room for the square, 4 pixels on either side and one line of text: a thumbnail width of 100
  // and a font 14 high give 108 x 116.
  return {list_.ThumbWidth() + 8, list_.ThumbWidth() + metrics.height() + 2};
}
