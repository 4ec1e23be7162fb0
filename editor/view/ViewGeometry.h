#pragma once
// The image view's zoom, scroll and centring arithmetic. The widget feeds
// the image size, its client and window sizes, the scroll-bar extents and
// the mouse; everything else is computed here. rnd(v) = trunc(v + 0.5).
#include "imagelib/ops/Poly2D.h"
#include "platform/GeomTypes.h"

class ViewGeometry {
 public:
  static constexpr double kMaxZoom = 10.0;

  void SetImageSize(int width, int height) {
    m_nImageW = width;
    m_nImageH = height < 0 ? -height : height;
  }
  // The real client area (scroll bars excluded), the outer window size and
  // the extents of the two scroll bars.
  void SetClientSize(int width, int height) { m_Client = {width, height}; }
  void SetWindowSize(int width, int height) { m_Window = {width, height}; }
  void SetScrollBarExtents(int verticalWidth, int horizontalHeight) {
    m_nVBarWidth = verticalWidth;
    m_nHBarHeight = horizontalHeight;
  }
  bool HasImage() const { return m_nImageW > 0 && m_nImageH > 0; }
  int ImageWidth() const { return m_nImageW; }
  int ImageHeight() const { return m_nImageH; }

  // The client rectangle with the space of each shown bar added back.
  plat::Rect GetClientRectNoScroll() const;
  // The layout step: page sizes, scroll limits, centring, m_bFits.
  void Layout();
  // Fit into (cover) the client area, never magnifying; then Layout.
  // Nothing without an image.
  void FitZoom();
  void FillZoom();
  // The fit factor, at most 1 (0 without image).
  double FitFactor() const;
  // Clamped zoom keeping the image point under the cursor (client
  // coordinates) when cursorInside; false when the zoom stayed.
  bool SetZoom(double zoom, plat::Point cursor, bool cursorInside);
  // One wheel event (120 per notch).
  bool Wheel(int delta, plat::Point cursor, bool cursorInside);

  void ScreenToImage(plat::Point& p) const;
  void ScreenToImage(plat::Rect& r) const;
  void ScreenToImage(CPoly2D& poly) const;
  void ImageToScreen(plat::Point& p) const;
  void ImageToScreen(plat::Rect& r) const;
  void ImageToScreen(CPoly2D& poly) const;
  void ClampToImage(plat::Rect& r) const;
  // (0, 0, W, H) on the screen, intersected with the client rectangle.
  plat::Rect GetImageRectOnScreen() const;

  // Hand panning; PanMove is true when the scroll position changed.
  void PanStart(plat::Point p);
  bool PanMove(plat::Point p);
  void PanEnd() { m_bPanning = false; }
  bool Panning() const { return m_bPanning; }

  double m_dZoom = 1.0;
  int m_bFits = 1;
  int m_nScrollX = 0, m_nScrollY = 0;
  int m_nOffsetX = 0, m_nOffsetY = 0;
  // Scroll-bar state of the last layout: range 0..W' (0..H'), page, shown.
  int m_nRangeX = 0, m_nRangeY = 0;
  int m_nPageX = 0, m_nPageY = 0;
  bool m_bHScroll = false, m_bVScroll = false;

 private:
  int ScreenToImageX(int v) const;
  int ScreenToImageY(int v) const;

  int m_nImageW = 0, m_nImageH = 0;
  plat::Size m_Client{0, 0};
  plat::Size m_Window{0, 0};
  int m_nVBarWidth = 0, m_nHBarHeight = 0;
  bool m_bPanning = false;
  plat::Point m_ptPanLast{0, 0};
};
