#pragma once
// A settings tree: integer and string values under sections, a missing value
// reading as the default the caller gives. Implemented over QSettings by
// Registry; tests put their own stores in its place. No Qt in this header.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int GetInt(const std::string& section, const std::string& key, int def) const = 0;
  virtual std::string GetString(const std::string& section, const std::string& key,
                                const std::string& def) const = 0;
  virtual bool WriteInt(const std::string& section, const std::string& key, int value) = 0;
  virtual bool WriteString(const std::string& section, const std::string& key,
                           const std::string& value) = 0;
  // Byte values. By default they travel as string values holding the bytes;
  // a store with a byte type of its own overrides both.
  virtual std::vector<uint8_t> GetBytes(const std::string& section, const std::string& key) const {
    const std::string s = GetString(section, key, std::string());
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  virtual bool WriteBytes(const std::string& section, const std::string& key, const std::vector<uint8_t>& value) {
    return WriteString(section, key, std::string(value.begin(), value.end()));
  }
  // Writes pending changes to the store's file, for a store that keeps one.
  virtual bool Flush() { return true; }
  // Removes every section and value of the tree.
  virtual bool DeleteTree() = 0;

  struct Value {
    std::string section, key, text;  // integers as decimal text
  };
  // Every value of the tree, by section; empty for a store that can't list.
  virtual std::vector<Value> AllValues() const { return {}; }
};

}  // namespace plat
