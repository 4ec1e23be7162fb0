#pragma once
// What interactions (trackers, gauges) need of the image view's widget:
// its viewport for events and repaints, the document, the picture as it is
// painted, and one overlay drawn after the picture.
#include <QImage>
#include <QRect>

class CChildView;
class QPainter;
class QWidget;

class IViewOverlay {
 public:
  virtual ~IViewOverlay() = default;
  // Called at the end of the viewport's paint, after the picture; exposed is
  // the repainted part in viewport coordinates.
  virtual void PaintOverlay(QPainter& painter, const QRect& exposed) = 0;
};

class IViewSurface {
 public:
  virtual ~IViewSurface() = default;
  // The widget that receives the mouse and keys and is repainted.
  virtual QWidget* Viewport() = 0;
  virtual CChildView& Document() = 0;
  // The viewport's picture as last painted, without the overlay.
  virtual QImage RenderedPicture() = 0;
  // One overlay at a time; null removes it. The view repaints itself.
  virtual void SetOverlay(IViewOverlay* overlay) = 0;
};
