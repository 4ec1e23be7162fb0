#pragma once
// The main window of Kalvero.
#include <QMainWindow>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  CMainFrame(const CServices& services, CProgramSettings& settings, QWidget* parent = nullptr);
  ~CMainFrame() override;

  const CServices& Services() const { return services_; }
  CProgramSettings& Settings() { return settings_; }

 private:
  CServices services_;
  CProgramSettings& settings_;
};
