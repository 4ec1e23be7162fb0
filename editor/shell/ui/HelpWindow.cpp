#include "editor/shell/ui/HelpWindow.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QUrl>

CHelpWindow::CHelpWindow(QWidget* owner) : QTextBrowser(owner) {
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("Kalvero Help"));
  setOpenExternalLinks(false);
  resize(640, 520);
}

bool CHelpWindow::ShowPage(const QString& file, const QString& anchor) {
  const QFileInfo info(file);
  if (!info.isFile() || !info.isReadable()) return false;
  QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  if (!anchor.isEmpty()) url.setFragment(anchor);
  show();
  if (source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment)) {
    if (anchor.isEmpty())
      verticalScrollBar()->setValue(0);
    else
      scrollToAnchor(anchor);
  } else {
    setSource(url);
  }
  raise();
  activateWindow();
  return true;
}
