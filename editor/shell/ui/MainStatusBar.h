#pragma once
// The main window's status bar: twelve panes, left to right. Panes 0 to 8
// carry id 105 (0 file name with its bitmap, 1 file size, 2 pixel size, 3
// zoom, 4 to 6 colour values, 7 position, 8 the stretching progress pane
// without border); 9 to 11 are the caps-lock, num-lock and scroll-lock
// indicators (59137 to 59139). A pane's width is its content width in
// pixels; width 0 hides it. A text or progress change is painted at once
// when the bar was last painted more than a throttle interval ago, so that a
// job that never returns to the event loop still shows it; otherwise with the
// next such change or the next event-loop pass. Out-of-range pane indexes are
// ignored (getters give empty values).
#include <QColor>
#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <array>
#include <optional>

#include "editor/shell/ProgressThrottle.h"
#include "editor/shell/ui/QtClock.h"

class CStatusPane;
class QProgressBar;

class CMainStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  static constexpr int kId = 59393;
  static constexpr int kPaneCount = 12;
  static constexpr int kProgressPane = 8;

  explicit CMainStatusBar(QWidget* parent = nullptr);
  ~CMainStatusBar() override;

  int PaneId(int pane) const;
  void SetPaneText(int pane, const QString& text);
  QString PaneText(int pane) const;
  void SetPaneWidth(int pane, int width);
  int PaneWidth(int pane) const;
  void SetPaneTipText(int pane, const QString& tip);
  QString PaneTipText(int pane) const;
  // An invalid colour gives the bar's own text colour back.
  void SetPaneTextColor(int pane, const QColor& color);
  QColor PaneTextColor(int pane) const;

  // The progress bar of pane 8: shown with the given total (0 .. total),
  // optionally with its percentage as text, or switched off.
  void EnableProgress(bool on, int total = 100, bool showText = false);
  void SetProgress(int value);
  bool IsProgressOn() const;
  int Progress() const;
  int ProgressTotal() const;

  // Width a text needs in a pane: measured with the bar's font, plus 2.
  int TextWidth(const QString& text) const;

  // The clock of the repaint throttle (null: the bar's own). Changes show
  // at most ten times a second: more is lost on the eye and costs the
  // widgets' thread beside a running job.
  static constexpr uint32_t kRepaintMs = 100;
  void SetClock(IClock* clock);

 private:
  CStatusPane* Pane(int pane) const;
  // Shows what changed once the throttle's interval has passed (repainted
  // at once, for a job that keeps the event loop waiting); texts and a bar
  // value held back meanwhile are shown by the event loop at the interval's
  // end.
  void ShowChanges();
  void ApplyHeld();
  void WakeWhenDue();

  CQtClock ownClock_;
  CProgressThrottle throttle_{&ownClock_, kRepaintMs};

  std::array<CStatusPane*, kPaneCount> panes_{};
  QProgressBar* progress_ = nullptr;
  int progressValue_ = 0;  // the job's; the bar shows it once due
  std::array<std::optional<QString>, kPaneCount> heldTexts_;
  QTimer heldDue_;
};
