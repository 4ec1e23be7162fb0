#include "platform/ProcessLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace plat {

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  const QString n = QString::fromStdString(name);
  if (n.contains('/')) {
    const QFileInfo fi(n);
    return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath().toStdString() : std::string();
  }
  return QStandardPaths::findExecutable(n).toStdString();
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs) {
  if (program.empty()) return -1;
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.setInputChannelMode(QProcess::ForwardedInputChannel);
  p.start(QString::fromStdString(program), list);
  if (!p.waitForStarted(30000)) return -1;
  if (!p.waitForFinished(timeoutMs < 0 ? -1 : timeoutMs)) {
    p.kill();
    p.waitForFinished(5000);
    return -1;
  }
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace plat
