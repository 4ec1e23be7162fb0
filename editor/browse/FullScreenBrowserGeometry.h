#pragma once
// The thumbnail browser's grid: columns and rows of square cells on the
// screen, the centring margins, the page shown for an index, the keys and
// the mouse hit.
#include "platform/GeomTypes.h"

struct FullScreenBrowserGeometry {
  int cell = 160;
  int columns = 1;
  int rows = 1;
  int left = 0;  // margins
  int top = 0;

  static FullScreenBrowserGeometry Make(int screenWidth, int screenHeight, int cell);
  // The first index of the page holding current: a whole number of rows.
  int PageFirst(int current) const;
  // One past the last index of that page.
  int PageEnd(int first, int count) const;
  // The screen rectangle of index's cell on the page starting at first.
  plat::Rect CellRect(int index, int first) const;

  enum class Key { Left, Right, Up, Down, Home, End, PageUp, PageDown };
  // The index after the key in a list of count entries.
  int Move(Key key, int current, int count) const;
  // The index of the cell under (x, y) on the page; -1 outside the page.
  int HitTest(int x, int y, int first, int count) const;
};
