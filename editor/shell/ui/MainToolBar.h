#pragma once
// One of the frame's six toolbars: its control id, toolbar resource and
// title string, and its buttons as a list of entries (a command, a
// separator, or one of the special buttons a reset installs). The frame
// builds the widgets from the list; customisation edits the list.
#include <QToolBar>
#include <QString>
#include <vector>

#include "editor/shell/CommandTable.h"

class CMainToolBar : public QToolBar {
  Q_OBJECT
 public:
  enum class Kind { Command, Separator, Label, Menu, History };
  struct Button {
    int id = 0;  // the command; a Menu button's command runs on a click
    Kind kind = Kind::Command;
    bool operator==(const Button&) const = default;
  };

  CMainToolBar(const ToolbarInfo& info, QWidget* parent = nullptr);
  int Id() const { return info_.controlId; }
  int Resource() const { return info_.resource; }
  const ToolbarInfo& Info() const { return info_; }

  const std::vector<Button>& Buttons() const { return buttons_; }
  void SetButtons(std::vector<Button> buttons) { buttons_ = std::move(buttons); }
  // The resource's buttons as plain commands.
  std::vector<Button> DefaultButtons() const;

  // The list as text ("32881h 0 33038l ...") for the workspace and back;
  // false (list unchanged) on a bad text.
  QString ButtonsText() const;
  bool SetButtonsText(const QString& text);

 private:
  ToolbarInfo info_;
  std::vector<Button> buttons_;
};
