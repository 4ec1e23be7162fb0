/*
 * Builds one browser cell from a copy of the thumbnail, brought to 24 bits and reduced if it is
 * too large. The copy is pasted into the middle of a cleared square, then framed one pixel outside
 * its edges. Rows are addressed for either storage order: a positive height means the bottom row
 * comes first.
 */
#include "editor/browse/FullScreenBrowserCell.h"

#include <cstring>

#include "imagelib/ops/Dib24Work.h"

namespace {
void Put(CDib& d, int x, int y, uint8_t v) {
  if (x < 0 || y < 0 || x >= d.Width() || y >= d.Lines()) return;
  // Row 0 at the top in either row order.
  const int row = d.Height() > 0 ? d.Lines() - 1 - y : y;
  uint8_t* p = d.Adr() + size_t(row) * size_t(d.BPL()) + size_t(x) * 3;
  p[0] = p[1] = p[2] = v;
}
}  // namespace

std::unique_ptr<CDib> MakeViewerBrowserCell(CDib* thumb) {
  if (!thumb || !thumb->m_hBitmap || thumb->Width() <= 0 || thumb->Lines() <= 0) return nullptr;
  CDib source;
  if (!source.Copy(*thumb) || (source.Bits() != 24 && !source.Convert(24))) return nullptr;
  CDib24Work work;
  if (source.Width() > kViewerThumb || source.Lines() > kViewerThumb) {
    std::unique_ptr<CDib> small = work.HQScale(source, kViewerThumb, kViewerThumb, 1);
    if (!small) return nullptr;
    source.Replace(small.release());
  }
  auto cell = std::make_unique<CDib>();
  if (!cell->Create(kViewerCell, kViewerCell, 24)) return nullptr;
  std::memset(cell->Adr(), 0, size_t(cell->BPL()) * size_t(cell->Lines()));
  const int w = source.Width(), h = source.Lines();
  // A 152 x 100 picture gets x0 = 4 and y0 = 30; the margin of at least 4 leaves room for the
  // frame.
  const int x0 = (kViewerCell - w) / 2, y0 = (kViewerCell - h) / 2;
  for (int y = 0; y < h; ++y) {
    const int srow = source.Height() > 0 ? h - 1 - y : y;
    const int drow = cell->Height() > 0 ? kViewerCell - 1 - (y0 + y) : y0 + y;
    std::memcpy(cell->Adr() + size_t(drow) * size_t(cell->BPL()) + size_t(x0) * 3,
                source.Adr() + size_t(srow) * size_t(source.BPL()), size_t(w) * 3);
  }
  for (int x = x0 - 1; x <= x0 + w; ++x) {
    Put(*cell, x, y0 - 1, 0);
    Put(*cell, x, y0 + h, 255);
  }
  // Drawn after the horizontal lines, so these decide the shared corners: top right ends white,
  // bottom left black.
  for (int y = y0 - 1; y <= y0 + h; ++y) {
    Put(*cell, x0 - 1, y, 0);
    Put(*cell, x0 + w, y, 255);
  }
  return cell;
}
