/*
 * Stores a numeric id on a widget as a dynamic property and finds widgets by it, so that lists of
 * ids can switch whole groups of controls.
 */
#include "editor/shell/ui/ControlIds.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QVariant>
#include <QWidget>

namespace {
const char kIdProperty[] = "kalveroControlId";
}

void SetControlId(QWidget* control, int id) {
  if (control) control->setProperty(kIdProperty, id);
}

// A widget without the property yields an invalid QVariant, whose toInt() is 0.
int ControlId(const QWidget* control) { return control ? control->property(kIdProperty).toInt() : 0; }

QWidget* FindControl(const QWidget* dialog, int id) {
  // Id 0 is refused because unmarked widgets report it too; the search would return the first of
  // them.
  if (!dialog || id == 0) return nullptr;
  for (QWidget* w : dialog->findChildren<QWidget*>())
    if (ControlId(w) == id) return w;
  return nullptr;
}

int MakeIdList(std::vector<int>& ids, std::initializer_list<int> list) {
  ids.assign(list.begin(), list.end());
  return int(ids.size());
}

int EnableIdList(const std::vector<int>& ids, const QWidget* dialog, bool enable) {
  for (int id : ids)
    if (QWidget* w = FindControl(dialog, id)) w->setEnabled(enable);
  return int(ids.size());
}

int SelectAllListItems(QAbstractItemView& list, bool select) {
  QAbstractItemModel* model = list.model();
  QItemSelectionModel* selection = list.selectionModel();
  if (!model || !selection) return 0;
  const int rows = model->rowCount(list.rootIndex());
  if (rows == 0) return 0;
  // One column is enough, since the Rows flag below widens the range to whole rows.
  const QItemSelection all(model->index(0, 0, list.rootIndex()),
                           model->index(rows - 1, 0, list.rootIndex()));
  selection->select(all, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                             QItemSelectionModel::Rows);
  return rows;
}
