// String tables: the reader, and every text formatted with arguments of
// both kinds.
#include <string>

#include "platform/StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  plat::StringTable table;
  if (table.LoadText(text)) {
    for (int id = 0; id < 70000; id += 97) table.Format(id, {"name", 42, std::string(300, 'x')});
  }
  // The table text taken as one pattern, with too few arguments.
  plat::StringTable::FormatText(text, {"a"});
  return 0;
}
