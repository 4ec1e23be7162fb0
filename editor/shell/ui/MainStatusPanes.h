#pragma once
// The main frame's status bar as the progress reporter writes it. Each call
// looks the bar up through the main frame, so the adapter outlives frames;
// without a frame or status bar every call does nothing (width 0).
#include "editor/shell/IStatusPanes.h"

class CMainStatusPanes : public IStatusPanes {
 public:
  int ClientWidth() const override;
  void SetPaneText(int pane, const std::string& text) override;
  void SetPaneWidth(int pane, int width) override;
  void SetPaneTextColor(int pane, plat::ColorRef colour) override;
  void EnablePaneProgressBar(int pane, int64_t total, bool showText) override;
  void SetPaneProgress(int pane, int64_t value) override;
  void UpdateStatusBar(int flags, plat::ColorRef colour) override;
};

// The one adapter the program's jobs hand to StatusProgress.
IStatusPanes* MainStatusPanes();
