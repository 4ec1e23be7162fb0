/*
 * Forwards calls on the pane interface to the main frame's status bar and converts the values on
 * the way: UTF-8 text to QString, a packed colour to its channels, 64-bit counts to int.
 * UpdateStatusBar goes to the frame itself and so needs no bar.
 */
#include "editor/shell/ui/MainStatusPanes.h"

#include "editor/shell/ui/FrameWindow.h"
#include "editor/shell/ui/MainStatusBar.h"

namespace {
CMainStatusBar* Bar() {
  CFrameWindow* frame = GetMainFrame();
  return frame ? frame->MainStatusBar() : nullptr;
}
}  // namespace

int CMainStatusPanes::ClientWidth() const {
  CMainStatusBar* bar = Bar();
  return bar ? bar->rect().width() : 0;
}

void CMainStatusPanes::SetPaneText(int pane, const std::string& text) {
  if (CMainStatusBar* bar = Bar()) bar->SetPaneText(pane, QString::fromStdString(text));
}

void CMainStatusPanes::SetPaneWidth(int pane, int width) {
  if (CMainStatusBar* bar = Bar()) bar->SetPaneWidth(pane, width);
}

void CMainStatusPanes::SetPaneTextColor(int pane, plat::ColorRef c) {
  if (CMainStatusBar* bar = Bar()) bar->SetPaneTextColor(pane, QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)));
}

void CMainStatusPanes::EnablePaneProgressBar(int pane, int64_t total, bool showText) {
  CMainStatusBar* bar = Bar();
  // Just one pane holds a progress bar; other indexes are ignored. Enabling also sets the progress
  // back to 0.
  if (bar && pane == CMainStatusBar::kProgressPane) bar->EnableProgress(true, int(total), showText);
}

void CMainStatusPanes::SetPaneProgress(int pane, int64_t value) {
  CMainStatusBar* bar = Bar();
  if (bar && pane == CMainStatusBar::kProgressPane) bar->SetProgress(int(value));
}

void CMainStatusPanes::UpdateStatusBar(int flags, plat::ColorRef colour) {
  if (CFrameWindow* frame = GetMainFrame()) frame->UpdateStatusBar(flags, colour);
}

// Created on the first call and shared from then on; callers must not delete it.
IStatusPanes* MainStatusPanes() {
  static CMainStatusPanes panes;
  return &panes;
}
