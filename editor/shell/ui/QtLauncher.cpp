#include "editor/shell/ui/QtLauncher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

bool CQtLauncher::Start(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return false;
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), list);
}

bool CQtLauncher::SendMail(const std::string& subject, const std::vector<std::string>& attachments,
                           std::string* error) {
  std::string why;
  QStringList args;
  if (!subject.empty()) args << QStringLiteral("--subject") << QString::fromStdString(subject);
  for (const auto& f : attachments) args << QStringLiteral("--attach") << QString::fromStdString(f);
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  auto* mailer = new QProcess;
  if (program.isEmpty()) {
    why = "xdg-email is not installed";
  } else {
    mailer->start(program, args);
    if (!mailer->waitForStarted()) {
      why = "xdg-email could not be started";
    } else if (!mailer->waitForFinished(kMailWaitMs)) {
      // The mail program is open; the process object goes when it ends.
      QObject::connect(mailer, &QProcess::finished, mailer, &QObject::deleteLater);
      return true;
    } else if (mailer->exitStatus() == QProcess::NormalExit && mailer->exitCode() == 0) {
      delete mailer;
      return true;
    } else if (mailer->exitStatus() != QProcess::NormalExit) {
      why = "xdg-email stopped unexpectedly";
    } else if (mailer->exitCode() == 3) {
      why = "xdg-email found no mail program";
    } else {
      why = "xdg-email ended with error " + std::to_string(mailer->exitCode());
    }
  }
  delete mailer;
  if (error) *error = why;
  return false;
}
