/*
 * Keeps each secret as a libsecret item found by one attribute, the name of its setting. The three
 * calls follow one path: BusThere turns away a session without a bus, the synchronous libsecret
 * call runs and blocks until it is answered, and Failed turns a GError into the caller's text.
 */
#include "editor/shell/SecretStoreLibsecret.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace {
const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.orvalis.Kalvero.Setting";
    s.flags = SECRET_SCHEMA_NONE;
    // The remaining attributes stay zeroed by s{}, and the null name ends the list.
    s.attributes[0].name = "setting";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &schema;
}

// Without a session bus GLib would try to start one; there is nobody to
// talk to then.
bool BusThere(std::string* why) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus && *bus) return true;
  if (why) *why = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
  return false;
}

// Frees the error, so the caller must not touch it afterwards.
bool Failed(GError* error, std::string* why) {
  if (!error) return false;
  if (why) *why = error->message ? error->message : "keyring error";
  g_error_free(error);
  return true;
}
}  // namespace

bool CSecretStoreLibsecret::Store(const std::string& setting, const std::string& secret, std::string* why) {
  if (!BusThere(why)) return false;
  GError* error = nullptr;
  const std::string label = "Kalvero " + setting;
  const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                                 nullptr, &error, "setting", setting.c_str(), nullptr);
  if (Failed(error, why)) return false;
  if (!ok && why) *why = "the keyring refused the password";
  return ok;
}

bool CSecretStoreLibsecret::Lookup(const std::string& setting, std::string* secret, std::string* why) {
  secret->clear();
  if (!BusThere(why)) return false;
  GError* error = nullptr;
  gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "setting", setting.c_str(), nullptr);
  if (Failed(error, why)) return false;
  // Null without an error means nothing is stored: true is returned and secret stays empty.
  if (value) {
    *secret = value;
    secret_password_free(value);
  }
  return true;
}

bool CSecretStoreLibsecret::Clear(const std::string& setting, std::string* why) {
  if (!BusThere(why)) return false;
  GError* error = nullptr;
  // The result only says whether an item was removed; having none to remove is no failure.
  secret_password_clear_sync(Schema(), nullptr, &error, "setting", setting.c_str(), nullptr);
  return !Failed(error, why);
}
