#include "editor/shell/ui/QtHelp.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool CQtHelp::ShowTopic(const std::string& page, const std::string& anchor) {
  // Pages are plain names inside the help folder.
  if (page.empty() || page.find('/') != std::string::npos || page.find("..") != std::string::npos) return false;
  const QString path = QString::fromStdString(folder_ + "/" + page);
  if (!QFileInfo(path).isFile()) return false;
  QUrl url = QUrl::fromLocalFile(path);
  if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
  return QDesktopServices::openUrl(url);
}
