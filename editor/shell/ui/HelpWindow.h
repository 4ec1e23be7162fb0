#pragma once
// The program's help window: one top-level QTextBrowser, reused for every
// topic, showing an HTML page of the help folder at an anchor. It opens in
// front of the window that asked: over a modal dialog it becomes that
// dialog's own window (so the dialog does not block it and the window
// manager keeps it above), and it returns to its home owner, still shown,
// when the dialog closes. Asked by a dialog it covers (or before it was
// shown), it moves beside that dialog: to its right, else to its left
// where the screen has room, narrowing to the room down to a readable
// width, else against the screen's edge on the wider side.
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
  // Makes owner the window this one belongs to, keeping place and size.
  void SetOwner(QWidget* owner);

  static constexpr int kNarrowest = 360;
  QPointer<QWidget> home_;
  int width_ = 640;  // the width it takes when there is room
  bool placed_ = false;
  QPointer<QWidget> asker_;  // the dialog it was last placed beside
  bool following_ = false;
};
