#pragma once
// The main window of Kalvero. It holds the parts other subsystems reach
// through the accessors of FrameAccess.h: the active image view (the
// document and the widget showing it), the folder-tree and file-list panes,
// the current folder, the path favourites and the main status bar.
#include <QMainWindow>
#include <QPointer>
#include <string>

#include "editor/shell/PathFavorites.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"

class CChildView;
class CComputerList;
class CComputerTree;
class CMainStatusBar;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  CMainFrame(const CServices& services, CProgramSettings& settings, QWidget* parent = nullptr);
  ~CMainFrame() override;

  const CServices& Services() const { return services_; }
  CProgramSettings& Settings() { return settings_; }
  CPathFavorites& Favorites() { return favorites_; }

  // The view document and its widget (not owned; the widget may be null).
  void SetActiveView(CChildView* view, QWidget* widget);
  CChildView* ActiveView() const { return view_; }
  QWidget* ViewWidget() const { return viewWidget_; }

  void SetComputerTree(CComputerTree* tree);
  void SetComputerList(CComputerList* list);
  CComputerTree* ComputerTree() const;
  CComputerList* ComputerList() const;
  // The folder last read from the folder tree.
  std::string& CurrentFolder() { return currentFolder_; }

  // The status bar installed with setStatusBar, when it is the main one.
  CMainStatusBar* MainStatusBar() const;

 private:
  CServices services_;
  CProgramSettings& settings_;
  CPathFavorites favorites_;
  CChildView* view_ = nullptr;
  QPointer<QWidget> viewWidget_;
  QPointer<CComputerTree> tree_;
  QPointer<CComputerList> list_;
  std::string currentFolder_;
};
