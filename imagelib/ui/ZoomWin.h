#pragma once
// Turns any widget into a zoomable, scrollable view of a CDib (owned by the
// caller; it must outlive this object): panning by dragging, zoom by keys and
// wheel, a zoom buffer (the visible part stretched nearest-neighbour, rebuilt
// after a delay below zoom 1 when a delay is set), child scroll bars at the
// right and bottom, and a selection rectangle with eight grippers whose
// cursor shows the coordinates. Works through CSubclassWnd, so the widget
// needs no code of its own. User-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QRect>

#include "imagelib/core/CoordCursor.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/FRect.h"
#include "imagelib/ops/Poly2D.h"
#include "imagelib/ui/ScrollInfo.h"
#include "imagelib/ui/SubclassWnd.h"

class QCursor;
class QPainter;
class QScrollBar;
class QTimer;

class CZoomWin : public CSubclassWnd {
 public:
  // Selection mode bits.
  enum { kKeepProportions = 1, kElliptic = 2 };

  CZoomWin();
  ~CZoomWin() override;

  // 0 when the handle names no widget, the image is missing or has no
  // bitmap, or hooking fails; else lays the view out.
  int Init(CDib* image, plat::HWnd wnd, float zoom);
  void Zoom(float factor);
  // The largest zoom at which the image (plus one pixel) fits the client.
  void ZoomPage();
  // The factor raised to the fit value (at most 1) and cut to 10; with a
  // point (screen coordinates) inside the window the image point under it
  // stays there.
  void ZoomPos(float factor, QPoint screen);
  // Re-reads the image and lays the view out for the current client size.
  void Update();
  // Delay of the buffer rebuild below zoom 1 in milliseconds; 0 = at once.
  void SetDelay(int ms) { m_Delay = ms; }

  // image = (client - offset + scroll) / zoom; client = image * zoom -
  // scroll + offset. The integer forms round (+ 0.5, cut).
  void ClientToImage(float& x, float& y) const;
  void ImageToClient(float& x, float& y) const;
  void ClientToImage(plat::Point& p) const;
  void ImageToClient(plat::Point& p) const;
  void ClientToImage(plat::Rect& r) const;
  void ImageToClient(plat::Rect& r) const;
  void ClientToImage(CFRect& r) const;
  void ImageToClient(CFRect& r) const;
  void ClientToImage(CPoly2D& poly) const;
  void ImageToClient(CPoly2D& poly) const;

  // Tiles the image over r from its top-left corner; with leaveOut, painting
  // is clipped to the difference and tiles wholly inside it are skipped.
  static void FillBackground(QPainter& p, const QImage& tile, const QRect& r, const QRect* leaveOut = nullptr);

  // The selection: refused (0) when narrower or lower than 8 image pixels.
  // Escape ends it with 0, a right button release with 1; the final
  // rectangle is Selection(). With block the call runs a local event loop
  // until then and returns the result; without, it returns 1 once started
  // and done is called with the result.
  int GetFRect(const CFRect& rect, int mode, bool block = true, std::function<void(int)> done = {});
  const CFRect& Selection() const { return m_Sel; }
  bool SelectionActive() const { return m_SelActive; }
  // The smallest side a dragged selection keeps: max(1, 24 / zoom) image pixels.
  int MinSelection() const;
  // The handle under a client point: 0..7 grippers, 8 inside, -1 none.
  int HitTest(QPoint client) const;
  // Drags handle h by (dx, dy) client pixels.
  void PropScale(int h, float dx, float dy);
  // The cursor for a client point: a coordinate cursor on a handle, else the arrow.
  void MatchCursor(QPoint client);
  // A scroll-bar code (CScrollInfo::Code) on bar 0 (horizontal) or 1.
  void OnScrollBar(int bar, int code);

  bool WindowProc(QEvent* e) override;

  float ZoomFactor() const { return m_Zoom; }
  QPoint ScrollPos() const { return {m_ScrollX, m_ScrollY}; }
  QPoint Offset() const { return {m_OffX, m_OffY}; }
  QSize ZoomedSize() const { return {m_ZoomW, m_ZoomH}; }
  QSize VisibleSize() const { return {m_VisW, m_VisH}; }
  QRect ClientRect() const;
  int BufferBuilds() const { return m_Builds; }
  bool BufferPending() const;
  const QImage& Buffer() const { return m_Buffer; }
  // The lines and handle type of the last coordinate cursor (-1 = arrow).
  int CursorType() const { return m_CursorType; }
  const std::vector<std::string>& CursorLines() const { return m_CursorLines; }
  const QCursor* Cursor() const { return m_Cursor.get(); }

 private:
  // Lays the view out; a delayed buffer waits for the delay below zoom 1.
  void Size(bool delayed = false);
  void PrepareZoom(bool delayed);
  void BuildBuffer();
  void OnPaint();
  void DrawSelection(QPainter& p) const;
  QRect SelClient() const;
  QRect Gripper(int h) const;
  float FitZoom() const;
  void Finish(int result);
  void MoveSelection(int h, float dxImg, float dyImg);
  void InvalidateSel(const CFRect& before);
  // A drag outside the visible area scrolls by a quarter of it; true when
  // the view moved.
  bool AutoScroll(int h, QPoint pos);
  bool OnMouse(QEvent* e);
  bool OnKey(QEvent* e);

  CDib* m_pImage = nullptr;
  QImage m_Source;
  float m_Zoom = 1.0f;
  int m_ScrollX = 0, m_ScrollY = 0;
  int m_OffX = 0, m_OffY = 0;
  int m_ZoomW = 0, m_ZoomH = 0;
  int m_VisW = 0, m_VisH = 0;
  QImage m_Buffer;
  QPoint m_BufPos;
  int m_Delay = 0;
  int m_Builds = 0;
  std::unique_ptr<QTimer> m_Timer;
  QPointer<QScrollBar> m_HBar, m_VBar;
  CScrollInfo m_HInfo, m_VInfo;
  bool m_Dragging = false;
  QPoint m_Last;
  bool m_Fits = false;
  CFRect m_Sel{0.f, 0.f, 0.f, 0.f};
  int m_Mode = 0;
  float m_Aspect = 1.0f;
  bool m_SelActive = false;
  int m_Handle = -1;
  QPoint m_Track;
  int m_Result = 0;
  std::function<void(int)> m_Done;
  QImage m_Gripper;
  QImage m_Tile;
  std::unique_ptr<QCursor> m_Cursor;
  int m_CursorType = -1;
  std::vector<std::string> m_CursorLines;
  std::unique_ptr<CCoordCursor> m_Builder;
};
