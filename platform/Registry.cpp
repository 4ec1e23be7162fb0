#include "platform/Registry.h"

#include <QDir>
#include <QEvent>
#include <QSettings>
#include <QStandardPaths>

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
// Keeps its changes for the writer: QSettings would otherwise write them
// from the event loop of the thread it lives in.
class HeldSettings : public QSettings {
 public:
  using QSettings::QSettings;

 protected:
  bool event(QEvent* e) override { return e->type() == QEvent::UpdateRequest || QSettings::event(e); }
};
}  // namespace

// Objects of QSettings on one file share its changes: a new one on this
// thread writes what the registry's object holds.
class Registry::Writer {
 public:
  explicit Writer(const QString& path) : path_(path), thread_([this] { Run(); }) {}
  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Poke() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      due_ = true;
    }
    wake_.notify_one();
  }
  // The last write failed.
  bool Failed() const { return failed_.load(); }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return due_ || stop_; });
      if (!due_) return;
      due_ = false;
      lock.unlock();
      QSettings own(path_, QSettings::IniFormat);
      own.sync();
      failed_ = own.status() != QSettings::NoError;
      lock.lock();
    }
  }

  const QString path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool due_ = false, stop_ = false;
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

std::string Registry::SettingsFolder() {
  QString dir = qEnvironmentVariable("KALVERO_SETTINGS_DIR");
  if (dir.isEmpty())
    dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
          QStringLiteral("/Orvalis Software");
  return dir.toStdString();
}

Registry::Registry(const std::string& app) {
  const QString dir = QString::fromStdString(SettingsFolder());
  QDir().mkpath(dir);
  path_ = (dir + QLatin1Char('/') + QString::fromStdString(app) + QStringLiteral(".conf")).toStdString();
  // The file may hold account details: only its owner reads it. Made here
  // so that it never exists with the umask's mode; the rewrites keep the mode.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  s_ = std::make_unique<HeldSettings>(QString::fromStdString(path_), QSettings::IniFormat);
  writer_ = std::make_unique<Writer>(QString::fromStdString(path_));
}

Registry::~Registry() {
  writer_.reset();
  s_->sync();
}

bool Registry::Written() {
  writer_->Poke();
  return s_->status() == QSettings::NoError && !writer_->Failed();
}

int Registry::GetInt(const std::string& section, const std::string& key, int def) const {
  const QVariant v = s_->value(Key(section, key));
  if (!v.isValid()) return def;
  bool ok = false;
  const int n = v.toString().trimmed().toInt(&ok);
  return ok ? n : def;
}

std::string Registry::GetString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  const QVariant v = s_->value(Key(section, key));
  if (!v.isValid()) return def;
  // An unquoted value with commas, written by hand, comes back as a list.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(',')).toStdString();
  return v.toString().toStdString();
}

bool Registry::WriteInt(const std::string& section, const std::string& key, int value) {
  s_->setValue(Key(section, key), QString::number(value));
  return Written();
}

bool Registry::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  s_->setValue(Key(section, key), QString::fromStdString(value));
  return Written();
}

std::vector<uint8_t> Registry::GetBytes(const std::string& section, const std::string& key) const {
  const QVariant v = s_->value(Key(section, key));
  if (!v.isValid()) return {};
  const QByteArray b = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
  return std::vector<uint8_t>(b.begin(), b.end());
}

bool Registry::WriteBytes(const std::string& section, const std::string& key, const std::vector<uint8_t>& value) {
  s_->setValue(Key(section, key), QByteArray(reinterpret_cast<const char*>(value.data()), qsizetype(value.size())));
  return Written();
}

std::vector<SettingsStore::Value> Registry::AllValues() const {
  std::vector<Value> out;
  for (const QString& group : s_->childGroups()) {
    s_->beginGroup(group);
    for (const QString& key : s_->childKeys()) {
      const QVariant v = s_->value(key);
      const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                                 : v.toString();
      out.push_back({group.toStdString(), key.toStdString(), text.toStdString()});
    }
    s_->endGroup();
  }
  return out;
}

bool Registry::DeleteTree() {
  s_->clear();
  return Flush();
}

bool Registry::Flush() {
  s_->sync();
  return s_->status() == QSettings::NoError;
}

}  // namespace plat
