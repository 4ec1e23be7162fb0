#pragma once
// Dialog controls addressed by their numeric control ids, kept on each
// widget, so that groups of controls and layout trees can name them.
#include <initializer_list>
#include <vector>

class QAbstractItemView;
class QWidget;

void SetControlId(QWidget* control, int id);
// The control itself, for building controls in one expression.
template <class W>
W* WithId(W* control, int id) {
  SetControlId(control, id);
  return control;
}
// 0 when the widget carries none.
int ControlId(const QWidget* control);
// The first child of dialog (at any depth) with this id, or null.
QWidget* FindControl(const QWidget* dialog, int id);

// Empties ids and appends the ids given; returns their number.
int MakeIdList(std::vector<int>& ids, std::initializer_list<int> list);
// Enables or disables each listed control of the dialog (ids without a
// control are passed over); returns the number of ids.
int EnableIdList(const std::vector<int>& ids, const QWidget* dialog, bool enable);

// Selects or deselects every row of the list whatever its selection mode;
// returns the number of rows.
int SelectAllListItems(QAbstractItemView& list, bool select);
