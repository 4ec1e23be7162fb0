#pragma once
// The program's settings tree, kept in INI form in
// <settings folder>/<app>.conf. The settings folder is KALVERO_SETTINGS_DIR
// when set, else "<user config folder>/Orvalis Software". Integers are stored
// as decimal text; a value that is missing, or not an integer where one is
// read, gives the default. The file is its owner's alone (mode 0600).
// The values are read from the file once and kept here; changes are written
// to the file on a thread of the registry's own soon after they are made (a
// rewrite syncs the file to the disk, which a busy disk may hold for
// seconds), merged there with what other programs wrote meanwhile. A value
// written as it is held already is no change: the file is not rewritten for
// it. Flush writes on the caller's thread.
#include <memory>
#include <string>

#include "platform/SettingsStore.h"

class QString;
class QVariant;

namespace plat {

class Registry : public SettingsStore {
 public:
  // app: "Kalvero" or "Kvshow".
  explicit Registry(const std::string& app);
  ~Registry() override;

  static std::string SettingsFolder();
  std::string FilePath() const { return path_; }

  int GetInt(const std::string& section, const std::string& key, int def) const override;
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& def) const override;
  bool WriteInt(const std::string& section, const std::string& key, int value) override;
  bool WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override;
  // Byte values as QSettings byte arrays ("@ByteArray(...)" in the file).
  std::vector<uint8_t> GetBytes(const std::string& section, const std::string& key) const override;
  bool WriteBytes(const std::string& section, const std::string& key, const std::vector<uint8_t>& value) override;
  bool DeleteTree() override;
  std::vector<Value> AllValues() const override;
  // Writes pending changes to the file; false when it can't be written.
  bool Flush() override;

 private:
  struct State;
  bool Write(const QString& key, const QVariant& value);
  // Writes the changes made since the last write; false when the file
  // can't be written (the changes are kept for the next write).
  bool WriteChanges();
  void Run();

  std::string path_;
  std::unique_ptr<State> s_;
};

}  // namespace plat
