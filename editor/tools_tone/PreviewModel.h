#pragma once
// The preview of the adjustment dialogs without its widget: a reduced copy
// of the document (never enlarged) and of the selection mask, composed for
// a control of a given size either fitted (the whole scaled source) or 1:1
// at the scroll offset, split at PreDiv into the processed part on the left
// and the unprocessed one, merged through the open mask editor's mask.
// Client points are measured from the picture, which lies 2 pixels inside
// the frame; a document side shorter than the control is centred.
#include <functional>
#include <memory>

#include "editor/shell/IClock.h"
#include "editor/view/HistogramFeed.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/GeomTypes.h"


// Set while an adjustment dialog's preview is attached; the image view
// leaves the histogram pane alone meanwhile.
bool PreviewActive();

class CPreviewModel : public CDib24Work {
 public:
  // A new image, the dialog's operation applied to source; null on failure.
  using RenderFn = std::function<std::unique_ptr<CDib>(CDib& source)>;

  // What a paint draws: image at (at.x, at.y) in client pixels, cut to
  // clip's size; a sunken edge on frame; the background outside frame.
  struct Picture {
    std::unique_ptr<CDib> image;
    plat::Point at{0, 0};
    plat::Rect clip{0, 0, 0, 0};
    plat::Rect frame{0, 0, 0, 0};
  };

  CPreviewModel() = default;
  CPreviewModel(const CPreviewModel&) = delete;
  CPreviewModel& operator=(const CPreviewModel&) = delete;
  ~CPreviewModel() override;

  // Builds the scaled source and, while the mask editor is open, the scaled
  // mask for a control of clientWidth x clientHeight; sets the first-
  // histogram flag. Fit mode, offsets and PreDiv stay. FALSE when an image
  // cannot be made (nothing is shown then).
  int Attach(CDib* document, int clientWidth, int clientHeight);
  bool Attached() const { return m_Scaled != nullptr; }

  // The picture of one paint; false (out untouched) when a render, merge or
  // scaling fails.
  bool Compose(const RenderFn& render, Picture& out);
  // Renders the scaled source once more for a visible histogram pane;
  // clears the first-histogram flag after a feed. False when that fails.
  bool FeedHistogram(const RenderFn& render, IHistogramFeed* pane);

  // A client point to a document pixel.
  void PreviewToImage(const plat::Point* in, plat::Point* out) const;
  // The document rectangle a detail view shows.
  void GetVisibleRect(plat::Rect* out) const;

  void LeftDown(plat::Point p);
  void LeftUp() { m_bDragging = false; }
  bool Dragging() const { return m_bDragging; }
  // While dragging: moves the detail view with the mouse (and the Ctrl
  // offset with ctrl held); true when the preview wants a Refresh.
  bool MouseMove(plat::Point p, bool ctrl);
  // Right button: switches fit and detail mode, centring the clicked point
  // in the detail view; true when the control wants a repaint.
  bool RightClick(plat::Point p);

  CDib* Document() const { return m_pDoc; }
  CDib* ScaledSource() const { return m_Scaled.get(); }
  int ClientWidth() const { return m_cw; }
  int ClientHeight() const { return m_ch; }
  // Fit mode as the next paint uses it (forced on for small documents).
  bool ShowsFitted() const;

  bool m_bFirstHistogram = false;
  bool m_bFitMode = true;
  bool m_bRightToggle = true;
  bool m_bUseMask = true;
  int m_nScrollX = 0, m_nScrollY = 0;
  int m_nCtrlX = 0, m_nCtrlY = 0;  // each within -32..32
  int m_nPreDiv = 256;             // 0..256, in 256ths of the width
  std::unique_ptr<CDib> m_ScaledMask;

 private:
  // Document pixel at picture (0, 0) of the detail view.
  plat::Point DetailOrigin() const;
  // Picture position of a fitted result of w x h.
  plat::Point FitPicture(int w, int h) const;
  int DocWidth() const { return m_pDoc ? m_pDoc->Width() : 0; }
  int DocHeight() const { return m_pDoc ? m_pDoc->Lines() : 0; }
  // render, then the merge through mask (when the editor is open).
  std::unique_ptr<CDib> RenderMerged(const RenderFn& render, CDib& source, CDib* mask);
  std::unique_ptr<CDib> SplitRender(const RenderFn& render, CDib& source, CDib* mask);

  CDib* m_pDoc = nullptr;
  std::unique_ptr<CDib> m_Scaled;
  int m_cw = 0, m_ch = 0;
  bool m_bDragging = false;
  plat::Point m_Last{0, 0};
  bool m_bActive = false;
};

// The delayed repaint of a preview: with delay 0 (or no clock) every
// Refresh invalidates at once; otherwise one invalidate after the delay,
// however many calls came within it.
class CPreviewRefresh {
 public:
  CPreviewRefresh(IClock* clock, int delayMs, std::function<void()> invalidate);
  ~CPreviewRefresh();
  CPreviewRefresh(const CPreviewRefresh&) = delete;
  CPreviewRefresh& operator=(const CPreviewRefresh&) = delete;

  void Refresh();
  // Drops a pending repaint.
  void Kill();
  bool Pending() const { return *m_pending != 0; }

 private:
  IClock* m_clock;
  int m_delay;
  std::function<void()> m_invalidate;
  // Generation of the pending timer (0: none), shared with the timers so a
  // late one after destruction or Kill does nothing.
  std::shared_ptr<unsigned> m_pending;
  unsigned m_generation = 0;
};
