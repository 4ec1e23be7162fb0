#include "editor/shell/ui/HelpWindow.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/TransientOwner.h"
#include "editor/shell/ui/WindowHelpers.h"

CHelpWindow::CHelpWindow(QWidget* owner) : QTextBrowser(owner), home_(owner), owner_(owner) {
  // A window of its owner's: transient for it, as every owned window.
  setWindowFlags(kOwnedWindow);
  setWindowTitle(QStringLiteral("Kalvero Help"));
  setOpenExternalLinks(false);
  resize(width_, 520);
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
  if (modal == this) modal = nullptr;
  QWidget* asker = modal ? modal : QApplication::activeWindow();
  SetOwner(modal ? modal : home_.data());
  if (auto* dialog = qobject_cast<QDialog*>(asker))
    PlaceBeside(*dialog);
  else if (!placed_ && !isVisible())
    PlaceOverView(this);  // asked by the main window: over its view, clear of its bars
  if (isMinimized())
    showNormal();
  else
    show();
  FollowOwner();  // the window is made by its first show
  placed_ = true;
  raise();
  activateWindow();
}

void CHelpWindow::PlaceBeside(QWidget& dialog, bool again) {
  const QRect asker = dialog.frameGeometry();
  // Shown and clear of the dialog, the window stays where it is.
  if (!again && placed_ && isVisible() && !frameGeometry().intersects(asker)) return;
  const QRect area = dialog.screen()->availableGeometry();
  // Before it is shown the window's frame is taken to be the dialog's.
  const QMargins frame = isVisible() ? QMargins(geometry().left() - frameGeometry().left(),
                                                geometry().top() - frameGeometry().top(),
                                                frameGeometry().right() - geometry().right(),
                                                frameGeometry().bottom() - geometry().bottom())
                                     : QMargins(dialog.geometry().left() - asker.left(),
                                                dialog.geometry().top() - asker.top(),
                                                asker.right() - dialog.geometry().right(),
                                                asker.bottom() - dialog.geometry().bottom());
  const int frameWidth = frame.left() + frame.right(), frameHeight = frame.top() + frame.bottom();
  const int right = area.right() - asker.right(), left = asker.left() - area.left();
  // The wider side; the window narrows to fit it, down to a readable width.
  const int room = std::max(right, left);
  int width = width_ + frameWidth;
  if (width > room && room >= kNarrowest + frameWidth) width = room;
  int height = std::min(this->height() + frameHeight, area.height());
  int x;
  if (width <= right)
    x = asker.right() + 1;
  else if (width <= left)
    x = asker.left() - width;
  else
    x = right >= left ? area.right() + 1 - std::min(width, area.width()) : area.left();
  const int y = std::clamp(asker.top(), area.top(), area.bottom() + 1 - height);
  resize(std::min(width, area.width()) - frameWidth, height - frameHeight);
  PlaceAt(this, QRect(x, y, std::min(width, area.width()), height));
  // Placed before the window manager framed it, it is placed again once
  // framed, beside the dialog as framed then.
  asker_ = &dialog;
  following_ = !again && !isVisible();
}

bool CHelpWindow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
          static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        close();
        return true;
      }
      break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
      if (following_ && windowHandle() && !windowHandle()->frameMargins().isNull()) {
        following_ = false;
        if (asker_) PlaceBeside(*asker_, true);
      }
      break;
    case QEvent::Hide:
      following_ = false;
      break;
    default:
      break;
  }
  return QTextBrowser::event(e);
}

void CHelpWindow::SetOwner(QWidget* owner) {
  if (owner_ == owner) return;
  if (owner_ && owner_ != home_) owner_->removeEventFilter(this);
  owner_ = owner;
  FollowOwner();
  if (owner && owner != home_) owner->installEventFilter(this);
}

void CHelpWindow::FollowOwner() { SetTransientOwner(this, owner_); }

void CHelpWindow::KeepTitleOnScreen() {
  if (!isVisible()) return;
  const QRect frame = frameGeometry(), area = screen()->availableGeometry();
  // The title bar's height; a grip of that size stays on the screen.
  const int title = std::max(geometry().top() - frame.top(), 1);
  const int x = std::clamp(frame.left(), area.left() + title - frame.width(), area.right() + 1 - title);
  const int y = std::clamp(frame.top(), area.top(), area.bottom() + 1 - title);
  if (QPoint(x, y) != frame.topLeft()) move(x, y);
}

bool CHelpWindow::eventFilter(QObject* watched, QEvent* event) {
  // The dialog that holds the window closes: the window stays open where it
  // is, with the next modal dialog or its home owner.
  if (watched == owner_ && event->type() == QEvent::Hide) {
    QWidget* modal = QApplication::activeModalWidget();
    // Transient for that window now, the window manager keeps it above.
    SetOwner(modal && modal != watched ? modal : home_.data());
    if (isVisible()) KeepTitleOnScreen();
  }
  return QTextBrowser::eventFilter(watched, event);
}
