/*
 * Loads the shell's option values from the settings store, each with a fallback for a missing key;
 * the language's fallback follows the system locale.
 */
#include "editor/shell/ShellKeys.h"

#include <QLocale>

#include "editor/shell/ProgramSettings.h"

int CShellKeys::DefaultLanguage() { return QLocale::system().language() == QLocale::German ? 7 : 9; }

void CShellKeys::Read(const plat::SettingsStore& store) {
  const char* s = CProgramSettings::kSection;
  DeleteRegistry = store.GetInt(s, "DeleteRegistry", 0);
  Language = store.GetInt(s, "Language", DefaultLanguage());
  ResetMenu = store.GetInt(s, "ResetMenu", 0);
  OlympusOCX = store.GetInt(s, "OlympusOCX", 0);
  FSBColor = store.GetInt(s, "FSBColor", 0);
}
