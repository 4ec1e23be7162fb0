#pragma once
// Octree colour quantisation of a 24-bit image into a palette of at most n
// colours. Pixels are visited row by row from the top row; the tree is
// reduced after every pixel, so it never holds more than n + 1 leaves. The
// palette is in tree order (interleaved colour bits from the most
// significant); entries beyond the colours found are zero.
#include <cstdint>
#include <memory>

#include "imagelib/core/Dib.h"
#include "platform/BitmapTypes.h"

class CGeneratePalette {
 public:
  CGeneratePalette() = default;
  CGeneratePalette(const CGeneratePalette&) = default;
  CGeneratePalette& operator=(const CGeneratePalette&) = default;
  virtual ~CGeneratePalette() = default;

  // A new array of n entries, owned by the caller; empty for an image without
  // bitmap or not of 24 bits, for n below 1, or when memory is short.
  std::unique_ptr<plat::RgbQuad[]> Generate(CDib& dib, int n);

  // The array made by the last successful Generate (not owned), else null.
  plat::RgbQuad* palette = nullptr;

 private:
  struct _NODE;
  struct Tree;
  static _NODE* CreateNode(int level, Tree& tree);
  static void AddColor(_NODE** node, int red, int green, int blue, uint32_t count, Tree& tree);
  static void ReduceTree(Tree& tree);
  static void GetPaletteColors(const _NODE* node, plat::RgbQuad* out, int& index);
  static void DeleteTree(_NODE* node);
};
