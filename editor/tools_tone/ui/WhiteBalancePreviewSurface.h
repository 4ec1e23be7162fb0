#pragma once
// The white balance dialog's preview as a surface for the view's
// interactions: the polygon input runs on the preview control, its overlay
// painted by a child widget that lets the mouse through.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ViewSurface.h"

class CPreviewWin;

class CWhiteBalancePreviewSurface : public IViewSurface {
 public:
  CWhiteBalancePreviewSurface(CPreviewWin& preview, const CServices& services);
  ~CWhiteBalancePreviewSurface() override;

  QWidget* Viewport() override;
  CChildView& Document() override { return view_; }
  QImage RenderedPicture() override;
  void SetOverlay(IViewOverlay* overlay) override;

 private:
  class Layer;
  CPreviewWin& preview_;
  CProgramSettings settings_;
  CChildView view_;  // an empty stand-in: the input works in preview pixels
  QPointer<Layer> layer_;
};
