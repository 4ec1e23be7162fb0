#pragma once
// Paints the file list's cells: the caption thumbnail of each item from the
// pane's cache, kept rendered in a small memory cache by path and thumbnail
// key (so a rewritten file is drawn again), emptied when new thumbnails come.
#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>
#include <functional>
#include <list>
#include <string>

class CFileShellList;
class CThumbCache;
class CThumbTiles;

// The caption thumbnail of a file (MakeCaptionThumbnail with the date text)
// as a picture; null on failure.
QImage RenderCaptionCell(CThumbTiles& tiles, CThumbCache& cache, const std::string& path);

class CThumbCellDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kCells = 256;  // rendered cells kept
  // render: the caption thumbnail of a path (null image on failure).
  CThumbCellDelegate(CFileShellList& list, std::function<QImage(const std::string& path)> render);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  void Clear();
  // Drops the cells of one file.
  void Forget(const std::string& path);
  int CachedCells() const { return int(cells_.size()); }
  // The cell image of an item (rendered when not cached).
  QImage Cell(int item) const;

 private:
  CFileShellList& list_;
  std::function<QImage(const std::string&)> render_;
  mutable QHash<QString, QImage> cells_;
  mutable std::list<QString> order_;  // oldest first
};
