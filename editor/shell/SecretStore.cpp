#include "editor/shell/SecretStore.h"

#include "platform/SettingsStore.h"

namespace {
const char kSection[] = "Options";
}

std::string ReadSecretSetting(plat::SettingsStore& settings, ISecretStore* secrets, const std::string& key) {
  const std::string legacy = settings.GetString(kSection, key, "");
  std::string why;
  if (!legacy.empty()) {
    // Out of the file at once, whether the keyring takes it or not: then
    // the password is asked for the next time.
    if (secrets) secrets->Store(key, legacy, &why);
    settings.WriteString(kSection, key, "");
    settings.Flush();
    return legacy;
  }
  std::string secret;
  if (!secrets || !secrets->Lookup(key, &secret, &why)) return "";
  return secret;
}

bool WriteSecretSetting(plat::SettingsStore& settings, ISecretStore* secrets, const std::string& key,
                        const std::string& secret, std::string* why) {
  settings.WriteString(kSection, key, "");
  if (!secrets) {
    if (why) *why = "no keyring";
    return secret.empty();
  }
  std::string reason;
  const bool ok = secret.empty() ? secrets->Clear(key, &reason) : secrets->Store(key, secret, &reason);
  if (!ok && why) *why = reason;
  return ok;
}
