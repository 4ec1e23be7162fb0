#include "editor/shell/ui/HelpWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QScrollBar>
#include <QUrl>

CHelpWindow::CHelpWindow(QWidget* owner) : QTextBrowser(owner), home_(owner) {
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
  ComeForward();
  if (source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment)) {
    if (anchor.isEmpty())
      verticalScrollBar()->setValue(0);
    else
      scrollToAnchor(anchor);
  } else {
    setSource(url);
  }
  return true;
}

void CHelpWindow::ComeForward() {
  // A modal dialog blocks every window that is not its own.
  QWidget* modal = QApplication::activeModalWidget();
  SetOwner(modal && modal != this ? modal : home_.data());
  if (isMinimized())
    showNormal();
  else
    show();
  placed_ = true;
  raise();
  activateWindow();
}

void CHelpWindow::SetOwner(QWidget* owner) {
  if (parentWidget() == owner) return;
  if (QWidget* old = parentWidget(); old && old != home_) old->removeEventFilter(this);
  const QRect place = geometry();
  setParent(owner, windowFlags() | Qt::Window);
  if (placed_) setGeometry(place);
  if (owner && owner != home_) owner->installEventFilter(this);
}

bool CHelpWindow::eventFilter(QObject* watched, QEvent* event) {
  // The dialog that holds the window closes: the window stays open, with the
  // next modal dialog or its home owner.
  if (watched == parentWidget() && event->type() == QEvent::Hide) {
    const bool shown = isVisible();
    QWidget* modal = QApplication::activeModalWidget();
    SetOwner(modal && modal != watched ? modal : home_.data());
    if (shown) {
      show();
      raise();
    }
  }
  return QTextBrowser::eventFilter(watched, event);
}
