/*
 * Sorts file-system rows with folders first and the chosen column next, falling back to the name
 * order on ties.
 */
#include "editor/browse/ui/NameSortProxy.h"

#include <QDateTime>
#include <QFileSystemModel>

#include "editor/shell/NameOrder.h"

CNameSortProxy::CNameSortProxy(QFileSystemModel* files, QObject* parent) : QSortFilterProxyModel(parent), files_(files) {
  setSourceModel(files);
}

// For descending order the proxy calls this with the sides swapped, so the folder test is turned
// round to keep folders on top.
bool CNameSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const CNameOrder& names = CNameOrder::Current();
  const QFileInfo a = files_->fileInfo(left), b = files_->fileInfo(right);
  // Folders before files, as the model itself sorts them.
  if (a.isDir() != b.isDir()) return sortOrder() == Qt::AscendingOrder ? a.isDir() : b.isDir();
  int c = 0;
  switch (left.column()) {
    case 1:
      c = a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
      break;
    case 2:
      c = names.Compare(files_->type(left), files_->type(right));
      break;
    case 3:
      c = a.lastModified() < b.lastModified() ? -1 : a.lastModified() > b.lastModified() ? 1 : 0;
      break;
    default:
      break;
  }
  // Also decides the name column, which leaves c at 0.
  if (c == 0) c = names.Compare(a.fileName(), b.fileName());
  return c < 0;
}
