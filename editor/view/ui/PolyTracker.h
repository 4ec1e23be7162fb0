#pragma once
// Rubber-band input of a polygon on the image view: clicks set corners,
// moves with the left button held draw freehand (without a point limit),
// Delete drops the last point, the right button (or reaching the limit)
// finishes, Esc cancels.
#include "editor/view/ui/Interaction.h"
#include "imagelib/ops/Poly2D.h"

class CPolyTracker : public CInteraction {
 public:
  using MoveFn = void (*)(CPoly2D* polygon, void* data);

  explicit CPolyTracker(IViewSurface& surface);

  // Bounds null: the view's client rectangle. TRUE when finished by the
  // right button or the limit; FALSE after Esc, without the view's picture
  // or while another interaction runs. m_poly holds the points set.
  int Track(const plat::Point* start, const plat::Rect* bounds);

  MoveFn m_pfnMove = nullptr;
  void* m_pMoveData = nullptr;
  int m_bButtonDown = 0;
  int m_nMaxPoints = 0;
  CPoly2D m_poly;
  plat::Rect m_rcBounds{0, 0, 0, 0};

 protected:
  void OnViewEvent(QEvent* e) override;

 private:
  bool InBounds(QPoint p) const;
  QRect Area(const CPoly2D& poly) const;
  void Show(const CPoly2D& poly);

  QImage m_dibSave;
  CPoly2D m_drawn;
};
