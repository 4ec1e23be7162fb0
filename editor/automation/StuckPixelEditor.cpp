/*
 * Edits a stuck-pixel map through a 10 x 10 pixel view of the image around centreX, centreY. Cells
 * run from 0 to 9 and cell 5 is the centre, so an image coordinate is centre + cell - 5; the edits
 * act on that pixel and are refused while no cell is selected. current is an index into the
 * inherited entries and has to be set anew when entries are removed. Both renderers start at
 * centre - 5, so what they show matches what a click selects.
 */
#include "editor/automation/StuckPixelEditor.h"

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Paint24.h"

bool CStuckPixelEditor::SelectedPixel(int& x, int& y) const {
  if (cellX < 0 || cellY < 0) return false;
  x = centreX + cellX - 5;
  y = centreY + cellY - 5;
  return true;
}

void CStuckPixelEditor::ClickCell(int cx, int cy) {
  if (cx < 0 || cy < 0 || cx >= 200 || cy >= 200) return;
  // A click at 137 falls in cell 137 / 20 = 6.
  cellX = cx / 20;
  cellY = cy / 20;
}

void CStuckPixelEditor::SelectLine(int line) {
  if (line < 0 || line >= int(m_Entries.size())) return;
  current = line;
  const CPoly2D e = GetEntry(line);
  if (e.GetSize() > 0) centreX = e[0].x, centreY = e[0].y;
  // Cell 5 is the centre, so the defect itself becomes the selected pixel.
  cellX = cellY = 5;
}

int CStuckPixelEditor::HighlightLine() const {
  int x, y;
  return SelectedPixel(x, y) ? Find(x, y) : -1;
}

bool CStuckPixelEditor::MoveContent(Move move) {
  if (cellX < 0 || cellY < 0) return false;
  switch (move) {
    case kUp:
      if (cellY <= 0) return false;
      // Centre and cell move in opposite directions, which keeps the selected pixel: centre 50
      // with cell 4 is 49, and so is 51 with cell 3.
      ++centreY, --cellY;
      break;
    case kDown:
      if (cellY > 8) return false;
      --centreY, ++cellY;
      break;
    case kLeft:
      if (cellX <= 0) return false;
      ++centreX, --cellX;
      break;
    case kRight:
      if (cellX > 8) return false;
      --centreX, ++cellX;
      break;
  }
  return true;
}

bool CStuckPixelEditor::NewDefect() {
  int x, y;
  if (!SelectedPixel(x, y)) return false;
  AddDefect(x, y);
  // A pixel already listed is not added again; Find then makes its existing entry the current one.
  current = Find(x, y);
  return true;
}

bool CStuckPixelEditor::NewNeighbour() {
  int x, y;
  // GetEntry gives an empty polygon for index -1, so the size test also covers having no current
  // defect.
  const CPoly2D e = GetEntry(current);
  if (!SelectedPixel(x, y) || e.GetSize() == 0) return false;
  return AddNeighbour(e[0].x, e[0].y, x, y);
}

bool CStuckPixelEditor::DeleteNeighbour() {
  int x, y;
  const CPoly2D e = GetEntry(current);
  if (!SelectedPixel(x, y) || e.GetSize() == 0) return false;
  RemoveNeighbour(e[0].x, e[0].y, x, y);
  SelectLine(current);
  return true;
}

bool CStuckPixelEditor::DeleteDefect() {
  int x, y;
  if (!SelectedPixel(x, y) || current < 0) return false;
  // Removes the entry at the selected pixel, which need not be the current one. Later indexes
  // shift down, so current is reset.
  RemoveDefect(x, y);
  if (!m_Entries.empty())
    SelectLine(0);
  else
    current = -1;
  return true;
}

namespace {

// The 10 x 10 area from (x0, y0); black outside the image.
std::unique_ptr<CDib> Area(CDib& image, int x0, int y0) {
  auto out = std::make_unique<CDib>();
  if (!out->Create(10, 10, 24)) return nullptr;
  out->Clear(0);
  CPaint24 src, dst;
  if (!src.Init(image) || !dst.Init(*out)) return nullptr;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (x0 + x >= 0 && x0 + x < src.width && y0 + y >= 0 && y0 + y < src.height)
        dst.SetPixel(x, y, src.GetPixel(x0 + x, y0 + y));
  return out;
}

}  // namespace

std::unique_ptr<CDib> CStuckPixelEditor::RenderZoom(CDib& image) const {
  std::unique_ptr<CDib> area = Area(image, centreX - 5, centreY - 5);
  if (!area) return nullptr;
  std::unique_ptr<CDib> zoom(CDib24Work().FastScale(*area, 200, 200, 0));
  if (!zoom) return nullptr;
  CPaint24 p;
  if (!p.Init(*zoom)) return nullptr;
  for (int i = 0; i < 200; i += 20) {
    p.VLine(0, 200, i, 0);
    p.HLine(0, 200, i, 0);
  }
  if (cellX >= 0 && cellY >= 0) {
    p.VLine(0, 200, cellX * 20 + 10, plat::Rgb(255, 255, 255));
    p.HLine(0, 200, cellY * 20 + 10, plat::Rgb(255, 255, 255));
  }
  const CPoly2D e = GetEntry(current);
  for (int k = 0; k < e.GetSize(); ++k) {
    // 110 is five cells of 20 plus half a cell. A pixel 2 right of the centre lands at 150, the
    // middle of cell 7.
    const int X = (e[k].x - centreX) * 20 + 110, Y = (e[k].y - centreY) * 20 + 110;
    if (X < 0 || X > 199 || Y < 0 || Y > 199) continue;
    // Defect: yellow and red; neighbours: cyan and blue.
    p.VLine(Y - 10, Y + 11, X, k == 0 ? plat::Rgb(255, 255, 0) : plat::Rgb(0, 255, 255));
    p.HLine(X - 10, X + 11, Y, k == 0 ? plat::Rgb(255, 0, 0) : plat::Rgb(0, 0, 255));
  }
  return zoom;
}

std::unique_ptr<CDib> CStuckPixelEditor::RenderResult(CDib& image) const {
  std::unique_ptr<CDib> area = Area(image, centreX - 5, centreY - 5);
  if (!area) return nullptr;
  // The offsets turn image into area coordinates: with centre 50, pixel 48 goes to column 3.
  // Neighbours are read from the whole image, so they may lie outside the area.
  return std::unique_ptr<CDib>(RepairSection(*area, image, 5 - centreX, 5 - centreY));
}
