// The filter plug-in file reader on any bytes: PE resources or ELF sections,
// then every PiPL found; the bytes themselves as one PiPL as well.
#include <cstdlib>

#include "editor/automation/PiplReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  std::vector<CPiplReader::Block> blocks;
  CPiplReader::ReadFile(data, size, blocks);
  PiplProperties p;
  for (const CPiplReader::Block& b : blocks) {
    if (b.size() > size) std::abort();
    if (CPiplReader::ParsePiPL(b.data(), b.size(), p) &&
        (p.name.size() > 63 || p.category.size() > 63 || p.entryPoint.size() > 63))
      std::abort();
  }
  CPiplReader::ParsePiPL(data, size, p);
  return 0;
}
