#pragma once
// The keyring through the Secret Service (libsecret): one item per setting
// with the attribute "setting" = its name in the default collection.
#include "editor/shell/SecretStore.h"

class CSecretStoreLibsecret : public ISecretStore {
 public:
  bool Store(const std::string& setting, const std::string& secret, std::string* why) override;
  bool Lookup(const std::string& setting, std::string* secret, std::string* why) override;
  bool Clear(const std::string& setting, std::string* why) override;
};
