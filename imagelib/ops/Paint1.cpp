#include "imagelib/ops/Paint1.h"

#include <memory>
#include <new>

#include "imagelib/ops/PaintGeom.h"

void CPaint1::Exit() {
  delete[] colByte;
  delete[] rowOffset;
  delete[] colMask;
  delete[] colClear;
  colByte = rowOffset = nullptr;
  colMask = colClear = nullptr;
  dib = nullptr;
  bits = nullptr;
  width = height = stride = 0;
}

int CPaint1::Init(CDib& d) {
  Exit();
  if (!d.Adr() || d.Bits() != 1) return 0;
  int w = d.Width(), h = d.Lines();
  std::unique_ptr<int32_t[]> cb(new (std::nothrow) int32_t[size_t(w) + 1]);
  std::unique_ptr<int32_t[]> ro(new (std::nothrow) int32_t[size_t(h) + 1]);
  std::unique_ptr<unsigned char[]> cm(new (std::nothrow) unsigned char[size_t(w) + 1]);
  std::unique_ptr<unsigned char[]> cc(new (std::nothrow) unsigned char[size_t(w) + 1]);
  if (!cb || !ro || !cm || !cc) return 0;
  width = w;
  height = h;
  stride = d.BPL();
  bits = d.Adr();
  dib = &d;
  for (int x = 0; x < w; ++x) {
    cb[x] = x / 8;
    cm[x] = uint8_t(128 >> (x % 8));
    cc[x] = uint8_t(~cm[x]);
  }
  paintgeom::RowOffsets(d, ro.get());
  colByte = cb.release();
  rowOffset = ro.release();
  colMask = cm.release();
  colClear = cc.release();
  return 1;
}

plat::HSection CPaint1::Init(int w, int h) {
  Exit();
  image.Exit();
  const plat::RgbQuad bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  if (!image.Create(w, h, 1, bw) || !Init(image)) {
    image.Exit();
    return nullptr;
  }
  return image;
}

void CPaint1::Invert() {
  if (!bits) return;
  // stride is a multiple of 4: whole 32-bit words per row.
  auto* p = reinterpret_cast<uint32_t*>(bits);
  size_t words = size_t(stride / 4) * size_t(height);
  for (size_t i = 0; i < words; ++i) p[i] = ~p[i];
}
