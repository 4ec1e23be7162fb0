#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "editor/shell/ui/RegisterFileType.h"

#include "editor/shell/FileTypeRegistration.h"
#include "platform/ProcessLauncher.h"

bool RegisterFileType(const char* extension, int iconIndex) {
  (void)iconIndex;  // one icon
  if (!extension) return false;
  CFileTypeRegistration r;
  r.executable = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath().toStdString();
  const QByteArray home = qgetenv("XDG_DATA_HOME");
  r.dataHome = !home.isEmpty() ? home.toStdString() : (QDir::homePath() + "/.local/share").toStdString();
  const QString icon = QFileInfo(r.executable.c_str()).absolutePath() + "/kalvero.png";
  if (QFileInfo::exists(icon)) r.iconPath = icon.toStdString();
  r.run = [](const std::string& program, const std::vector<std::string>& args) {
    const std::string path = plat::FindProgram(program);
    return path.empty() ? -1 : plat::RunProgram(path, args, 60000);
  };
  return r.Register(extension);
}
