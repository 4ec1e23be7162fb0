#include "editor/shell/AppFolders.h"

#include <strings.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace {
const char* const kSeededFiles[] = {"Kalvero.ini", "KXEdit.ini", "KXScript.ini", "Default.prt"};
const char kScriptFolder[] = "Script";

// Copies the files of from below to that to has not got.
bool CopyMissing(const QString& from, const QString& to) {
  bool ok = QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    const QString dst = to + src.mid(from.size());
    if (QFileInfo::exists(dst)) continue;
    ok = QDir().mkpath(QFileInfo(dst).path()) && QFile::copy(src, dst) && ok;
  }
  return ok;
}
}  // namespace

CAppFolders::CAppFolders(std::string programFolder, std::string dataFolder)
    : program_(std::move(programFolder)), data_(std::move(dataFolder)) {}

CAppFolders CAppFolders::FromEnvironment(const std::string& programFolder) {
  QString data = qEnvironmentVariable("KALVERO_DATA_DIR");
  if (data.isEmpty()) {
    // No home: no data folder, rather than one at the root.
    const QString shared = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!shared.isEmpty()) data = shared + QStringLiteral("/Kalvero");
  }
  // A relative folder is taken from where the program starts.
  if (!data.isEmpty()) data = QDir(data).absolutePath();
  return CAppFolders(programFolder, data.toStdString());
}

bool CAppFolders::Seed() const {
  const QString data = QString::fromStdString(data_);
  if (!HasDataFolder() || !QDir().mkpath(data)) return false;
  bool ok = true;
  for (const char* name : kSeededFiles) {
    const QString src = QString::fromStdString(ProgramFile(name));
    const QString dst = data + QLatin1Char('/') + QLatin1String(name);
    if (QFileInfo(src).isFile() && !QFileInfo::exists(dst)) ok = QFile::copy(src, dst) && ok;
  }
  // The calibration files the program ships.
  const QDir program(QString::fromStdString(program_));
  for (const QFileInfo& f : program.entryInfoList({QStringLiteral("*.kx"), QStringLiteral("*.ckx")}, QDir::Files)) {
    const QString dst = QString::fromStdString(CalibrationFolder()) + QLatin1Char('/') + f.fileName();
    if (!QFileInfo::exists(dst)) ok = QFile::copy(f.filePath(), dst) && ok;
  }
  const QString scripts = QString::fromStdString(ProgramFile(kScriptFolder));
  if (QFileInfo(scripts).isDir()) ok = CopyMissing(scripts, QString::fromStdString(ScriptFolder())) && ok;
  return ok;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.front() != '/') return "";
  return folder + (folder.back() == '/' ? "" : "/") + name;
}

bool CAppFolders::HasDataFolder() const { return !data_.empty() && data_.front() == '/'; }
std::string CAppFolders::ProgramFile(const std::string& name) const { return PathInFolder(program_, name); }
std::string CAppFolders::DataFile(const std::string& name) const { return PathInFolder(data_, name); }
std::string CAppFolders::KalveroIni() const { return DataFile("Kalvero.ini"); }
std::string CAppFolders::KXEditIni() const { return DataFile("KXEdit.ini"); }
std::string CAppFolders::KXScriptIni() const { return DataFile("KXScript.ini"); }
std::string CAppFolders::ScriptFolder() const { return DataFile(kScriptFolder); }
std::string CAppFolders::RegistryExport() const { return DataFile("Kalvero.reg"); }
std::string CAppFolders::DefaultPrinterSetup() const { return DataFile("Default.prt"); }
std::string CAppFolders::PrintLayoutFile(const std::string& name) const {
  const size_t slash = name.rfind('/');
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  if (file.empty() || file == "." || file == "..") return "";
  const bool hasExtension = file.size() > 4 && strcasecmp(file.c_str() + file.size() - 4, ".kpg") == 0;
  return DataFile(file + (hasExtension ? "" : ".KPG"));
}
std::string CAppFolders::PrintTextFolder() const { return HasDataFolder() ? data_ : ""; }
std::string CAppFolders::WallPaper() const { return DataFile("WallPaper.bmp"); }

std::string CAppFolders::GalleryIni() const { return ProgramFile("Gallery.ini"); }
std::string CAppFolders::TempMailFolder() const { return DataFile("tempmail"); }
std::string CAppFolders::ThumbnailFolder() const { return DataFile("ThumbNails"); }
std::string CAppFolders::SlideShowList() const { return DataFile("kxdiatmp.txt"); }
std::string CAppFolders::UnfinishedWrites() const { return DataFile("UnfinishedWrites.txt"); }
std::string CAppFolders::CalibrationFolder() const { return HasDataFolder() ? data_ : ""; }
