#pragma once
// The main window of Kalvero.
#include <QMainWindow>

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;
};
