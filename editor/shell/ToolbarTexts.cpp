#include "editor/shell/ToolbarTexts.h"

#include "editor/shell/KalveroStrings.h"

namespace {
int g_Language = 9;

const plat::StringTable& German() {
  static const plat::StringTable table = [] {
    plat::StringTable t;
    t.LoadFile(":/kalvero/strings_de.txt");
    return t;
  }();
  return table;
}
}  // namespace

void SelectToolbarLanguage(int language) { g_Language = language == 7 ? 7 : 9; }

int ToolbarLanguage() { return g_Language; }

std::string ToolbarText(int id) {
  if (g_Language == 7 && German().Has(id)) return German().Get(id);
  return KalveroStrings().Get(id);
}
