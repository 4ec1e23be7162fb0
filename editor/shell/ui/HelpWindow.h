#pragma once
// The program's help window: one top-level QTextBrowser, reused for every
// topic, showing an HTML page of the help folder at an anchor. It opens in
// front of the window that asked: over a modal dialog its window becomes
// that dialog's transient (so the dialog does not block it), and it returns
// to its home owner when the dialog closes, still shown where it was. It
// stays the one window it is throughout: a window hidden and shown again
// is framed anew by the window manager, which can put it elsewhere. Asked
// by a dialog it covers (or before it was shown), it moves beside that
// dialog: to its right, else to its left where the screen has room,
// narrowing to the room down to a readable width, else against the
// screen's edge on the wider side. First asked by a window that is not a
// dialog, it opens over the main window's view, clear of its bars.
#include <QPointer>
#include <QTextBrowser>

class CHelpWindow : public QTextBrowser {
  Q_OBJECT

 public:
  explicit CHelpWindow(QWidget* owner = nullptr);
  // Loads the file (if it is not the page shown) and scrolls to the anchor;
  // shows the window in front of the asking window and gives it the focus.
  // False when the file can't be read.
  bool ShowPage(const QString& file, const QString& anchor);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ComeForward();
  // again: once more, now that the window has its frame.
  void PlaceBeside(QWidget& dialog, bool again = false);
  // Makes owner (a modal dialog, or home_) the window this one belongs to.
  void SetOwner(QWidget* owner);
  // The window's transient parent: the owner's window.
  void FollowOwner();
  // Moves the window back so that its title bar is on the screen.
  void KeepTitleOnScreen();

  static constexpr int kNarrowest = 360;
  QPointer<QWidget> home_;
  QPointer<QWidget> owner_;
  int width_ = 640;  // the width it takes when there is room
  bool placed_ = false;
  QPointer<QWidget> asker_;  // the dialog it was last placed beside
  bool following_ = false;
};
