#pragma once
// A numeric locale with a decimal comma for tests that check C-locale
// number handling: an installed German locale, else one built with
// localedef into the test program's temporary folder.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TestEnv.h"

namespace testenv {

// Makes LC_NUMERIC a decimal-comma locale; false (locale unchanged) when
// there is none. The caller restores the old LC_NUMERIC.
inline bool UseDecimalComma() {
  auto usable = [](const char* name) {
    return std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',';
  };
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
    if (usable(name)) return true;
  if (HaveTool(tools::kLocaledef)) {
    const std::string dir = TempDir() + "/locales";
    std::filesystem::create_directories(dir);
    if (!std::filesystem::exists(dir + "/de_DE.UTF-8"))
      RunTool({tools::kLocaledef, "-i", "de_DE", "-f", "UTF-8", dir + "/de_DE.UTF-8"});
    setenv("LOCPATH", dir.c_str(), 1);
    if (usable("de_DE.UTF-8")) return true;
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  return false;
}

}  // namespace testenv
