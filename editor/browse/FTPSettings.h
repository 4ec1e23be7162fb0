#pragma once
// The FTP destination of the upload in "Options": "MyFTP", "PassiveFTP",
// "FTPServer", "FTPPath", "FTPDPath", "FTPUser" and the password "FTPPwd",
// which lives in the keyring under that name and never in the settings.
#include <string>

class ISecretStore;
namespace plat {
class SettingsStore;
}

struct CFTPSettings {
  int MyFTP = 0;
  int PassiveFTP = 0;
  std::string FTPServer;
  std::string FTPPath;
  std::string FTPDPath;
  std::string FTPUser;
  std::string FTPPwd;

  // In the order above; a clear password of an earlier version moves into
  // the keyring here and leaves the settings file in any case.
  void Load(plat::SettingsStore& settings, ISecretStore* secrets);
  // Writes the flags as 0/1 and the texts as typed, in the same order. False
  // with *why when the password could not go into the keyring: then it is
  // kept nowhere and the upload asks for it.
  bool Save(plat::SettingsStore& settings, ISecretStore* secrets, std::string* why) const;
};
