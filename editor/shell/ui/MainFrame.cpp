/*
 * Records the pointers other parts register and hands them back through the accessors. The tree,
 * list and view widget sit in QPointers and read as null once destroyed; view_ is a plain pointer,
 * so replace it before its view goes.
 */
#include "editor/shell/ui/MainFrame.h"

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/ui/MainStatusBar.h"

CMainFrame::CMainFrame(const CServices& services, CProgramSettings& settings, QWidget* parent)
    : QMainWindow(parent), services_(services), settings_(settings) {
  setWindowTitle(QStringLiteral("Kalvero"));
  resize(1024, 768);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::SetActiveView(CChildView* view, QWidget* widget) {
  view_ = view;
  viewWidget_ = widget;
}

void CMainFrame::SetComputerTree(CComputerTree* tree) { tree_ = tree; }

void CMainFrame::SetComputerList(CComputerList* list) { list_ = list; }

CComputerTree* CMainFrame::ComputerTree() const { return tree_; }

CComputerList* CMainFrame::ComputerList() const { return list_; }

// Searched anew on each call, since no member holds the bar; null while none is installed.
CMainStatusBar* CMainFrame::MainStatusBar() const {
  return findChild<CMainStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
}
