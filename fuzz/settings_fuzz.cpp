// The settings file: the tree read through the settings store, the
// program-wide settings and the FTP settings (with their move of an old
// clear password) read from it.
#include <cstdlib>

#include "editor/browse/FTPSettings.h"
#include "editor/shell/ProgramSettings.h"
#include "fuzz/FuzzInput.h"
#include "platform/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    const std::string dir = fuzz::FreshFolder("settings");
    setenv("KALVERO_SETTINGS_DIR", dir.c_str(), 1);
    return dir;
  }();
  if (!fuzz::WriteFile(folder + "/Kalvero.conf", data, size)) return 0;
  plat::Registry settings("Kalvero");
  for (const plat::SettingsStore::Value& v : settings.AllValues()) {
    settings.GetInt(v.section, v.key, 0);
    settings.GetString(v.section, v.key, "");
    settings.GetBytes(v.section, v.key);
  }
  CProgramSettings program;
  program.Read(settings, folder);
  CFTPSettings ftp;
  ftp.Load(settings, nullptr);
  return 0;
}
