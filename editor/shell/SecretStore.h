#pragma once
// Secrets of the settings (the FTP and gallery passwords) in the desktop's
// keyring, each under the name of its setting. The program's store is the
// Secret Service (CSecretStoreLibsecret); tests use their own.
#include <string>

namespace plat {
class SettingsStore;
}

class ISecretStore {
 public:
  virtual ~ISecretStore() = default;
  // Each returns false with *why set when the keyring can't be reached or
  // refuses; nothing is changed then.
  virtual bool Store(const std::string& setting, const std::string& secret, std::string* why) = 0;
  // *secret is empty when nothing is stored under the name.
  virtual bool Lookup(const std::string& setting, std::string* secret, std::string* why) = 0;
  virtual bool Clear(const std::string& setting, std::string* why) = 0;
};

// The secret of the Options value key. A clear value an earlier version
// left in the settings is returned, moved into the keyring when it can take
// it, and emptied in the settings file at once either way.
std::string ReadSecretSetting(plat::SettingsStore& settings, ISecretStore* secrets, const std::string& key);
// Keeps secret in the keyring (an empty one removes the stored secret) and
// empties the setting, so it never holds the secret. False with *why when
// the keyring can't take it: then no secret is kept anywhere.
bool WriteSecretSetting(plat::SettingsStore& settings, ISecretStore* secrets, const std::string& key,
                        const std::string& secret, std::string* why);
