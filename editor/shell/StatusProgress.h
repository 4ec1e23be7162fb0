#pragma once
// Progress of a long job in the main status bar: pane 7 shows the caption,
// pane 8 a percentage bar; the information panes 0 to 6 stay empty while the
// reporter lives, and its destructor gives the bar back to the status-bar
// updater. Amounts are 64-bit (bytes, files or steps). A null bar counts
// without showing anything. On the thread its panes belong to (a job on a
// thread of its own passes them on, see CQueuedStatusPanes).
#include <cstdint>
#include <string>

class IStatusPanes;

class StatusProgress {
 public:
  static constexpr int kTextPane = 7;
  static constexpr int kBarPane = 8;

  explicit StatusProgress(IStatusPanes* bar);
  StatusProgress(const StatusProgress&) = delete;
  StatusProgress& operator=(const StatusProgress&) = delete;
  virtual ~StatusProgress();

  // Total and done 0, nothing shown; panes 0 to 7 emptied, pane 7 in black
  // and half the bar's width.
  void Reset();
  // Nothing when total is the current total; else shows the bar and the
  // current amount again.
  void SetTotal(uint64_t total);
  void SetPos(int64_t done);
  void AddPos(int64_t amount);
  // Pane 7: prefix + ": " + text, or the text alone without prefix.
  void SetText(const char* text);

  // The percentage last shown (0 = none yet).
  int Shown() const { return shown; }
  // done / total * 100 rounded; 0 when total is 0.
  static int Percent(double done, double total);

  std::string prefix;

 private:
  void Update();

  IStatusPanes* bar;
  double total = 0;
  double done = 0;
  int shown = 0;
};
