#pragma once
// The free rotation gauge: a turned grid drawn in XOR over the image view
// whose angle follows the mouse, the keys, a typed value or a drawn line.
// Run returns 1 when the angle is confirmed, 0 when cancelled.
#include "editor/view/ui/Interaction.h"

class CFreeRotate : public CInteraction {
 public:
  explicit CFreeRotate(IViewSurface& surface);
  ~CFreeRotate() override;

  int Run();
  // Draws the gauge once in XOR (twice removes it).
  void DrawGauge();

  double m_dAngle = 0.0;
  plat::Point m_ptOffset{0, 0};
  plat::Rect m_rcClient{0, 0, 0, 0};

 protected:
  void OnViewEvent(QEvent* e) override;

 private:
  // Removes the gauge, applies the change, draws it again.
  template <typename F>
  void Change(F change);
  void ShowTitle();
  void OnTypedAngle();
  void OnLine();
  // Ends the run with a right release posted to the view.
  void ConfirmPosted();

  QString m_strTitle;
  bool m_bShown = false;
  bool m_bDragging = false;
  QPoint m_ptMouse;
  QPoint m_ptPrevious;
};
