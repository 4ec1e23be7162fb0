#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace testenv {

namespace {
QTemporaryDir& Tmp() {
  static QTemporaryDir dir(QDir::tempPath() + "/kalvero-test-XXXXXX");
  return dir;
}
}  // namespace

std::string CorpusDir() {
  QString dir = qEnvironmentVariable("KALVERO_CORPUS");
  if (dir.isEmpty()) dir = QStringLiteral(KALVERO_SOURCE_DIR "/../shared/corpus");
  QFileInfo fi(dir);
  if (!fi.isDir()) return {};
  return fi.canonicalFilePath().toStdString();
}

std::string TempDir() { return Tmp().path().toStdString(); }

void RemoveTempDir() { Tmp().remove(); }

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (old) old_ = old;
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    ::setenv(name_.c_str(), old_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

std::string TempFolder(const std::string& name) {
  const QString dir = Tmp().path() + "/" + QString::fromStdString(name);
  QDir().mkpath(dir);
  return dir.toStdString();
}

std::string TempPath(const std::string& name) {
  const QString path = Tmp().path() + "/" + QString::fromStdString(name);
  QDir().mkpath(QFileInfo(path).path());
  return path.toStdString();
}

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TempPath(name);
  if (!WriteBytes(path, bytes)) ADD_FAILURE() << "can't write " << path;
  return path;
}

bool Strict() { return qEnvironmentVariable("KALVERO_STRICT") == "1"; }

const char* SkipLabel(SkipKind kind) {
  switch (kind) {
    case SkipKind::kCorpus: return "corpus not found: ";
    case SkipKind::kTool: return "tool missing: ";
    case SkipKind::kSystem: return "not possible here: ";
    case SkipKind::kNotHere: return "not for this run: ";
  }
  return "";
}

::testing::TestPartResult::Type SkipResult(SkipKind kind) {
  return Strict() && kind != SkipKind::kNotHere ? ::testing::TestPartResult::kFatalFailure
                                                : ::testing::TestPartResult::kSkip;
}

namespace {

// Writes one line a skipped test to the skip log.
class SkipRecorder : public ::testing::EmptyTestEventListener {
 public:
  explicit SkipRecorder(QString path) : path_(std::move(path)) {}
  void OnTestPartResult(const ::testing::TestPartResult& r) override {
    if (r.skipped() && message_.empty()) message_ = r.message();
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const std::string message = std::move(message_);
    message_.clear();
    if (!info.result()->Skipped()) return;
    std::string line = std::string(info.test_suite_name()) + "." + info.name() + "\t" + message;
    for (char& c : line)
      if (c == '\n') c = ' ';
    line += '\n';
    // One write in append mode: lines of test programs running side by side
    // don't mix.
    QFile f(path_);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(line.data(), qint64(line.size()));
  }

 private:
  QString path_;
  std::string message_;
};

}  // namespace

namespace {

std::map<std::string, std::string> Environment() {
  std::map<std::string, std::string> vars;
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) vars.emplace(std::string(*e, size_t(eq - *e)), std::string(eq + 1));
  }
  return vars;
}

std::set<std::string> g_keptForTheTest;  // changed by the support code, put back silently
bool g_environmentLeft = false;

// Puts the environment back after every test as it was before it; a test
// that left it changed is named, and the program fails.
class EnvironmentKeeper : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { before_ = Environment(); }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const std::map<std::string, std::string> after = Environment();
    std::vector<std::string> changed;
    for (const auto& [name, value] : before_) {
      const auto it = after.find(name);
      if (it != after.end() && it->second == value) continue;
      ::setenv(name.c_str(), value.c_str(), 1);
      changed.push_back(name);
    }
    for (const auto& [name, value] : after)
      if (!before_.count(name)) {
        ::unsetenv(name.c_str());
        changed.push_back(name);
      }
    for (const std::string& name : changed) {
      if (g_keptForTheTest.count(name)) continue;
      std::fprintf(stderr, "[  ENV     ] %s.%s left the environment changed: %s\n", info.test_suite_name(),
                   info.name(), name.c_str());
      g_environmentLeft = true;
    }
    g_keptForTheTest.clear();
  }

 private:
  std::map<std::string, std::string> before_;
};

}  // namespace

void KeepEnvironment() { ::testing::UnitTest::GetInstance()->listeners().Append(new EnvironmentKeeper); }

bool EnvironmentLeftChanged() { return g_environmentLeft; }

void RecordSkips() {
  const QString path = qEnvironmentVariable("KALVERO_SKIP_LOG");
  if (path.isEmpty()) return;
  ::testing::UnitTest::GetInstance()->listeners().Append(new SkipRecorder(path));
}

std::string MissingTool(std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (!HaveTool(n)) return n;
  return {};
}

std::vector<std::string> ListFiles(const std::string& dir, const std::vector<std::string>& exts) {
  std::vector<std::string> files;
  QDirIterator it(QString::fromStdString(dir), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    for (const auto& e : exts) {
      if (path.endsWith(QString::fromStdString(e), Qt::CaseInsensitive)) {
        files.push_back(path.toStdString());
        break;
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::set<std::string> EntryNames(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

int RunTool(const std::vector<std::string>& argv, std::vector<uint8_t>* out) {
  if (argv.empty()) return -1;
  QProcess p;
  QStringList args;
  for (size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(QString::fromStdString(argv[0]), args);
  if (!p.waitForStarted(10000)) return -1;
  p.closeWriteChannel();
  QByteArray data;
  while (!p.waitForFinished(100)) {
    data += p.readAllStandardOutput();
    if (p.state() == QProcess::NotRunning) break;
  }
  data += p.readAllStandardOutput();
  if (out) out->assign(data.begin(), data.end());
  if (p.exitStatus() != QProcess::NormalExit) return -1;
  return p.exitCode();
}

bool HaveTool(const std::string& name) {
  return !QStandardPaths::findExecutable(QString::fromStdString(name)).isEmpty();
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray b = f.readAll();
  return std::vector<uint8_t>(b.begin(), b.end());
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& data) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(reinterpret_cast<const char*>(data.data()), qint64(data.size())) == qint64(data.size());
}

int64_t ProcessCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

namespace {

// Sets category to the UTF-8 locale lang_TERRITORY ("de_DE"), made with
// localedef into the temporary folder when the system has none; usable
// checks it. The old setting is back when false is returned.
bool UseLocale(int category, const std::string& base, const std::function<bool()>& usable) {
  const char* old = std::setlocale(category, nullptr);
  const std::string saved = old ? old : "C";
  const std::string utf8 = base + ".UTF-8";
  const std::string dir = TempDir() + "/locales";
  // glibc remembers a locale it did not find under LOCPATH: once LOCPATH is
  // ours, a locale is made there before it is asked for.
  const char* path = std::getenv("LOCPATH");
  if (!path || dir != path)
    for (const std::string& name : {utf8, base + ".utf8"})
      if (std::setlocale(category, name.c_str()) && usable()) return true;
  if (HaveTool(tools::kLocaledef)) {
    std::filesystem::create_directories(dir);
    if (!std::filesystem::exists(dir + "/" + utf8))
      RunTool({tools::kLocaledef, "-i", base, "-f", "UTF-8", dir + "/" + utf8});
    // Kept until the test ends (a test may set the locale by name again);
    // then the environment keeper puts it back.
    ::setenv("LOCPATH", dir.c_str(), 1);
    g_keptForTheTest.insert("LOCPATH");
    if (std::setlocale(category, utf8.c_str()) && usable()) return true;
  }
  std::setlocale(category, saved.c_str());
  return false;
}

}  // namespace

bool UseDecimalComma() {
  return UseLocale(LC_NUMERIC, "de_DE", [] { return std::localeconv()->decimal_point[0] == ','; });
}

bool UseCollation(const std::string& base) {
  return UseLocale(LC_COLLATE, base, [] { return true; });
}

}  // namespace testenv
