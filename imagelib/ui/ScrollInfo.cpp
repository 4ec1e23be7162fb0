/*
 * Keeps a scroll bar's range, page and position and writes them to a QScrollBar. The setters for
 * position, range and page change the fields and then call Apply, which is where the bar is
 * updated. Scroll turns a notification code into a position, and CodeOfAction supplies such codes
 * from Qt's slider actions. m_Pos is in the bar's own direction; an inverted range is converted on
 * the way in and out.
 */
#include "imagelib/ui/ScrollInfo.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "platform/WindowHandle.h"

CScrollInfo::CScrollInfo(QScrollBar* bar) : m_Bar(bar) {
  if (!bar) return;
  m_Page = bar->pageStep();
  m_Min = bar->minimum();
  // Undoes the reduction made in Apply: a bar maximum of 200 with page 600 means a range up to
  // 799.
  m_Max = bar->maximum() + (m_Page > 0 ? m_Page - 1 : 0);
  m_Pos = bar->value();
  SetStep(1, m_Max / 16);
}

CScrollInfo::CScrollInfo(QScrollBar* bar, int pos, int first, int second, int page, bool redraw) {
  Create(bar, pos, first, second, page, redraw);
}

CScrollInfo::CScrollInfo(plat::HWnd wnd, int bar) : CScrollInfo(BarOf(wnd, bar)) {}

CScrollInfo::CScrollInfo(plat::HWnd wnd, int bar, int pos, int first, int second, int page, bool redraw) {
  Create(BarOf(wnd, bar), pos, first, second, page, redraw);
}

QScrollBar* CScrollInfo::BarOf(plat::HWnd wnd, int bar) {
  QWidget* w = plat::ToWidget(wnd);
  if (!w) return nullptr;
  if (bar == 2) return qobject_cast<QScrollBar*>(w);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
    return bar == 0 ? area->horizontalScrollBar() : area->verticalScrollBar();
  const Qt::Orientation want = bar == 0 ? Qt::Horizontal : Qt::Vertical;
  // Direct children only, so that a bar inside a nested widget isn't taken for the window's own.
  for (QScrollBar* s : w->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    if (s->orientation() == want) return s;
  return nullptr;
}

void CScrollInfo::Create(QScrollBar* bar, int pos, int first, int second, int page, bool redraw) {
  m_Bar = bar;
  // The range comes first because it decides m_Inverted, which the next line needs. With first
  // 100, second 0 and pos 30, m_Pos becomes 70.
  SetRange(first, second, false);
  m_Pos = m_Inverted ? first - pos : pos;
  m_Page = std::max(page, 0);
  // A range up to 799 gives page steps of 49. A later SetRange leaves the steps as they are.
  SetStep(1, m_Max / 16);
  (void)redraw;
  Apply();
}

void CScrollInfo::SetPos(int pos, bool) {
  m_Pos = m_Inverted ? m_Max - pos : pos;
  Apply();
}

void CScrollInfo::SetRange(int first, int second, bool) {
  m_Inverted = second < first;
  m_Min = m_Inverted ? second : first;
  m_Max = m_Inverted ? first : second;
  Apply();
}

void CScrollInfo::SetPage(int page, bool) {
  m_Page = std::max(page, 0);
  Apply();
}

void CScrollInfo::SetStep(int line, int page) {
  // Nothing reaches the bar until the next Apply. The page step is used by Scroll alone; the bar
  // itself gets m_Page.
  m_Line = line;
  m_PageStep = page;
}

int CScrollInfo::Scroll(int code, int thumb) {
  int pos = m_Pos;
  bool set = true;
  switch (code) {
    case kLineUp: pos -= m_Line; break;
    case kLineDown: pos += m_Line; break;
    case kPageUp: pos -= m_PageStep; break;
    case kPageDown: pos += m_PageStep; break;
    case kThumbPosition:
    case kThumbTrack:
      // The caller's thumb value counts only when there is no bar.
      pos = m_Bar ? m_Bar->sliderPosition() : thumb;
      // Tracking only reports the position; m_Pos and the bar stay as they were.
      set = code == kThumbPosition;
      break;
    case kTop: pos = m_Min; break;
    case kBottom: pos = m_Max; break;
    default: set = false; break;
  }
  // The limit is m_Max, which lies beyond the thumb's end when the page is larger than 1; callers
  // that need the smaller limit must apply it themselves.
  pos = std::clamp(pos, m_Min, std::max(m_Min, m_Max));
  if (set) {
    m_Pos = pos;
    Apply();
  }
  return m_Inverted ? m_Max - pos : pos;
}

void CScrollInfo::Apply() {
  if (!m_Bar) return;
  // The thumb of a bar with a page reaches maximum - page + 1.
  const int top = std::max(m_Min, m_Page > 0 ? m_Max - m_Page + 1 : m_Max);
  // Blocked so that these changes don't come back to the bar's listeners as user scrolling; the
  // former state is restored afterwards.
  const bool blocked = m_Bar->blockSignals(true);
  // The range must precede setValue, which Qt limits to the range in force.
  m_Bar->setRange(m_Min, top);
  m_Bar->setPageStep(std::max(m_Page, 1));
  m_Bar->setSingleStep(std::max(m_Line, 1));
  m_Bar->setValue(std::clamp(m_Pos, m_Min, top));
  m_Bar->blockSignals(blocked);
  // With a page, the bar is needed only if the range holds more than one page: for 0 .. 799, page
  // 799 enables it and page 800 disables it.
  m_Bar->setEnabled(m_Page == 0 ? m_Max > m_Min : m_Page <= m_Max - m_Min);
}

int CScrollInfo::CodeOfAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return kLineDown;
    case QAbstractSlider::SliderSingleStepSub: return kLineUp;
    case QAbstractSlider::SliderPageStepAdd: return kPageDown;
    case QAbstractSlider::SliderPageStepSub: return kPageUp;
    case QAbstractSlider::SliderToMinimum: return kTop;
    case QAbstractSlider::SliderToMaximum: return kBottom;
    case QAbstractSlider::SliderMove: return kThumbTrack;
    // Callers must test for -1 before passing the result on, as the picture window does.
    default: return -1;
  }
}
