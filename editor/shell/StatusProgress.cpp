/*
 * Turns a job's running position into a whole percentage on one status bar pane and shows its text
 * in another. A new total or position leads to Update, which redraws the progress only when the
 * percentage moves. A null bar is allowed; the counting then goes on unseen.
 */
#include "editor/shell/StatusProgress.h"

#include "editor/shell/IStatusPanes.h"

namespace {
constexpr int kAllFlags = 255;
}

StatusProgress::StatusProgress(IStatusPanes* b) : bar(b) { Reset(); }

StatusProgress::~StatusProgress() {
  if (bar) bar->UpdateStatusBar(kAllFlags, 0);
}

int StatusProgress::Percent(double done, double total) {
  if (total == 0) return 0;
  // Rounded to the nearest whole number: 2 of 3 gives 66.67 + 0.5, cut to 67.
  return int(done / total * 100 + 0.5);
}

void StatusProgress::Reset() {
  total = 0;
  done = 0;
  shown = 0;
  if (!bar) return;
  for (int pane = 0; pane <= kTextPane; ++pane) {
    bar->SetPaneText(pane, std::string());
    bar->SetPaneWidth(pane, 0);
  }
  bar->SetPaneTextColor(kTextPane, 0);
  bar->SetPaneWidth(kTextPane, bar->ClientWidth() / 2);
}

void StatusProgress::SetTotal(uint64_t value) {
  if (double(value) == total) return;
  total = double(value);
  if (bar) {
    bar->EnablePaneProgressBar(kBarPane, 100, true);
    bar->SetPaneWidth(kTextPane, value != 0 ? bar->ClientWidth() / 2 : bar->ClientWidth());
  }
  // The position stays and is shown against the new total.
  SetPos(int64_t(done));
}

void StatusProgress::SetPos(int64_t value) {
  done = double(value);
  Update();
}

void StatusProgress::AddPos(int64_t amount) {
  done += double(amount);
  Update();
}

void StatusProgress::SetText(const char* text) {
  if (!bar) return;
  const std::string t = text ? text : "";
  bar->SetPaneText(kTextPane, prefix.empty() ? t : prefix + ": " + t);
}

void StatusProgress::Update() {
  const int p = Percent(done, total);
  if (done <= 0 || p == 0 || p == shown) return;
  if (bar) bar->SetPaneProgress(kBarPane, p);
  shown = p;
}
