/*
 * Adapts the file list widget to an interface that works with item numbers: a row is turned into
 * an index of the widget's model, column 0, and the widget is asked or changed through it. No
 * state is kept here, so answers follow the widget's current listing. Changes for a row out of
 * range do nothing, except that SetFocus then clears the focus.
 */
#include "editor/browse/ui/PaneListView.h"

#include <QItemSelectionModel>

#include "editor/browse/ui/FileShellList.h"

int CPaneListView::Count() const { return list_.ItemCount(); }

std::string CPaneListView::Path(int item) const {
  std::string path;
  list_.GetItemPath(path, item);
  return path;
}

bool CPaneListView::IsSelected(int item) const {
  return list_.selectionModel() && list_.selectionModel()->isSelected(list_.model()->index(item, 0));
}

void CPaneListView::SetSelected(int item, bool selected) {
  if (item < 0 || item >= Count() || !list_.selectionModel()) return;
  list_.selectionModel()->select(list_.model()->index(item, 0),
                                 selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int CPaneListView::Focus() const {
  const QModelIndex current = list_.selectionModel() ? list_.selectionModel()->currentIndex() : QModelIndex();
  return current.isValid() ? current.row() : -1;
}

void CPaneListView::SetFocus(int item) {
  if (!list_.selectionModel()) return;
  const QModelIndex index = item >= 0 && item < Count() ? list_.model()->index(item, 0) : QModelIndex();
  // The focus moves without scrolling (the top item is the caller's).
  const bool scrolls = list_.hasAutoScroll();
  list_.setAutoScroll(false);
  // NoUpdate moves the current row and leaves the selection alone.
  list_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  list_.setAutoScroll(scrolls);
}

int CPaneListView::Top() const {
  const QRect area = list_.viewport()->rect();
  // The first row even partly in view counts; an empty list gives -1.
  for (int i = 0; i < Count(); ++i)
    if (list_.visualRect(list_.model()->index(i, 0)).intersects(area)) return i;
  return -1;
}

void CPaneListView::ScrollToTop(int item) {
  if (item < 0 || item >= Count()) return;
  // After a new listing the items (and the scroll range) are laid out first.
  list_.LayoutNow();
  // Already the first row shown (a folder looked at again): nothing moves.
  const QRect at = list_.visualRect(list_.model()->index(item, 0));
  if (at.top() == 0 && at.isValid()) return;
  // Going to the end first makes the second scroll start from the same place each time. A row with
  // less than a page below it stops short of the top.
  list_.scrollTo(list_.model()->index(Count() - 1, 0));
  list_.scrollTo(list_.model()->index(item, 0), QAbstractItemView::PositionAtTop);
}

void CPaneListView::EnsureVisible(int item) {
  if (item >= 0 && item < Count()) list_.scrollTo(list_.model()->index(item, 0));
}

void CPaneListView::Display(const std::string& folder) { list_.DisplayFolder(folder.c_str()); }
