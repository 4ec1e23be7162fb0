#include "editor/shell/ui/MainFrame.h"

CMainFrame::CMainFrame(const CServices& services, CProgramSettings& settings, QWidget* parent)
    : QMainWindow(parent), services_(services), settings_(settings) {
  setWindowTitle(QStringLiteral("Kalvero"));
  resize(1024, 768);
}

CMainFrame::~CMainFrame() = default;
