#pragma once
// Texts in the chosen language: 7 German, anything else English (the
// program's string table). German is the English table with the German
// texts of strings_de.txt over it, so a text without a German one stays
// English.
#include <string>

#include "platform/StringTable.h"

void SelectToolbarLanguage(int language);
int ToolbarLanguage();
// The string table of the chosen language.
const plat::StringTable& LanguageStrings();
std::string ToolbarText(int id);

namespace plat {
class Prompter;
}
// A message box whose text comes from LanguageStrings(): its buttons speak
// the chosen language too.
int LanguageMessageBox(plat::Prompter* prompter, const std::string& text, const std::string& caption, unsigned type);
