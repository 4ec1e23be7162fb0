#include "editor/shell/KalveroStrings.h"

const plat::StringTable& KalveroStrings() {
  static const plat::StringTable table = [] {
    plat::StringTable t;
    t.LoadFile(":/kalvero/strings.txt");
    return t;
  }();
  return table;
}
