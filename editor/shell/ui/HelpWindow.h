#pragma once
// The program's help window: one top-level QTextBrowser, reused for every
// topic, showing an HTML page of the help folder at an anchor.
#include <QTextBrowser>

class CHelpWindow : public QTextBrowser {
  Q_OBJECT

 public:
  explicit CHelpWindow(QWidget* owner = nullptr);
  // Loads the file (if it is not the page shown) and scrolls to the anchor;
  // shows and raises the window. False when the file can't be read.
  bool ShowPage(const QString& file, const QString& anchor);
};
