/*
 * Maps list indices to screen cells and back. Make fixes the grid and keeps cell, columns and rows
 * at 1 or more, which the divisions elsewhere rely on. The page start is not stored: the caller
 * takes it from PageFirst and passes it to PageEnd, CellRect and HitTest.
 */
#include "editor/browse/FullScreenBrowserGeometry.h"

#include <algorithm>

FullScreenBrowserGeometry FullScreenBrowserGeometry::Make(int screenWidth, int screenHeight, int cell) {
  FullScreenBrowserGeometry g;
  g.cell = cell > 0 ? cell : 160;
  // A 1920 x 1080 screen with cells of 160 gives 12 columns, 6 rows, left 0 and top 60.
  g.columns = std::max(1, screenWidth / g.cell);
  g.rows = std::max(1, screenHeight / g.cell);
  g.left = std::max(0, (screenWidth - g.columns * g.cell) / 2);
  g.top = std::max(0, (screenHeight - g.rows * g.cell) / 2);
  return g;
}

int FullScreenBrowserGeometry::PageFirst(int current) const {
  const int row = std::max(0, current) / columns;
  // Past the first page the current row is the bottom one: with 12 columns and 6 rows, index 80
  // lies in row 6, so the page starts at index 12.
  return std::max(0, row - rows + 1) * columns;
}

int FullScreenBrowserGeometry::PageEnd(int first, int count) const {
  return std::min(first + columns * rows, count);
}

plat::Rect FullScreenBrowserGeometry::CellRect(int index, int first) const {
  const int x = left + ((index - first) % columns) * cell;
  const int y = top + ((index - first) / columns) * cell;
  return {x, y, x + cell, y + cell};
}

int FullScreenBrowserGeometry::Move(Key key, int current, int count) const {
  const int last = count - 1;
  if (count <= 0) return 0;
  const int n = rows - 1;
  switch (key) {
    case Key::Left: return std::max(0, current - 1);
    case Key::Right: return std::min(last, current + 1);
    case Key::Up: return current - columns >= 0 ? current - columns : current;
    case Key::Down: return std::min(last, current + columns);
    case Key::Home: return 0;
    case Key::End: return last;
    case Key::PageUp:
      for (int k = n; k >= 1; --k)
        if (current - k * columns >= 0) return current - k * columns;
      return current;
    case Key::PageDown:
      // Takes the longest jump that still reaches past the row before its target, cut to the last
      // entry.
      for (int k = n; k >= 1; --k)
        if (current + (k - 1) * columns + 1 <= last) return std::min(last, current + k * columns);
      return current;
  }
  return current;
}

int FullScreenBrowserGeometry::HitTest(int x, int y, int first, int count) const {
  // Tested before dividing, since division truncates toward zero and would put small negative
  // offsets in cell 0.
  if (x < left || y < top) return -1;
  const int column = (x - left) / cell;
  const int row = (y - top) / cell;
  if (column >= columns || row >= rows) return -1;
  const int index = first + row * columns + column;
  return index < PageEnd(first, count) ? index : -1;
}
