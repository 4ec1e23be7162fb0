#pragma once
// Dialog 378 "Plugins": the filters of the plug-in folder by category;
// a double click applies one to the view's image at once, Undo and Redo
// step through the filters applied here. The view keeps or drops the
// whole series by the dialog's result.
#include <QString>

#include "editor/automation/FilterPluginHost.h"
#include "editor/shell/Services.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/view/ImageUndo.h"

class CChildView;
struct CProgramSettings;
class IStatusPanes;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CPluginsDialog : public CResizableDialog, public CFilterPluginHost {
  Q_OBJECT

 public:
  enum { IDD = 378, IDC_TREE = 1024, IDC_UNDO = 873, IDC_REDO = 874, IDC_STATUS = 1025 };

  CPluginsDialog(QWidget* parent, CChildView& view, const CServices& services, const CProgramSettings& settings,
                 IStatusPanes* bar);
  ~CPluginsDialog() override;

  void OnProgress(int32_t done, int32_t total) override;
  bool TestAbort() override;

  QTreeWidget* Tree() const { return tree_; }
  QString StatusText() const;
  const CImageUndo& UndoStore() const { return m_Undo; }

  void OnScan();
  void OnRunItem(QTreeWidgetItem* item);
  void OnUndo();
  void OnRedo();

  void done(int result) override;
  void reject() override;

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void UpdateButtons();
  void SetRunning(bool running);
  void AfterStep(int changed);

  CChildView& view_;
  CServices services_;
  std::string folder_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* undo_;
  QPushButton* redo_;
  QTreeWidget* tree_;
  QLabel* status_;
  CImageUndo m_Undo;
  bool m_bFirstProgress = false;
  StatusProgress m_Progress;
  bool running_ = false;
  bool cancelled_ = false;
  bool windowsToldOnce_ = false;
};
