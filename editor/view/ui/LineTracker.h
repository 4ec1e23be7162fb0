#pragma once
// Rubber-band input of a line on the image view: a first click sets the
// start, a dotted line with end bars follows the mouse, a second click ends;
// or the button is held down at the start and let go at the end.
#include "editor/view/ui/Interaction.h"

class CLineTracker : public CInteraction {
 public:
  using MoveFn = void (*)(plat::Point* start, plat::Point* end, void* data);

  explicit CLineTracker(IViewSurface& surface);

  // TRUE for a line of non-zero length; FALSE after Esc, for two clicks on
  // one point, without the view's picture or while another interaction
  // runs. The view is left as it was.
  int Track(const plat::Point* start);

  MoveFn m_pfnMove = nullptr;
  void* m_pMoveData = nullptr;
  plat::Point m_ptStart{0, 0};
  plat::Point m_ptEnd{0, 0};

 protected:
  void OnViewEvent(QEvent* e) override;

 private:
  QRect LineArea() const;
  void DrawLine();

  QImage m_dibSave;
  bool m_bStarted = false;
};
