#pragma once
// The program's help window: one top-level QTextBrowser, reused for every
// topic, showing an HTML page of the help folder at an anchor. It opens in
// front of the window that asked: over a modal dialog it becomes that
// dialog's own window (so the dialog does not block it and the window
// manager keeps it above), and it returns to its home owner, still shown,
// when the dialog closes.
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
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ComeForward();
  // Makes owner the window this one belongs to, keeping place and size.
  void SetOwner(QWidget* owner);

  QPointer<QWidget> home_;
  bool placed_ = false;
};
