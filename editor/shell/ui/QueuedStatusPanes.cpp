#include "editor/shell/ui/QueuedStatusPanes.h"

#include <QMetaObject>
#include <QObject>

CQueuedStatusPanes::CQueuedStatusPanes(IStatusPanes* panes, QObject* context)
    : panes_(panes), context_(context), width_(panes ? panes->ClientWidth() : 0) {}

template <class Call>
void CQueuedStatusPanes::Post(Call call) {
  if (!panes_) return;
  QMetaObject::invokeMethod(context_, [panes = panes_, call] { call(*panes); }, Qt::QueuedConnection);
}

void CQueuedStatusPanes::SetPaneText(int pane, const std::string& text) {
  Post([pane, text](IStatusPanes& p) { p.SetPaneText(pane, text); });
}

void CQueuedStatusPanes::SetPaneWidth(int pane, int width) {
  Post([pane, width](IStatusPanes& p) { p.SetPaneWidth(pane, width); });
}

void CQueuedStatusPanes::SetPaneTextColor(int pane, plat::ColorRef colour) {
  Post([pane, colour](IStatusPanes& p) { p.SetPaneTextColor(pane, colour); });
}

void CQueuedStatusPanes::EnablePaneProgressBar(int pane, int64_t total, bool showText) {
  Post([pane, total, showText](IStatusPanes& p) { p.EnablePaneProgressBar(pane, total, showText); });
}

void CQueuedStatusPanes::SetPaneProgress(int pane, int64_t value) {
  Post([pane, value](IStatusPanes& p) { p.SetPaneProgress(pane, value); });
}

void CQueuedStatusPanes::UpdateStatusBar(int flags, plat::ColorRef colour) {
  Post([flags, colour](IStatusPanes& p) { p.UpdateStatusBar(flags, colour); });
}
