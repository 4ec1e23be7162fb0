#pragma once
// The histogram pane as its two sources feed it: the image view after each
// paint, and an adjustment dialog's preview while one is attached.
class CDib;

class IHistogramFeed {
 public:
  virtual ~IHistogramFeed() = default;
  virtual bool Visible() const { return false; }
  // The view's image (null for none); the pane ignores it while hidden or
  // while an adjustment preview feeds it.
  virtual void ViewImage(const CDib* /*image*/) {}
  // The preview's image; first: the first feed since the preview was attached.
  virtual void SetImage(CDib& /*image*/, bool /*first*/) {}
};
