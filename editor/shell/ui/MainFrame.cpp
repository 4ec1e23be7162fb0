#include "editor/shell/ui/MainFrame.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Kalvero"));
  resize(1024, 768);
}

CMainFrame::~CMainFrame() = default;
