/*
 * Keeps an application's settings in memory and mirrors them to an INI file. The constructor loads
 * the file and starts a writer thread; getters then read only the map, while Write changes the
 * map, notes the change and wakes the thread. WriteChanges takes the noted changes as one batch
 * and merges them into the file. Flush and DeleteTree do that on the caller's thread, and the
 * destructor does it once more after the thread has ended.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {
QString Key(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

// An unquoted value with commas, written by hand, comes back as a list.
QString Text(const QVariant& v) {
  return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
}
}  // namespace

// Where both locks are held, writing is taken before mutex. The file is written without holding
// mutex, so getters don't wait for the disk.
struct Registry::State {
  mutable std::mutex mutex;  // values, changes, cleared, due, stop
  QMap<QString, QVariant> values;
  QMap<QString, QVariant> changes;  // since the last write
  bool cleared = false;
  std::mutex writing;  // one write of the file at a time
  // Outcome of the last write. Atomic because it is set and read outside mutex.
  std::atomic<bool> failed{false};
  std::condition_variable wake;
  bool due = false, stop = false;
  std::thread writer;

  QVariant Get(const QString& key) const {
    std::lock_guard<std::mutex> lock(mutex);
    return values.value(key);
  }
};

std::string Registry::SettingsFolder() {
  QString dir = qEnvironmentVariable("KALVERO_SETTINGS_DIR");
  if (dir.isEmpty())
    dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
          QStringLiteral("/Orvalis Software");
  return dir.toStdString();
}

Registry::Registry(const std::string& app) : s_(std::make_unique<State>()) {
  const QString dir = QString::fromStdString(SettingsFolder());
  QDir().mkpath(dir);
  path_ = (dir + QLatin1Char('/') + QString::fromStdString(app) + QStringLiteral(".conf")).toStdString();
  // The file may hold account details: only its owner reads it. Made here
  // so that it never exists with the umask's mode; the rewrites keep the mode.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  // The mode given to open counts only for a new file; fchmod also narrows one that existed
  // before.
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  {
    const QSettings file(QString::fromStdString(path_), QSettings::IniFormat);
    for (const QString& key : file.allKeys()) s_->values.insert(key, file.value(key));
  }
  // Started last, since Run uses path_ and the state filled above.
  s_->writer = std::thread([this] { Run(); });
}

Registry::~Registry() {
  {
    std::lock_guard<std::mutex> lock(s_->mutex);
    // Set under the lock so that Run can't miss it between testing its condition and going to
    // sleep.
    s_->stop = true;
  }
  s_->wake.notify_one();
  s_->writer.join();
  // Picks up what a failed write put back, as nothing else will retry it now.
  WriteChanges();
}

void Registry::Run() {
  std::unique_lock<std::mutex> lock(s_->mutex);
  for (;;) {
    s_->wake.wait(lock, [this] { return s_->due || s_->stop; });
    // A due write goes before stopping: with both flags set, the loop writes first and returns on
    // the next pass.
    if (!s_->due) return;
    // Reset before the write, so a change made during it sets the flag again and gets its own
    // pass.
    s_->due = false;
    // WriteChanges locks this mutex itself and would deadlock if it were still held.
    lock.unlock();
    WriteChanges();
    lock.lock();
  }
}

bool Registry::WriteChanges() {
  std::lock_guard<std::mutex> writing(s_->writing);
  QMap<QString, QVariant> changes;
  bool cleared = false;
  {
    std::lock_guard<std::mutex> lock(s_->mutex);
    changes.swap(s_->changes);
    cleared = std::exchange(s_->cleared, false);
  }
  if (changes.isEmpty() && !cleared) return !s_->failed;
  bool ok = false;
  {
    // QSettings merges the changes with the file as it is on the disk now
    // and replaces it whole.
    QSettings file(QString::fromStdString(path_), QSettings::IniFormat);
    // Clearing comes first, so that values set after a DeleteTree survive.
    if (cleared) file.clear();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) file.setValue(it.key(), it.value());
    file.sync();
    ok = file.status() == QSettings::NoError;
  }
  if (!ok) {
    // Kept for the next write, below what was changed since.
    std::lock_guard<std::mutex> lock(s_->mutex);
    // If the batch held a = 1 and a = 2 was set meanwhile, 2 stays. If DeleteTree ran meanwhile,
    // the whole batch is dropped.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
      if (!s_->changes.contains(it.key()) && !s_->cleared) s_->changes.insert(it.key(), it.value());
    // Must follow the loop, which reads the flag to detect a newer DeleteTree; set earlier, it
    // would discard this batch. The thread is not woken, so the retry waits for the next write.
    s_->cleared = s_->cleared || cleared;
  }
  s_->failed = !ok;
  return ok;
}

int Registry::GetInt(const std::string& section, const std::string& key, int def) const {
  const QVariant v = s_->Get(Key(section, key));
  if (!v.isValid()) return def;
  bool ok = false;
  // The whole text must be a number: " 42 " gives 42, while "42x" gives def.
  const int n = v.toString().trimmed().toInt(&ok);
  return ok ? n : def;
}

std::string Registry::GetString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  const QVariant v = s_->Get(Key(section, key));
  return v.isValid() ? Text(v).toStdString() : def;
}

std::vector<uint8_t> Registry::GetBytes(const std::string& section, const std::string& key) const {
  const QVariant v = s_->Get(Key(section, key));
  if (!v.isValid()) return {};
  const QByteArray b = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
  return std::vector<uint8_t>(b.begin(), b.end());
}

bool Registry::Write(const QString& key, const QVariant& value) {
  {
    std::lock_guard<std::mutex> lock(s_->mutex);
    // The file is rewritten for a change only, not for a value held already.
    const auto held = s_->values.constFind(key);
    // The types are compared too, so that bytes and a string with the same content count as
    // different values.
    if (held != s_->values.cend() && held->metaType() == value.metaType() && *held == value) return !s_->failed;
    s_->values.insert(key, value);
    s_->changes.insert(key, value);
    s_->due = true;
  }
  s_->wake.notify_one();
  // Tells how the last finished write went, not this one, which is still to come.
  return !s_->failed;
}

bool Registry::WriteInt(const std::string& section, const std::string& key, int value) {
  // Stored as text because an INI file gives text back; an int would differ in type from the
  // loaded value and cause a needless rewrite.
  return Write(Key(section, key), QString::number(value));
}

bool Registry::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  return Write(Key(section, key), QString::fromStdString(value));
}

bool Registry::WriteBytes(const std::string& section, const std::string& key, const std::vector<uint8_t>& value) {
  return Write(Key(section, key),
               QByteArray(reinterpret_cast<const char*>(value.data()), qsizetype(value.size())));
}

std::vector<SettingsStore::Value> Registry::AllValues() const {
  std::vector<Value> out;
  std::lock_guard<std::mutex> lock(s_->mutex);
  for (auto it = s_->values.cbegin(); it != s_->values.cend(); ++it) {
    // Values of a section: "section/key"; none above or below it.
    const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
    if (slash <= 0 || it.key().indexOf(QLatin1Char('/'), slash + 1) >= 0) continue;
    out.push_back({it.key().left(slash).toStdString(), it.key().mid(slash + 1).toStdString(),
                   Text(it.value()).toStdString()});
  }
  return out;
}

bool Registry::DeleteTree() {
  {
    std::lock_guard<std::mutex> lock(s_->mutex);
    s_->values.clear();
    // Pending changes would otherwise be written again after the file is cleared.
    s_->changes.clear();
    s_->cleared = true;
  }
  return Flush();
}

// Waits for a write in progress, then writes what is left and returns its outcome, or that of the
// last write when nothing is pending.
bool Registry::Flush() { return WriteChanges(); }

}  // namespace plat
