#pragma once
// The program's message box: an icon, the text and the buttons of a
// plat::MessageRequest. It is at least as wide as its title needs under a
// window manager's title bar and never larger than the screen's available
// area: a text too long for it scrolls, the buttons stay in view.
#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <map>

#include "platform/Prompter.h"

class QAbstractButton;
class QDialogButtonBox;
class QLabel;
class QScrollArea;

class CMessageBoxDlg : public QDialog {
  Q_OBJECT
 public:
  CMessageBoxDlg(const plat::MessageRequest& request, QWidget* parent);

  // The answer of the button pressed; the box's default answer when it was
  // closed otherwise.
  int Answer() const { return answer_; }
  QString Text() const;
  // The button that gives answer (IDOK, IDYES, ...), or null.
  QAbstractButton* Button(int answer) const;
  QScrollArea* TextArea() const { return area_; }
  // The width a title bar needs for the title: the text in a bold face of
  // the application's font and room for the frame's icon and buttons.
  static int TitleWidth(const QString& title);
  // F1 in the box goes to asker (the widget that had the focus when the box
  // was asked for): the help that widget's window opens, whatever window the
  // box belongs to. Without one it goes to the box's parent.
  void SetAsker(QWidget* asker);

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  // As the system's boxes: a button's underlined letter presses it without
  // Alt, and Ctrl+C copies the text.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FitToScreen();

  QPointer<QWidget> asker_;
  bool ownTopic_ = false;  // the request names the help page
  QMargins fittedFrame_;
  int answer_;
  QLabel* icon_ = nullptr;
  QLabel* text_;
  QDialogButtonBox* buttonBox_;
  QScrollArea* area_;
  std::map<int, QAbstractButton*> buttons_;
};
