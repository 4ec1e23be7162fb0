/*
 * Edits and copies mask figures. Append gives the stored figure its own point list, so later
 * changes to the source don't reach it. Copy fills a temporary array through Append and swaps it
 * in at the end.
 */
#include "editor/view/MaskFigure.h"

#include <new>

void CMaskFigure::RemovePoint(int index) {
  if (index == -1) index = Count() - 1;
  points->RemoveAt(index);
}

int CMaskFigure::IsPointAt(int x, int y, int index) const {
  if (index == -1) index = Count() - 1;
  // On an empty figure -1 resolves to -1 again and is turned away here.
  if (index < 0 || index >= Count()) return 0;
  const FloatPoint& p = (*points)[index];
  return RoundCoord(p.x) == x && RoundCoord(p.y) == y;
}

int CMaskFigureArray::Append(const CMaskFigure& figure) {
  try {
    CMaskFigure copy;
    copy.type = figure.type;
    if (figure.points) copy.points->Copy(*figure.points);
    m_figures.push_back(std::move(copy));
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int CMaskFigureArray::Copy(const CMaskFigureArray& other) {
  if (&other == this) return 1;
  CMaskFigureArray copy;
  for (const CMaskFigure& f : other.m_figures)
    if (!copy.Append(f)) return 0;
  Swap(copy);
  return 1;
}

void CMaskFigureArray::RemoveAt(int index) {
  if (index >= 0 && index < GetSize()) m_figures.erase(m_figures.begin() + index);
}
