#pragma once
// The command registry: every row of the command table (id, text, shortcut,
// toolbar bitmap, handler) with its enable rule and check rule parsed, so
// that menus, toolbars, the view's context menu, macros and scripts all
// reach a command by its id and ask one place whether it is enabled or
// ticked. Headless; the frame makes one QAction per row from it.
//
// The table's rule column reads "ENABLE[:ARG][,CHECK[:ARG]]":
//   ENABLE  "-" (always), A..X (the view's rules), "U"/"R2" (undo, redo);
//           T:view / T:edit name the external program, X:<tool> the tool
//           (touchup, measuring, marker, slideshow, maskedit, maskfigure).
//   CHECK   visible:<control id>, open:<tool>, mode:<n>, cropscale, look
//           (the radio group of the styles), camera.
#include <string>
#include <vector>

#include "editor/shell/CommandTable.h"
#include "editor/view/CommandContext.h"

enum class EnableRule : unsigned char {
  Always, A, B, C, D, E, F, G, H, I, K, L, M, O, P, Q, R, S, T, V, W, X, Undo, Redo
};
enum class CheckRule : unsigned char { None, Visible, Open, Mode, CropScale, Look, Camera };

struct CommandRow {
  const CommandInfo* info = nullptr;
  EnableRule enable = EnableRule::Always;
  CheckRule check = CheckRule::None;
  CommandTool tool = CommandTool::None;  // X and open:
  int arg = 0;  // T: 0 viewer, 1 editor; visible: control id; mode: the mode; W: extension index
  bool Checkable() const { return check != CheckRule::None; }
};

// One entry of the view's context menu (resource 244): a command, a
// separator (id 0, empty submenu) or a command inside a submenu.
struct ContextMenuEntry {
  const char* submenu;  // "" top level, "Files", "View", ...
  int id;               // 0: separator
};

class CCommandRegistry {
 public:
  static constexpr int kFirstExtension = 33116;
  static constexpr int kExtensionCount = 20;

  // The program's registry over CCommandTable::Program().
  static const CCommandRegistry& Program();

  // Parses the rules of every row; false (and no rows) when one can't be
  // read, with the row's id in badId.
  bool Build(const CCommandTable& table, int* badId = nullptr);
  const std::vector<CommandRow>& Rows() const { return rows_; }
  const CommandRow* Find(int id) const;

  // The row's rules over a context; a row without a handler ("-") is never
  // enabled.
  static bool Enabled(const CommandRow& row, const CommandContext& c);
  static bool Checked(const CommandRow& row, const CommandContext& c);
  // The rule letters as the table writes them, for messages and tests.
  static std::string EnableText(EnableRule rule);

  // Parses one rule cell; false for an unknown rule.
  static bool ParseRule(const std::string& cell, CommandRow& row);

  // The view's context menu, in order.
  static const std::vector<ContextMenuEntry>& ContextMenu();

 private:
  std::vector<CommandRow> rows_;
  std::vector<std::pair<int, size_t>> byId_;  // sorted by id
};
