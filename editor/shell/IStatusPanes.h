#pragma once
// The panes of the main status bar as the headless code writes them; the
// status bar widget implements it.
#include <cstdint>
#include <string>

#include "platform/BitmapTypes.h"

class IStatusPanes {
 public:
  virtual ~IStatusPanes() = default;
  // Width of the bar's client area in pixels.
  virtual int ClientWidth() const = 0;
  virtual void SetPaneText(int pane, const std::string& text) = 0;
  virtual void SetPaneWidth(int pane, int width) = 0;
  virtual void SetPaneTextColor(int pane, plat::ColorRef colour) = 0;
  // Turns the pane into a progress bar of the range 0..total, optionally
  // showing its percentage as text.
  virtual void EnablePaneProgressBar(int pane, int64_t total, bool showText) = 0;
  // Sets the pane's progress and redraws it at once.
  virtual void SetPaneProgress(int pane, int64_t value) = 0;
  // The status-bar updater: refills the panes the flag bits name.
  virtual void UpdateStatusBar(int flags, plat::ColorRef colour) = 0;
};
