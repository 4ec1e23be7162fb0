/*
 * Reduces an image to a palette by sorting its colours into an octree and averaging the pixels
 * that end up in each leaf. Generate feeds runs of equal pixels to AddColor, calls ReduceTree
 * while there are too many leaves, and finally collects the leaf averages. The Tree passed along
 * holds the root, the leaf count and the lists of nodes that can still be merged, and these must
 * stay in step.
 */
#include "imagelib/ops/GeneratePalette.h"
#include "imagelib/ops/OpGuard.h"

#include <cstring>
#include <new>

#include "imagelib/ops/PixelRows.h"

// Channel sums are 64-bit: a large one-colour area would overflow 32 bits
// and give its entry a wrong colour.
struct CGeneratePalette::_NODE {
  int isLeaf = 0;
  uint32_t pixelCount = 0;
  uint64_t redSum = 0;
  uint64_t greenSum = 0;
  uint64_t blueSum = 0;
  _NODE* child[8] = {};
  _NODE* next = nullptr;
};

// reducible[level] heads a list, linked through next, of the inner nodes at that level.
struct CGeneratePalette::Tree {
  _NODE* root = nullptr;
  int leafCount = 0;
  _NODE* reducible[8] = {};
};

CGeneratePalette::_NODE* CGeneratePalette::CreateNode(int level, Tree& tree) {
  _NODE* node = new _NODE;
  // At depth 8 the eight bits of each channel are used up, so the node must be a leaf.
  if (level == 8) {
    node->isLeaf = 1;
    ++tree.leafCount;
  } else {
    node->next = tree.reducible[level];
    tree.reducible[level] = node;
  }
  return node;
}

// Adds count pixels of one colour: the same as count single additions.
void CGeneratePalette::AddColor(_NODE** node, int red, int green, int blue, uint32_t count, Tree& tree) {
  for (int level = 0;; ++level) {
    if (!*node) *node = CreateNode(level, tree);
    _NODE* n = *node;
    // A leaf made by ReduceTree can lie higher up; it ends the descent early and absorbs the
    // colour into its average.
    if (n->isLeaf) {
      n->pixelCount += count;
      n->redSum += uint64_t(red) * count;
      n->greenSum += uint64_t(green) * count;
      n->blueSum += uint64_t(blue) * count;
      return;
    }
    const int bit = 0x80 >> level;
    // Example: red 200, green 100, blue 50 gives child 4 at level 0 (bit 128) and child 6 at level
    // 1 (bit 64).
    const int index = ((red & bit) ? 4 : 0) | ((green & bit) ? 2 : 0) | ((blue & bit) ? 1 : 0);
    node = &n->child[index];
  }
}

void CGeneratePalette::ReduceTree(Tree& tree) {
  // The deepest level with inner nodes is taken, so the children of the chosen node are leaves and
  // can be deleted without descending.
  int level = 7;
  while (level > 0 && !tree.reducible[level]) --level;
  _NODE* node = tree.reducible[level];
  if (!node) return;
  tree.reducible[level] = node->next;
  uint64_t r = 0, g = 0, b = 0;
  int merged = 0;
  for (auto& c : node->child) {
    if (!c) continue;
    node->pixelCount += c->pixelCount;
    r += c->redSum;
    g += c->greenSum;
    b += c->blueSum;
    delete c;
    c = nullptr;
    ++merged;
  }
  node->redSum = r;
  node->greenSum = g;
  node->blueSum = b;
  node->isLeaf = 1;
  // Three merged children lower the count by 2, but a single child leaves it unchanged, which is
  // why Generate calls this in a loop.
  tree.leafCount += 1 - merged;
}

void CGeneratePalette::GetPaletteColors(const _NODE* node, plat::RgbQuad* out, int& index) {
  if (!node) return;
  if (node->isLeaf) {
    const uint64_t n = node->pixelCount ? node->pixelCount : 1;
    out[index++] = plat::RgbQuad{uint8_t(node->blueSum / n), uint8_t(node->greenSum / n),
                                 uint8_t(node->redSum / n), 0};
    return;
  }
  for (const _NODE* c : node->child) GetPaletteColors(c, out, index);
}

void CGeneratePalette::DeleteTree(_NODE* node) {
  if (!node) return;
  for (_NODE* c : node->child) DeleteTree(c);
  delete node;
}

std::unique_ptr<plat::RgbQuad[]> CGeneratePalette::Generate(CDib& dib, int n) {
  // Cleared first, so a failed call leaves no pointer to an earlier array.
  palette = nullptr;
  rastel::PixelRows rows;
  if (n < 1 || !rastel::GetRows(dib, 24, rows)) return nullptr;
  // Declared outside the guarded body so that the failure handler can still free the nodes.
  Tree tree;
  return rastel::Guarded([&]() -> std::unique_ptr<plat::RgbQuad[]> {
    std::unique_ptr<plat::RgbQuad[]> out(new plat::RgbQuad[size_t(n)]);
    std::memset(out.get(), 0, size_t(n) * sizeof(plat::RgbQuad));
    for (int y = 0; y < rows.height; ++y) {
      const uint8_t* p = rows.Row(y);
      for (int x = 0; x < rows.width;) {
        // A run of one colour descends once; reductions only follow new leaves.
        int run = 1;
        while (x + run < rows.width && std::memcmp(p + 3 * run, p, 3) == 0) ++run;
        AddColor(&tree.root, p[2], p[1], p[0], uint32_t(run), tree);
        while (tree.leafCount > n) ReduceTree(tree);
        p += 3 * run;
        x += run;
      }
    }
    int index = 0;
    GetPaletteColors(tree.root, out.get(), index);
    DeleteTree(tree.root);
    palette = out.get();
    return out;
  }, [&] {
    DeleteTree(tree.root);
  });
}
