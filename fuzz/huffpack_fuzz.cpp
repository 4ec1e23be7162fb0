// Huffman unpacker on any bytes, and the packer's round trip.
#include <cstdlib>
#include <cstring>

#include "imagelib/ops/HuffPack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  CHuffPack huff;
  huff.Decompress(data, int(size));
  auto packed = huff.Compress(data, int(size));
  if (!packed) return 0;
  auto back = huff.Decompress(packed->data(), int(packed->size()));
  if (!back || back->size() != size || (size && std::memcmp(back->data(), data, size) != 0))
    std::abort();
  return 0;
}
