#pragma once
// One scroll bar with a line step (1) and a page step (maximum / 16),
// optionally inverted: with first > second the range is second .. first and
// the bar's own position is maximum - position. Positions follow the
// system's scroll-bar rules: range minimum .. maximum with a page; the bar's
// thumb reaches maximum - page + 1. A bar that isn't needed is disabled, not
// hidden. Copying copies all of it (the bar itself is shared).
#include "platform/DrawContext.h"

class QScrollBar;

class CScrollInfo {
 public:
  // The system's scroll-bar notification codes.
  enum Code {
    kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4,
    kThumbTrack = 5, kTop = 6, kBottom = 7, kEndScroll = 8,
  };

  CScrollInfo() = default;
  // Takes over an existing bar: reads its range, page and position.
  explicit CScrollInfo(QScrollBar* bar);
  CScrollInfo(QScrollBar* bar, int pos, int first, int second, int page, bool redraw = true);
  // A window's bar: 0 horizontal, 1 vertical (of a scroll area, or its child
  // bar of that orientation), 2 the window itself as a scroll-bar control.
  CScrollInfo(plat::HWnd wnd, int bar);
  CScrollInfo(plat::HWnd wnd, int bar, int pos, int first, int second, int page, bool redraw = true);
  static QScrollBar* BarOf(plat::HWnd wnd, int bar);

  void Create(QScrollBar* bar, int pos, int first, int second, int page, bool redraw = true);
  void SetPos(int pos, bool redraw = true);
  void SetRange(int first, int second, bool redraw = true);
  void SetPage(int page, bool redraw = true);
  void SetStep(int line, int page);
  // The bar's own position, without the inversion.
  int GetPos() const { return m_Pos; }
  // New position for a notification code (the thumb codes read the bar's
  // track position); kept in range and set on the bar except while tracking.
  // Inverted bars report maximum - position.
  int Scroll(int code, int thumb = 0);

  int Min() const { return m_Min; }
  int Max() const { return m_Max; }
  int Page() const { return m_Page; }
  int LineStep() const { return m_Line; }
  int PageStep() const { return m_PageStep; }
  bool Inverted() const { return m_Inverted; }
  QScrollBar* Bar() const { return m_Bar; }
  // The code of a Qt slider action (QAbstractSlider::SliderAction), -1 for none.
  static int CodeOfAction(int action);

 private:
  void Apply();

  QScrollBar* m_Bar = nullptr;
  int m_Min = 0, m_Max = 0, m_Page = 0, m_Pos = 0;
  int m_Line = 1, m_PageStep = 0;
  bool m_Inverted = false;
};
