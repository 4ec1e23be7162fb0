#pragma once
// Customising the toolbars: pick a toolbar, add commands of the table to
// it, remove or reorder its buttons, or reset it to its resource buttons
// (which installs its special buttons again). Modeless; every change is
// applied to the toolbar at once.
#include <QDialog>

class CMainFrame;
class CMainToolBar;
class QComboBox;
class QListWidget;

class CToolbarCustomize : public QDialog {
  Q_OBJECT
 public:
  explicit CToolbarCustomize(CMainFrame* frame);

  // The operations of the buttons, for the selected toolbar.
  void SelectToolbar(int index);
  void AddCommand(int id);  // 0 adds a separator; after the selected button
  void RemoveSelected();
  void MoveSelected(int delta);
  void ResetToolbar();

 private:
  CMainToolBar* Current() const;
  void FillButtons(int select);

  CMainFrame* frame_;
  QComboBox* bars_ = nullptr;
  QListWidget* commands_ = nullptr;
  QListWidget* buttons_ = nullptr;
};
