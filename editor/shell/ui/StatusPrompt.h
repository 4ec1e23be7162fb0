#pragma once
// A line in the main window's status bar telling the user what a command
// waits for (an area to draw, a line to drag), shown while the object lives;
// the status tips of the widgets under the mouse do not replace it meanwhile.
#include <memory>

class QObject;
class QWidget;

class CStatusPrompt {
 public:
  // textId: a string of the program's table in the chosen language.
  // Nothing is shown when widget is not inside a main window.
  CStatusPrompt(QWidget* widget, int textId);
  ~CStatusPrompt();
  CStatusPrompt(const CStatusPrompt&) = delete;
  CStatusPrompt& operator=(const CStatusPrompt&) = delete;
  // Another text in the same line.
  void Show(int textId);

 private:
  QWidget* window_;
  std::unique_ptr<QObject> tips_;  // swallows status tips while shown
};
