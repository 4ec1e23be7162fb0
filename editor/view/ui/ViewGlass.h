#pragma once
// The middle button's windows over the image view: an overview of the whole
// image (zoom at least 1 and the image larger than the view) from which a
// release scrolls the view to the point under it, or else a magnifier that
// shows the 120 x 120 pixels around the image point under the cursor at
// twice their size. Each window's caption is "%d, %d" of a point.
#include <memory>

#include "editor/view/ViewModes.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ui/PicView.h"

class CChildViewWidget;

class CViewGlass {
 public:
  static constexpr int kOverviewSize = 320;
  static constexpr int kMagnifierSize = 240;

  explicit CViewGlass(CChildViewWidget& widget);
  ~CViewGlass();

  void Down(const ViewEvent& e);
  void Move(const ViewEvent& e);
  void Up(const ViewEvent& e);
  // The shown window (null when none).
  QWidget* Window() const { return view_ ? view_->Window() : nullptr; }

 private:
  // The image point under an overview point in global pixels; false outside.
  bool OverviewPoint(plat::Point screen, plat::Point& image) const;
  void FillMagnifier(plat::Point centre);
  void SetCaption(plat::Point p);
  void Close();

  CChildViewWidget& widget_;
  std::unique_ptr<CDib> image_;
  std::unique_ptr<CPicView> view_;
  bool overview_ = false;
};
