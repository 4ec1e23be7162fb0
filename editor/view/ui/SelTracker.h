#pragma once
// The interactive rectangle selection on the image view: TrackRubberBand
// draws a new rectangle, Track adjusts it until a right click confirms (1)
// or Esc cancels (0). Client coordinates of the view throughout. Outside
// the selection the view is dimmed (unless plain or owner-drawn); the
// caption shows the selection in image pixels while tracking.
#include <optional>

#include "editor/view/TrackerGeometry.h"
#include "editor/view/ui/Interaction.h"
#include "imagelib/ops/Poly2D.h"

class QPainter;

class CSelTracker : public CInteraction {
 public:
  enum : unsigned {
    ModeRatio = 0x01,
    ModeChord = 0x02,
    ModeOwnerDraw = 0x08,
    ModePlain = 0x10,
    ModeQuad = 0x20,
    ModeGuides = 0x40,
    ModeGrid = 0x80,
  };
  using DrawFn = void (*)(QPainter& dc, const plat::Rect* rect, void* data);

  explicit CSelTracker(IViewSurface& surface);
  ~CSelTracker() override;

  // Bounds null: the view's client rectangle. start: the band's first point
  // (default: the cursor), moved inside the bounds. Non-zero when a
  // rectangle was dragged; Esc or the right button cancel. 0 at once when
  // another interaction runs or the view's picture can't be had.
  int TrackRubberBand(const plat::Rect* bounds, unsigned mode, std::optional<QPoint> start = {});
  int Track(const plat::Rect* bounds, unsigned mode);

  // Paints the selection state for rect (the bright area) and m_rect.
  void DrawTrackerRect(const plat::Rect& rect);
  void AdjustRect(int hit, plat::Rect& rect);
  void OnChangedRect(const plat::Rect& old);
  virtual void OnTrackerButtonUp() {}

  int m_nStyle = 10;
  plat::Rect m_rect{0, 0, 0, 0};
  plat::Size m_sizeMin{8, 8};
  int m_nHandleSize = 8;

  plat::Point m_ptCursor{0, 0};
  plat::Point m_ptLastMouse{0, 0};
  plat::Rect m_rcDrawn{0, 0, 0, 0};
  plat::Rect m_rcBounds{0, 0, 0, 0};
  unsigned m_nMode = 0;
  int m_nDragPoint = 0;
  int m_nDragVertex = 0;
  DrawFn m_pfnDraw = nullptr;
  void* m_pDrawData = nullptr;
  // Both zero = not set.
  plat::Point m_ptChord1{0, 0}, m_ptChord2{0, 0};
  CPoly2D m_polyQuad;
  double m_dRatio = 0;
  int m_nMarginDpi = 0;
  int m_bCtrlConfirm = 0;

 protected:
  void OnViewEvent(QEvent* e) override;

 private:
  void Setup(const plat::Rect* bounds, unsigned mode);
  bool TakeSnapshot(bool dim);
  void RestoreSnapshot();
  // Snapshot and caption given back, the result noted.
  void Conclude();
  void Redraw();
  void Nudge(int dx, int dy, int dw, int dh);
  void OnKey(int key, Qt::KeyboardModifiers mods);
  void OnPress(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods);
  void OnMove(QPoint p, Qt::KeyboardModifiers mods);
  void OnRectDialog();
  void ChooseCursor(plat::Point p, Qt::KeyboardModifiers mods);
  plat::Point ClampToBounds(QPoint p) const;
  bool ChordsSet() const { return !(m_ptChord1 == plat::Point{0, 0} && m_ptChord2 == plat::Point{0, 0}); }
  const ViewGeometry& Geom() const;

  bool m_bRubber = false;
  plat::Point m_ptBandStart{0, 0};
  // The class library's handle or move drag.
  int m_nDragHit = -1;
  plat::Rect m_rcDragStart{0, 0, 0, 0};
  plat::Point m_ptDragStart{0, 0};
  plat::Point m_dragChord1{0, 0}, m_dragChord2{0, 0};
  QImage m_snapshot, m_shade;
  QString m_strCaption;
};
