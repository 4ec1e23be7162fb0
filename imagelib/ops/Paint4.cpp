/*
 * Attaches a 4-bit surface to an image by building its row table, and detaches it by freeing that
 * table.
 */
#include "imagelib/ops/Paint4.h"

#include <new>

#include "imagelib/ops/PaintGeom.h"

void CPaint4::Exit() {
  delete[] rowOffset;
  rowOffset = nullptr;
  dib = nullptr;
  bits = nullptr;
  width = height = stride = 0;
}

int CPaint4::Init(CDib& d) {
  Exit();
  if (!d.Adr() || d.Bits() != 4) return 0;
  int h = d.Lines();
  int32_t* rows = new (std::nothrow) int32_t[size_t(h) + 1];
  // No field is set yet, so failure leaves the surface detached.
  if (!rows) return 0;
  width = d.Width();
  height = h;
  stride = d.BPL();
  bits = d.Adr();
  dib = &d;
  paintgeom::RowOffsets(d, rows);
  rowOffset = rows;
  return 1;
}
