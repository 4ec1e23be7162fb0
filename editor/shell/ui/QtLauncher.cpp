#include "editor/shell/ui/QtLauncher.h"

#include <QProcess>
#include <QStringList>

bool CQtLauncher::Start(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return false;
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), list);
}

bool CQtLauncher::SendMail(const std::string& subject, const std::vector<std::string>& attachments) {
  std::vector<std::string> args;
  if (!subject.empty()) args.insert(args.end(), {"--subject", subject});
  for (const auto& f : attachments) args.insert(args.end(), {"--attach", f});
  return Start("xdg-email", args);
}
