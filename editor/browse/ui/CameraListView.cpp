#include "editor/browse/ui/CameraListView.h"

#include <algorithm>

#include "editor/shell/ui/ControlIds.h"

CCameraListView::CCameraListView(QWidget* parent) : QListView(parent), model_(this) {
  SetControlId(this, IDC_LIST);
  setModel(&model_);
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setUniformItemSizes(true);
  setWrapping(true);
}

std::vector<int> CCameraListView::SelectedIndexes() const {
  std::vector<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedIndexes()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  std::vector<int> out;
  for (int row : rows) out.push_back(model_.IndexAt(row));
  return out;
}

int CCameraListView::SelectedCount() const { return int(selectionModel()->selectedIndexes().size()); }

void CCameraListView::startDrag(Qt::DropActions) {
  const int index = model_.IndexAt(currentIndex().row());
  if (index >= 0 && onBeginDrag) onBeginDrag(index);
}

QModelIndex CCameraListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if ((action != MovePageUp && action != MovePageDown) || Count() == 0)
    return QListView::moveCursor(action, modifiers);
  const int rowHeight = std::max(1, gridSize().height());
  const int rows = std::max(1, viewport()->height() / rowHeight);
  // The cells of one row: those beside the first.
  const int top = visualRect(model_.index(0, 0)).top();
  int across = 1;
  while (across < Count() && visualRect(model_.index(across, 0)).top() == top) ++across;
  const int current = std::max(0, currentIndex().row());
  const int step = rows * across * (action == MovePageUp ? -1 : 1);
  return model_.index(std::clamp(current + step, 0, Count() - 1), 0);
}
