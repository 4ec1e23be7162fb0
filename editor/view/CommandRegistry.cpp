/*
 * Turns the rule text of the command table into rows that can be evaluated quickly, and evaluates
 * them. Build parses each table row with ParseRule and sorts an index by id, which Find searches.
 * Enabled and Checked are static and work from a parsed row and a CommandContext snapshot alone,
 * so asking them changes nothing in the registry. Program holds the shared instance, and
 * ContextMenu lists ids in menu order.
 */
#include "editor/view/CommandRegistry.h"

#include <algorithm>
#include <charconv>
#include <cstring>

bool CommandContext::IsOpen(CommandTool tool) const {
  switch (tool) {
    case CommandTool::TouchUp: return touchUpOpen;
    case CommandTool::Measuring: return measuringOpen;
    case CommandTool::Marker: return markerOpen;
    case CommandTool::MaskEdit: return maskEditOpen;
    // The figure flag counts only while the mask editor is open, so a leftover value has no
    // effect.
    case CommandTool::MaskFigure: return maskEditOpen && maskFigureEditable;
    case CommandTool::SlideShow: return slideShowOpen;
    case CommandTool::RefPoint: return refPointOpen;
    case CommandTool::DefStuck: return defStuckOpen;
    case CommandTool::None: break;
  }
  return false;
}

namespace {

// The value is a plain byte so that one Lookup serves the enable rules, check rules and tools; the
// caller casts it back to its enum.
struct Named {
  const char* name;
  unsigned char value;
};

// Read in both directions: ParseRule goes from name to rule, EnableText from rule to name. A new
// EnableRule needs an entry here, or no cell can name it and EnableText answers "?".
constexpr Named kEnable[] = {
    {"-", uint8_t(EnableRule::Always)}, {"A", uint8_t(EnableRule::A)},     {"B", uint8_t(EnableRule::B)},
    {"C", uint8_t(EnableRule::C)},      {"D", uint8_t(EnableRule::D)},     {"E", uint8_t(EnableRule::E)},
    {"F", uint8_t(EnableRule::F)},      {"G", uint8_t(EnableRule::G)},     {"H", uint8_t(EnableRule::H)},
    {"I", uint8_t(EnableRule::I)},      {"K", uint8_t(EnableRule::K)},     {"L", uint8_t(EnableRule::L)},
    {"M", uint8_t(EnableRule::M)},      {"O", uint8_t(EnableRule::O)},     {"P", uint8_t(EnableRule::P)},
    {"Q", uint8_t(EnableRule::Q)},      {"R", uint8_t(EnableRule::R)},     {"S", uint8_t(EnableRule::S)},
    {"T", uint8_t(EnableRule::T)},      {"V", uint8_t(EnableRule::V)},     {"W", uint8_t(EnableRule::W)},
    {"X", uint8_t(EnableRule::X)},      {"U", uint8_t(EnableRule::Undo)},  {"R2", uint8_t(EnableRule::Redo)}};
constexpr Named kCheck[] = {{"visible", uint8_t(CheckRule::Visible)}, {"open", uint8_t(CheckRule::Open)},
                            {"mode", uint8_t(CheckRule::Mode)},       {"cropscale", uint8_t(CheckRule::CropScale)},
                            {"look", uint8_t(CheckRule::Look)},       {"camera", uint8_t(CheckRule::Camera)}};
constexpr Named kTools[] = {{"touchup", uint8_t(CommandTool::TouchUp)},     {"measuring", uint8_t(CommandTool::Measuring)},
                            {"marker", uint8_t(CommandTool::Marker)},       {"maskedit", uint8_t(CommandTool::MaskEdit)},
                            {"maskfigure", uint8_t(CommandTool::MaskFigure)}, {"slideshow", uint8_t(CommandTool::SlideShow)},
                            {"refpoint", uint8_t(CommandTool::RefPoint)},   {"defstuck", uint8_t(CommandTool::DefStuck)}};

// The match is exact and case-sensitive. On a miss out keeps its value.
template <size_t N>
bool Lookup(const Named (&names)[N], const std::string& text, unsigned char& out) {
  for (const Named& n : names)
    if (text == n.name) {
      out = n.value;
      return true;
    }
  return false;
}

// The whole text must be a decimal number in int range: "12x", " 12", "+5" and an empty text fail.
// After "12x" out already holds 12, so it counts only when the result is true.
bool ToInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

// Splits at the first colon: "open:marker" gives "open" and "marker". A missing colon and an empty
// argument look the same, so "A:" reads like "A".
void SplitArg(const std::string& part, std::string& name, std::string& arg) {
  const size_t colon = part.find(':');
  name = part.substr(0, colon);
  arg = colon == std::string::npos ? std::string() : part.substr(colon + 1);
}

// The image commands stay available with only the mask editor open, as
// their results are merged through it.
bool ToolsAllowEditing(const CommandContext& c) { return !c.toolOpen || c.maskEditOpen; }

}  // namespace

// For "X:marker,open:marker" the enable half sets rule X and the tool, then the check half sets
// Open and confirms the tool. On false the row may be half filled and must be dropped, as Build
// does.
bool CCommandRegistry::ParseRule(const std::string& cell, CommandRow& row) {
  const size_t comma = cell.find(',');
  std::string name, arg;
  SplitArg(cell.substr(0, comma), name, arg);
  unsigned char v = 0;
  if (!Lookup(kEnable, name, v)) return false;
  row.enable = EnableRule(v);
  row.arg = 0;
  row.tool = CommandTool::None;
  if (row.enable == EnableRule::T) {
    if (arg != "view" && arg != "edit") return false;
    row.arg = arg == "edit";
  } else if (row.enable == EnableRule::X) {
    if (!Lookup(kTools, arg, v)) return false;
    row.tool = CommandTool(v);
  } else if (!arg.empty()) {
    // Rules other than T and X take no argument, so a stray one rejects the cell.
    return false;
  }
  // The extension index comes from the command id: 33118 gives 2. It needs row.info, which Build
  // sets before parsing, and Enabled tests its range.
  if (row.enable == EnableRule::W && row.info) row.arg = row.info->id - kFirstExtension;
  row.check = CheckRule::None;
  if (comma == std::string::npos) return true;
  SplitArg(cell.substr(comma + 1), name, arg);
  if (!Lookup(kCheck, name, v)) return false;
  row.check = CheckRule(v);
  switch (row.check) {
    case CheckRule::Visible:
    // A row has a single arg, so visible and mode replace the number that T or W stored there.
    case CheckRule::Mode: return ToInt(arg, row.arg);
    case CheckRule::Open:
      if (!Lookup(kTools, arg, v)) return false;
      // The single tool field serves both halves, so "X:marker,open:touchup" is refused, while
      // naming the same tool twice is fine.
      if (row.tool != CommandTool::None && row.tool != CommandTool(v)) return false;
      row.tool = CommandTool(v);
      return true;
    // The checks left here, cropscale, look and camera, take no argument.
    default: return arg.empty();
  }
}

bool CCommandRegistry::Build(const CCommandTable& table, int* badId) {
  // Rows are collected locally and moved in only when every rule was read. On failure the rows of
  // an earlier Build are cleared too, so no old rows remain in use.
  std::vector<CommandRow> rows;
  rows.reserve(table.All().size());
  for (const CommandInfo& info : table.All()) {
    CommandRow row;
    // Rows point into the table, which must therefore outlive the registry and keep its entries in
    // place.
    row.info = &info;
    if (!ParseRule(info.rule, row)) {
      if (badId) *badId = info.id;
      rows_.clear();
      byId_.clear();
      return false;
    }
    rows.push_back(row);
  }
  rows_ = std::move(rows);
  byId_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) byId_.emplace_back(rows_[i].info->id, i);
  // Pairs sort by id and then by row index, so for a repeated id the earliest row comes first and
  // is the one Find returns.
  std::sort(byId_.begin(), byId_.end());
  return true;
}

const CommandRow* CCommandRegistry::Find(int id) const {
  // Index 0 is the smallest possible, so the search stops at the first entry of this id, or at the
  // next larger id when there is none. The pointer returned is valid until the next Build.
  auto it = std::lower_bound(byId_.begin(), byId_.end(), std::make_pair(id, size_t(0)));
  return it != byId_.end() && it->first == id ? &rows_[it->second] : nullptr;
}

bool CCommandRegistry::Enabled(const CommandRow& row, const CommandContext& c) {
  if (!row.info || !row.info->Available()) return false;
  switch (row.enable) {
    case EnableRule::Always:
    // E sets no condition on the context, so it behaves like Always here.
    case EnableRule::E: return true;
    case EnableRule::A: return c.image;
    case EnableRule::B: return c.image && !c.toolOpen;
    case EnableRule::C: return c.image && ToolsAllowEditing(c);
    case EnableRule::D: return c.selectedFiles >= 1;
    case EnableRule::F: return !c.toolOpen;
    case EnableRule::G: return c.listItems >= 1;
    case EnableRule::H: return !c.toolOpen && c.image && c.clipboardDib;
    case EnableRule::I: return !c.toolOpen && c.clipboardDib;
    case EnableRule::K: return c.listItems >= 1 || c.image;
    case EnableRule::L: return c.selectedFiles >= 1 && c.image;
    case EnableRule::M: return c.folderSelected;
    // The cheap count comes first, so the costly question is asked only for a single file. The
    // middle test guards against an empty std::function, whose call would throw.
    case EnableRule::O: return c.selectedFiles == 1 && c.singleExifJpeg && c.singleExifJpeg();
    case EnableRule::P: return !c.toolOpen && c.selectedFiles >= 2;
    case EnableRule::Q: return !c.toolOpen && c.selectedFiles >= 3;
    case EnableRule::R: return !c.toolOpen && c.lensCurve && c.selectedFiles == 1 && c.image;
    case EnableRule::S: return c.image && !c.toolOpen && c.hotPixelReference;
    case EnableRule::T: return (row.arg ? c.externEdit : c.externView) && c.image;
    case EnableRule::V: return c.image && c.screenSize;
    case EnableRule::W: {
      // The negative test must precede the cast, which would turn -1 into a huge index. With two
      // extensions loaded, indexes 0 and 1 pass and 2 is disabled.
      if (row.arg < 0 || size_t(row.arg) >= c.extensionTypes.size() || c.toolOpen) return false;
      const int type = c.extensionTypes[size_t(row.arg)];
      // Extensions of types 1, 4 and 5 can be started without an image; the others need one.
      return c.image || type == 1 || type == 4 || type == 5;
    }
    case EnableRule::X:
      switch (row.tool) {
        case CommandTool::TouchUp:
        // Touch-up and measuring don't look at their own open flag, so their commands stay enabled
        // while they are open.
        case CommandTool::Measuring: return c.image && !c.refPointOpen;
        case CommandTool::Marker: return c.image;
        case CommandTool::SlideShow: return !c.slideShowOpen;
        case CommandTool::MaskEdit: return c.maskEditOpen;
        case CommandTool::MaskFigure: return c.maskEditOpen && c.maskFigureEditable;
        // RefPoint and DefStuck are known as tools for the open check, but rule X never enables
        // them.
        default: return false;
      }
    case EnableRule::Undo: return ToolsAllowEditing(c) && c.image && c.canUndo;
    case EnableRule::Redo: return ToolsAllowEditing(c) && c.image && c.canRedo;
  }
  return false;
}

bool CCommandRegistry::Checked(const CommandRow& row, const CommandContext& c) {
  switch (row.check) {
    case CheckRule::None: return false;
    // A context without the visible callback ticks nothing; the test also keeps an empty
    // std::function from being called.
    case CheckRule::Visible: return c.visible && c.visible(row.arg);
    case CheckRule::Open: return c.IsOpen(row.tool);
    case CheckRule::Mode: return c.mode == row.arg;
    case CheckRule::CropScale: return c.cropScale;
    // The context holds the id of the current style command, so comparing ids ticks that row and
    // leaves the other styles unticked.
    case CheckRule::Look: return row.info && c.look == row.info->id;
    case CheckRule::Camera: return c.cameraConnected;
  }
  return false;
}

std::string CCommandRegistry::EnableText(EnableRule rule) {
  for (const Named& n : kEnable)
    if (n.value == uint8_t(rule)) return n.name;
  return "?";
}

const CCommandRegistry& CCommandRegistry::Program() {
  // Built once, on the first call; the language makes other threads that arrive meanwhile wait for
  // it.
  static const CCommandRegistry registry = [] {
    CCommandRegistry r;
    r.Build(CCommandTable::Program());
    return r;
  }();
  return registry;
}

const std::vector<ContextMenuEntry>& CCommandRegistry::ContextMenu() {
  // The order is the display order, and entries of one submenu stand together. Id 0 with a submenu
  // name is a separator inside that submenu, with an empty name one at the top level.
  static const std::vector<ContextMenuEntry> menu = {
      {"", 32881}, {"", 32882}, {"", 0},
      {"", 32939}, {"", 32940}, {"", 32941}, {"", 32901}, {"", 0},
      {"Files", 32869}, {"Files", 32870}, {"Files", 32876}, {"Files", 32871}, {"Files", 0},
      {"Files", 1092}, {"Files", 1093}, {"Files", 1094}, {"Files", 33276}, {"Files", 32822}, {"Files", 0},
      {"Files", 33092}, {"Files", 33093}, {"Files", 33094}, {"Files", 0},
      {"Files", 32909}, {"Files", 32860}, {"Files", 33112}, {"Files", 33004},
      {"View", 32878}, {"View", 559}, {"View", 517}, {"View", 518}, {"View", 519}, {"View", 520}, {"View", 0},
      {"View", 564}, {"View", 1100}, {"View", 33243}, {"View", 0},
      {"View", 32944}, {"View", 0},
      {"View", 32839}, {"View", 32849}, {"View", 32780},
      {"", 0}, {"", 32884}, {"", 33187}, {"", 32962}, {"", 0}, {"", 32899}, {"", 32900}};
  return menu;
}
