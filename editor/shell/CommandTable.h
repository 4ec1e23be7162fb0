#pragma once
// The program's commands, one table for menus, toolbars and context menus:
// id, menu path ("File/Exif/Export exif-data": menu, submenus, item text;
// "\/" a slash of the text itself; "&" marks the menu mnemonic of the part
// it stands in, "&&" is a literal ampersand),
// shortcut, bitmap id, enable and check rule (parsed by the view's
// CCommandRegistry, editor/view/CommandRegistry.h) and handler ("-": not yet
// available, shown disabled). Read from the program's "commands.txt".
#include <string>
#include <vector>

struct CommandInfo {
  int id = 0;
  std::string path;   // without mnemonic marks
  std::string text;   // the last part of path
  std::string label;  // text with its mnemonic mark
  std::string labelPath;
  std::string shortcut;
  int bitmap = 0;
  std::string rule;
  std::string handler;
  bool Available() const { return handler != "-"; }
};

struct ToolbarInfo {
  int controlId = 0;
  int resource = 0;
  int titleString = 0;
  std::vector<int> buttons;  // 0: separator
};

// text without mnemonic marks: "&" dropped, "&&" kept as one "&".
std::string StripMnemonic(const std::string& text);
// A text of run time (a name, an undo step) as a menu item shows it as
// written: every "&" doubled, so none marks a mnemonic.
std::string MenuLiteral(const std::string& text);

class CCommandTable {
 public:
  // The program's table from its resources.
  static const CCommandTable& Program();
  // Parses "id TAB path TAB shortcut TAB bitmap TAB rule TAB handler" lines
  // ('#' lines skipped); false on a bad line (the table is then empty).
  bool LoadText(const std::string& text);
  const CommandInfo* Find(int id) const;
  const std::vector<CommandInfo>& All() const { return commands_; }
  // The rows whose path starts with root + "/", in table order.
  std::vector<const CommandInfo*> Under(const std::string& root) const;
  // The title of the menu or item at path (no marks), with its mnemonic
  // mark as the table writes it; the last part of path when no row has it.
  std::string Label(const std::string& path) const;

  // Parses "controlId TAB resource TAB title TAB buttons" lines.
  static bool ParseToolbars(const std::string& text, std::vector<ToolbarInfo>& out);
  static const std::vector<ToolbarInfo>& ProgramToolbars();

 private:
  std::vector<CommandInfo> commands_;
};
