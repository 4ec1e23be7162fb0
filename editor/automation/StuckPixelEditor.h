#pragma once
// What the stuck-pixel definition window does, without the window: a
// 10 x 10 pixel zoom around a centre, a selected cell, the defect being
// edited, and the two 200 x 200 / 10 x 10 previews.
#include <memory>

#include "editor/automation/StuckPixelMap.h"
#include "imagelib/core/Dib.h"

class CStuckPixelEditor : public CStuckPixelMap {
 public:
  enum Move { kUp, kDown, kLeft, kRight };

  // The selected pixel in image coordinates; false without a selected cell.
  bool SelectedPixel(int& x, int& y) const;
  // A cell click in the zoom's client coordinates (20 pixels a cell).
  void ClickCell(int cx, int cy);
  // The list line chosen (-1: none, nothing changes).
  void SelectLine(int line);
  // The list line to highlight: the defect at the selected pixel, or -1.
  int HighlightLine() const;
  // False when refused (no cell, or the cell would leave the zoom).
  bool MoveContent(Move move);

  bool NewDefect();
  bool NewNeighbour();
  bool DeleteNeighbour();  // then the current defect's line is selected again
  bool DeleteDefect();     // then the first line, or none

  // The zoom (200 x 200, grid, cross of the cell, crosses of the defect).
  std::unique_ptr<CDib> RenderZoom(CDib& image) const;
  // The 10 x 10 area repaired with the whole map.
  std::unique_ptr<CDib> RenderResult(CDib& image) const;

  int centreX = 0, centreY = 0;
  int cellX = -1, cellY = -1;
  int current = -1;
};
