/*
 * Holds one language number and picks the string table and the message-box language by it, so a
 * change affects the texts fetched afterwards.
 */
#include "editor/shell/ToolbarTexts.h"

#include "editor/shell/KalveroStrings.h"
#include "platform/Prompter.h"

namespace {
int g_Language = 9;

const plat::StringTable& German() {
  // Built when German is first asked for, then reused; it is a copy, so the English table isn't
  // altered.
  static const plat::StringTable table = [] {
    plat::StringTable t = KalveroStrings();
    t.LoadFile(":/kalvero/strings_de.txt");
    return t;
  }();
  return table;
}
}  // namespace

// Stores 9 for anything but 7, so ToolbarLanguage returns one of the two.
void SelectToolbarLanguage(int language) { g_Language = language == 7 ? 7 : 9; }

int ToolbarLanguage() { return g_Language; }

const plat::StringTable& LanguageStrings() { return g_Language == 7 ? German() : KalveroStrings(); }

std::string ToolbarText(int id) { return LanguageStrings().Get(id); }

int LanguageMessageBox(plat::Prompter* prompter, const std::string& text, const std::string& caption, unsigned type) {
  plat::MessageRequest request;
  request.text = text;
  request.caption = caption;
  request.type = type;
  request.language = g_Language == 7 ? plat::kTextGerman : plat::kTextEnglish;
  return plat::MessageBox(prompter, request);
}
