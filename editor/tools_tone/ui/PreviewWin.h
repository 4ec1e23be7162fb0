#pragma once
// The preview of an adjustment dialog on one of its controls (644): paints
// what CPreviewModel composes with the dialog's Render, runs the delayed
// repaint ("PreviewDelay") and feeds the histogram pane; left drag moves
// the detail view, right click switches fit and detail mode, a left
// double-click goes to OnClick.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "editor/tools_tone/PreviewModel.h"

class CPreviewWin : public CPreviewModel {
 public:
  CPreviewWin();
  ~CPreviewWin() override;

  // clock and delay drive Refresh (no clock: at once); pane may be null.
  void SetPreviewServices(IClock* clock, int delayMs, IHistogramFeed* pane);
  // Takes over control and builds the scaled images for its size; FALSE
  // when they cannot be made.
  int Attach(QWidget* control, CDib* document);
  // A repaint after the preview delay; Invalidate repaints at once.
  void Refresh();
  void Invalidate();
  QWidget* Control() const { return control_; }
  // The last composed picture as painted (tests and screenshots).
  QImage Painted() const;

  // The dialog's operation on source; the default is a plain copy.
  virtual std::unique_ptr<CDib> Render(CDib& source);
  // A left double-click at this client point.
  virtual void OnClick(plat::Point* point) { (void)point; }

 private:
  class Hook;
  void Paint();

  QPointer<QWidget> control_;
  std::unique_ptr<Hook> hook_;
  std::unique_ptr<CPreviewRefresh> refresh_;
  IClock* clock_ = nullptr;
  int delay_ = 0;
  IHistogramFeed* pane_ = nullptr;
};
