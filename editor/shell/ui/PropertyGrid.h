#pragma once
// A two-column property grid on a QTreeWidget: one top-level row per named
// group, one row per property. Every edit is written straight into the
// CSettingsProperty it shows.
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/SettingsProperty.h"

class CPropertyGrid : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CPropertyGrid(QWidget* parent = nullptr);

  // Chooses a folder or program file for a row; false when cancelled.
  std::function<bool(const CSettingsProperty& row, std::string* chosen)> choosePath;

  // Shows rows (kept by the caller, which outlives the grid's use of them).
  void SetRows(std::vector<CSettingsProperty>* rows);
  // Shows the values of the rows again (after they changed outside).
  void Refresh();
  // The editor widget of a property row; null when there is none.
  QWidget* EditorOf(int data) const;
  // The name column: three quarters of the width (the default), or false:
  // as wide as the longest name, so long values (paths) show whole.
  void SetWideNames(bool wide) { wideNames_ = wide; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* MakeEditor(CSettingsProperty& row);
  void ShowValue(const CSettingsProperty& row, QWidget* editor);

  std::vector<CSettingsProperty>* rows_ = nullptr;
  bool wideNames_ = true;
  std::vector<std::pair<int, QWidget*>> editors_;
};
