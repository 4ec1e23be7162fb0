#pragma once
// Status panes for a job on a thread of its own: each call is passed on to
// the panes of the user-interface thread in the order made, without waiting
// for it. Texts and bar values come at most once per interval of the clock
// (the status bar shows no more): the newest of each pane is held meanwhile
// and passed on at the interval's end, or before the next other call, so
// that a job naming thousands of steps wakes the user-interface thread ten
// times a second. The client width is the one read when this was made.
// Made and destroyed on the user-interface thread, once the job's calls
// have ended; the destructor hands over everything still queued or held.
#include <cstdint>
#include <memory>

#include "editor/shell/IStatusPanes.h"

class IClock;
class QObject;

class CQueuedStatusPanes : public IStatusPanes {
 public:
  static constexpr uint32_t kIntervalMs = 100;

  // panes may be null (nothing shown); context is an object of the
  // user-interface thread that outlives this; clock null: Qt's.
  CQueuedStatusPanes(IStatusPanes* panes, QObject* context, IClock* clock = nullptr);
  ~CQueuedStatusPanes() override;
  CQueuedStatusPanes(const CQueuedStatusPanes&) = delete;
  CQueuedStatusPanes& operator=(const CQueuedStatusPanes&) = delete;

  int ClientWidth() const override { return width_; }
  void SetPaneText(int pane, const std::string& text) override;
  void SetPaneWidth(int pane, int width) override;
  void SetPaneTextColor(int pane, plat::ColorRef colour) override;
  void EnablePaneProgressBar(int pane, int64_t total, bool showText) override;
  void SetPaneProgress(int pane, int64_t value) override;
  void UpdateStatusBar(int flags, plat::ColorRef colour) override;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  int width_;
};
