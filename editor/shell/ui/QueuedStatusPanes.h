#pragma once
// Status panes for a job on a thread of its own: each call is passed on to
// the panes of the user-interface thread in the order made, without waiting
// for it. The client width is the one read when this was made, on the
// user-interface thread.
#include "editor/shell/IStatusPanes.h"

class QObject;

class CQueuedStatusPanes : public IStatusPanes {
 public:
  // panes may be null (nothing shown); context is an object of the
  // user-interface thread that outlives the calls still queued.
  CQueuedStatusPanes(IStatusPanes* panes, QObject* context);

  int ClientWidth() const override { return width_; }
  void SetPaneText(int pane, const std::string& text) override;
  void SetPaneWidth(int pane, int width) override;
  void SetPaneTextColor(int pane, plat::ColorRef colour) override;
  void EnablePaneProgressBar(int pane, int64_t total, bool showText) override;
  void SetPaneProgress(int pane, int64_t value) override;
  void UpdateStatusBar(int flags, plat::ColorRef colour) override;

 private:
  template <class Call>
  void Post(Call call);

  IStatusPanes* panes_;
  QObject* context_;
  int width_;
};
