/*
 * Carries the FTP upload destination between the struct and the settings store, key by key, while
 * the password goes through the secret-store helpers instead.
 */
#include "editor/browse/FTPSettings.h"

#include "editor/shell/SecretStore.h"
#include "platform/SettingsStore.h"

namespace {
const char kSection[] = "Options";
}

void CFTPSettings::Load(plat::SettingsStore& s, ISecretStore* secrets) {
  MyFTP = s.GetInt(kSection, "MyFTP", 0);
  PassiveFTP = s.GetInt(kSection, "PassiveFTP", 0);
  FTPServer = s.GetString(kSection, "FTPServer", "");
  FTPPath = s.GetString(kSection, "FTPPath", "");
  FTPDPath = s.GetString(kSection, "FTPDPath", "");
  FTPUser = s.GetString(kSection, "FTPUser", "");
  FTPPwd = ReadSecretSetting(s, secrets, "FTPPwd");
}

bool CFTPSettings::Save(plat::SettingsStore& s, ISecretStore* secrets, std::string* why) const {
  // Flags are normalised on the way out: a 5 held in memory is stored as 1.
  s.WriteInt(kSection, "MyFTP", MyFTP ? 1 : 0);
  s.WriteInt(kSection, "PassiveFTP", PassiveFTP ? 1 : 0);
  s.WriteString(kSection, "FTPServer", FTPServer);
  s.WriteString(kSection, "FTPPath", FTPPath);
  s.WriteString(kSection, "FTPDPath", FTPDPath);
  s.WriteString(kSection, "FTPUser", FTPUser);
  // Comes last, so the other six values have been handed to the store even when this returns
  // false.
  return WriteSecretSetting(s, secrets, "FTPPwd", FTPPwd, why);
}
