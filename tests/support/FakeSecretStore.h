/*
 * Tests can fill or inspect the public map directly; each operation asks Reach first, so an
 * unreachable store leaves the map unchanged.
 */
#pragma once
// A keyring in memory; `reachable` false makes every call fail as a missing
// session bus does.
#include <map>
#include <string>

#include "editor/shell/SecretStore.h"

namespace testenv {

class FakeSecretStore : public ISecretStore {
 public:
  std::map<std::string, std::string> items;
  bool reachable = true;

  bool Store(const std::string& setting, const std::string& secret, std::string* why) override {
    if (!Reach(why)) return false;
    items[setting] = secret;
    return true;
  }
  bool Lookup(const std::string& setting, std::string* secret, std::string* why) override {
    // Emptied before the reach check, so a failed lookup can't leave the caller an old secret.
    secret->clear();
    if (!Reach(why)) return false;
    if (auto it = items.find(setting); it != items.end()) *secret = it->second;
    // A setting with no entry still succeeds, with an empty secret.
    return true;
  }
  bool Clear(const std::string& setting, std::string* why) override {
    if (!Reach(why)) return false;
    items.erase(setting);
    return true;
  }

 private:
  bool Reach(std::string* why) const {
    if (!reachable && why) *why = "no session bus";
    return reachable;
  }
};

}  // namespace testenv
