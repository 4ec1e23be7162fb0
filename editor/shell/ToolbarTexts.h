#pragma once
// Texts of the toolbars and their customisation in the chosen language: 7
// German, anything else English (the program's string table).
#include <string>

void SelectToolbarLanguage(int language);
int ToolbarLanguage();
std::string ToolbarText(int id);
