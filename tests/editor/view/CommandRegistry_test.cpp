/*
 * Checks how commands are enabled and ticked from two ends: the rows built from the program's own
 * tables, and rule cells parsed one at a time. The range table gives the expected rule and check
 * by id, and the first test looks those ids up in Program(). For single rules, Enabled() parses a
 * cell into a row, starts from the context of Everything(), lets the case change it and asks the
 * registry. The edge-case test joins both ways, setting registered rows against contexts built by
 * hand. Contexts are plain values, so no window or view has to exist.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/view/CommandRegistry.h"

namespace {

// The enable rule and check of every command of the view's tables, as the
// tables give them ("-" no rule; U/R2 the undo store's rules). Ranges are
// listed once with their first and last id.
struct PartRow {
  // Both ends belong to the range, so a single command gives its id twice, and {32869, 32870}
  // stands for two commands.
  int first, last;
  // Compared with EnableText() of the enable rule alone, so an argument in the table's cell does
  // not show here: T or X does not tell what the cell names after the colon.
  const char* rule;
  CheckRule check;
};
constexpr CheckRule N = CheckRule::None, Vis = CheckRule::Visible, Open = CheckRule::Open, Mode = CheckRule::Mode;
// The order of the ranges does not matter, since the ids are looked up one by one, but an id
// listed twice would also be counted twice in the total that the test checks.
const PartRow kPart[] = {
    // File
    {32877, 32877, "M", N}, {32825, 32825, "E", N}, {32865, 32865, "-", CheckRule::Camera}, {32970, 32970, "F", N},
    {568, 568, "F", N}, {32884, 32884, "A", N}, {33187, 33187, "A", N}, {32869, 32870, "D", N},
    {1092, 1094, "D", N}, {33276, 33276, "D", N}, {32822, 32822, "D", N}, {33092, 33094, "D", N},
    {32871, 32871, "D", N}, {32876, 32876, "D", N}, {33159, 33159, "G", N}, {32908, 32908, "L", N},
    {32909, 32909, "O", N}, {32860, 32860, "D", N}, {32891, 32891, "K", N}, {33112, 33112, "D", N},
    {32922, 32922, "-", N}, {33003, 33003, "G", N}, {32872, 32872, "-", N},
    // Edit
    {32881, 32881, "U", N}, {32882, 32882, "R2", N}, {32901, 32901, "A", N}, {1107, 1107, "A", Open},
    {566, 566, "-", N}, {32899, 32900, "T", N},
    // View
    {32839, 32839, "-", Vis}, {32849, 32849, "-", Vis}, {32780, 32780, "-", Vis}, {33082, 33082, "-", N},
    {32823, 32823, "-", N}, {32878, 32878, "A", N}, {559, 559, "A", N}, {517, 525, "A", N}, {33243, 33243, "V", N},
    {32963, 32963, "B", N}, {33208, 33208, "-", CheckRule::Look}, {33210, 33210, "-", CheckRule::Look},
    {33212, 33212, "-", CheckRule::Look}, {33214, 33214, "-", CheckRule::Look}, {564, 564, "A", N},
    {1100, 1100, "B", N}, {33004, 33004, "G", N}, {32846, 32846, "-", Vis}, {32835, 32835, "-", Vis},
    {33086, 33086, "-", Vis}, {32837, 32837, "-", Vis}, {33087, 33087, "-", Vis}, {33090, 33090, "-", Vis},
    {32862, 32862, "-", Vis}, {33195, 33195, "-", Vis},
    // Image
    {32885, 32885, "C", N}, {32888, 32889, "C", N}, {33023, 33023, "C", N}, {1110, 1110, "C", N},
    {32890, 32890, "C", N}, {32964, 32964, "C", N}, {33002, 33002, "C", N}, {33036, 33036, "B", N},
    {33038, 33038, "C", N}, {32931, 32931, "X", Open}, {33284, 33284, "B", N},
    // Transform
    {32883, 32883, "B", Mode}, {32974, 32979, "B", N}, {33011, 33012, "B", N}, {33079, 33080, "B", N},
    {33028, 33028, "B", N}, {32781, 32800, "B", N}, {32802, 32821, "B", N}, {33270, 33270, "-", N},
    {33252, 33252, "B", CheckRule::CropScale}, {32873, 32875, "B", N}, {32942, 32943, "B", N},
    {32893, 32893, "B", N}, {32961, 32961, "B", Mode}, {32957, 32957, "B", N}, {32887, 32887, "B", N},
    {1096, 1096, "B", N}, {32981, 32981, "B", N}, {33267, 33267, "B", N},
    // Effects
    {32886, 32886, "C", N}, {33247, 33247, "C", N}, {32945, 32945, "C", N}, {32880, 32880, "B", N},
    {32898, 32898, "B", N}, {32955, 32955, "B", N}, {33035, 33035, "B", N}, {32960, 32960, "P", N},
    {33025, 33025, "B", N}, {33083, 33083, "B", N}, {32971, 32971, "B", N}, {33037, 33037, "B", N},
    {32936, 32936, "S", N}, {535, 554, "B", N}, {32944, 32944, "B", N},
    // Extras
    {32903, 32903, "-", N}, {32904, 32904, "A", N}, {32965, 32965, "-", N}, {32966, 32966, "B", N},
    {32967, 32967, "Q", N}, {33015, 33015, "R", N}, {33016, 33016, "Q", N}, {32972, 32972, "X", Open},
    {33115, 33115, "X", Open}, {33024, 33024, "X", N}, {558, 558, "B", N}, {528, 528, "B", N},
    {32935, 32935, "B", N}, {32980, 32980, "B", N}, {1102, 1102, "E", N}, {33179, 33179, "E", N},
    {33116, 33135, "W", N}, {560, 560, "-", N},
    // The mask editor's figure menu, the history menus, the context menu's own ids
    {33197, 33198, "X", N}, {33039, 33058, "U", N}, {33059, 33078, "R2", N}, {32939, 32939, "A", N},
    {32940, 32940, "H", N}, {32941, 32941, "I", N}, {32962, 32962, "A", N},
};

TEST(CommandRegistry, EveryCommandOfTheTablesHasItsRules) {
  const CCommandRegistry& registry = CCommandRegistry::Program();
  // A refused build leaves a registry without rows, so this tells a table that failed to build
  // from a single command that is missing.
  ASSERT_FALSE(registry.Rows().empty());
  int ids = 0;
  for (const PartRow& p : kPart)
    for (int id = p.first; id <= p.last; ++id) {
      // The expectations below print only rules and checks, so the trace adds the id they belong
      // to.
      SCOPED_TRACE(id);
      ++ids;
      const CommandRow* row = registry.Find(id);
      // Fatal, because the lines below read through the pointer.
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(CCommandRegistry::EnableText(row->enable), p.rule);
      EXPECT_EQ(row->check, p.check);
      EXPECT_FALSE(row->info->text.empty());
    }
  // A slash inside an item's text makes no submenu.
  const CommandInfo* sharpen = registry.Find(32886)->info;
  EXPECT_EQ(sharpen->text, "Soften/Sharpen");
  EXPECT_EQ(CCommandTable::Program().Under("Effects/Soften").size(), 0u);
  // The main menus' 217 ids, 40 history items, 4 context ids and the two
  // ids of the mask editor's menu.
  EXPECT_EQ(ids, 263);
}

TEST(CommandRegistry, TableRulesParseAndBadOnesAreRefused) {
  CCommandTable table;
  int bad = 0;
  // Each cell breaks the grammar in its own way: Z is no rule, T and X lack their argument or have
  // an unknown one, A takes none, mode needs a number and glow is no check. The last cell names
  // two known tools, but the tool of the rule and the tool of the check have to be the same.
  for (const char* cell : {"Z", "T", "T:x", "X", "X:pen", "A:1", "B,mode", "B,mode:x", "-,glow", "X:marker,open:touchup"}) {
    SCOPED_TRACE(cell);
    // LoadText() accepts the row with its bad rule, so the refusal has to come from Build(), which
    // reports the row's id, 7, through its second argument.
    ASSERT_TRUE(table.LoadText(std::string("7\tFile/Seven\t\t0\t") + cell + "\tsomething\n"));
    CCommandRegistry registry;
    EXPECT_FALSE(registry.Build(table, &bad));
    EXPECT_EQ(bad, 7);
    EXPECT_TRUE(registry.Rows().empty());
  }
  CommandRow row;
  // The number after the check is kept in arg: the tick then follows the pane with that id instead
  // of the command's own.
  ASSERT_TRUE(CCommandRegistry::ParseRule("-,visible:59393", row));
  EXPECT_EQ(row.check, CheckRule::Visible);
  EXPECT_EQ(row.arg, 59393);
  // The counterpart of the last refused cell: rule and check name the same tool, which ends up in
  // the row's single tool field.
  ASSERT_TRUE(CCommandRegistry::ParseRule("X:measuring,open:measuring", row));
  EXPECT_EQ(row.tool, CommandTool::Measuring);
}

// A context where everything a rule may ask for holds, so that each case
// only has to take away what it tests.
CommandContext Everything() {
  CommandContext c;
  c.image = true;
  // Three satisfies the rules with a lower bound, P from two files and Q from three. O and R want
  // exactly one, so their passing cases set the count themselves.
  c.selectedFiles = 3;
  c.listItems = 5;
  c.folderSelected = true;
  c.clipboardDib = true;
  // A callable and not a flag, so a case that wants the opposite answer has to replace the
  // function.
  c.singleExifJpeg = [] { return true; };
  c.lensCurve = c.hotPixelReference = c.externView = c.externEdit = c.screenSize = true;
  c.canUndo = c.canRedo = true;
  // One extension is loaded, so only the first extension id has an entry; type 2 is the one that
  // also needs an image.
  c.extensionTypes = {2};
  return c;
}

// Evaluates one rule cell without the program's tables. The row points at the local info, which is
// enough because both live until the answer is returned. The id matters for W alone among these
// cells, where its distance from kFirstExtension picks the entry in extensionTypes. A cell that
// does not parse is reported with its text, and the evaluation still goes on.
bool Enabled(const std::string& cell, const std::function<void(CommandContext&)>& change, int id = 1) {
  CommandInfo info;
  info.id = id;
  info.rule = cell;
  // A handler of "-" would disable the row whatever its rule says, so some other text has to stand
  // here.
  info.handler = "h";
  CommandRow row;
  row.info = &info;
  EXPECT_TRUE(CCommandRegistry::ParseRule(cell, row)) << cell;
  CommandContext c = Everything();
  change(c);
  return CCommandRegistry::Enabled(row, c);
}

TEST(CommandRegistry, EachRuleOverAContext) {
  using C = CommandContext&;
  const auto same = [](C) {};
  const auto noImage = [](C c) { c.image = false; };
  // An open tool sets two flags, the general one and its own; rules such as B look at tools in
  // general, while X:touchup asks about particular ones.
  const auto tool = [](C c) { c.toolOpen = c.touchUpOpen = true; };
  // The mask editor counts as an open tool as well, yet C and U stay enabled with it while B and Q
  // do not. This pair of changes is what separates B from C.
  const auto mask = [](C c) { c.toolOpen = c.maskEditOpen = true; };
  const auto noSelection = [](C c) { c.selectedFiles = 0; };
  // The selection goes with the list, since files that are not listed cannot be selected;
  // noSelection keeps the list and so tells G from D.
  const auto emptyList = [](C c) { c.listItems = 0; c.selectedFiles = 0; };
  const auto noClip = [](C c) { c.clipboardDib = false; };
  const auto one = [](C c) { c.selectedFiles = 1; };
  const auto two = [](C c) { c.selectedFiles = 2; };
  // One row is a cell, a change to the full context and the expected answer. For example, P with
  // two files is enabled, with one it is not, and with two files and a tool open it is disabled
  // again.
  struct Case {
    const char* cell;
    std::function<void(CommandContext&)> change;
    bool enabled;
  } cases[] = {
      {"-", noImage, true},          {"E", [](C c) { c = CommandContext(); }, true},
      {"A", same, true},             {"A", noImage, false},          {"A", tool, true},
      {"B", same, true},             {"B", tool, false},             {"B", mask, false},   {"B", noImage, false},
      {"C", tool, false},            {"C", mask, true},              {"C", noImage, false},
      {"D", noSelection, false},     {"D", noImage, true},
      {"F", tool, false},            {"F", noImage, true},
      {"G", emptyList, false},       {"G", noSelection, true},
      {"H", noImage, false},         {"H", noClip, false},           {"H", tool, false},   {"H", same, true},
      {"I", noImage, true},          {"I", noClip, false},           {"I", tool, false},
      {"K", emptyList, true},        {"K", [](C c) { c.listItems = 0; c.image = false; }, false},
      {"L", noImage, false},         {"L", noSelection, false},      {"L", same, true},
      {"M", [](C c) { c.folderSelected = false; }, false},           {"M", noImage, true},
      {"O", one, true},              {"O", two, false},
      {"O", [](C c) { c.selectedFiles = 1; c.singleExifJpeg = [] { return false; }; }, false},
      {"P", two, true},              {"P", one, false},              {"P", [&](C c) { two(c); tool(c); }, false},
      {"Q", same, true},             {"Q", two, false},              {"Q", mask, false},
      {"R", one, true},              {"R", same, false},             {"R", [](C c) { c.selectedFiles = 1; c.lensCurve = false; }, false},
      {"R", [&](C c) { one(c); noImage(c); }, false},
      {"S", same, true},             {"S", [](C c) { c.hotPixelReference = false; }, false}, {"S", tool, false},
      {"T:view", same, true},        {"T:view", [](C c) { c.externView = false; }, false},
      {"T:edit", [](C c) { c.externView = false; }, true},           {"T:edit", noImage, false},
      {"V", same, true},             {"V", [](C c) { c.screenSize = false; }, false},
      {"U", same, true},             {"U", [](C c) { c.canUndo = false; }, false},   {"U", tool, false},
      {"U", mask, true},             {"R2", [](C c) { c.canRedo = false; }, false},  {"R2", noImage, false},
      {"X:touchup", same, true},     {"X:touchup", [](C c) { c.refPointOpen = true; }, false},
      {"X:measuring", noImage, false}, {"X:marker", [](C c) { c.refPointOpen = true; }, true},
      {"X:slideshow", noImage, true}, {"X:slideshow", [](C c) { c.slideShowOpen = true; }, false},
      {"X:maskedit", same, false},   {"X:maskedit", mask, true},
      {"X:maskfigure", mask, false}, {"X:maskfigure", [&](C c) { mask(c); c.maskFigureEditable = true; }, true},
  };
  // The message gives the cell only, and one cell can stand in several cases, so the expected
  // value helps to find the one that failed.
  for (const Case& k : cases) EXPECT_EQ(Enabled(k.cell, k.change), k.enabled) << k.cell;

  // Extensions: the entry's type decides without an image; ids past the
  // loaded ones and any entry while a tool is open stay disabled.
  const int first = CCommandRegistry::kFirstExtension;
  // Returns a change to pass on to Enabled(). It captures its arguments by value because it runs
  // after this call has returned.
  const auto types = [](std::vector<int> t, bool image) {
    return [t, image](C c) {
      c.extensionTypes = t;
      c.image = image;
    };
  };
  EXPECT_TRUE(Enabled("W", types({2}, true), first));
  EXPECT_FALSE(Enabled("W", types({2}, false), first));
  for (int type : {1, 4, 5}) EXPECT_TRUE(Enabled("W", types({type}, false), first)) << type;
  // Only index 0 is filled, so the second extension id points past the list and has to be refused
  // without reading it.
  EXPECT_FALSE(Enabled("W", types({1}, true), first + 1));
  // The image is there and type 1 does not even need it, so the open tool alone disables the
  // entry.
  EXPECT_FALSE(Enabled("W", [&](C c) { types({1}, true)(c); tool(c); }, first));
  // A row without a handler is never enabled.
  CommandInfo info;
  info.handler = "-";
  CommandRow row;
  row.info = &info;
  EXPECT_FALSE(CCommandRegistry::Enabled(row, Everything()));
}

TEST(CommandRegistry, TheViewsEdgeCases) {
  const CCommandRegistry& r = CCommandRegistry::Program();
  // Reads through Find() without a check, so the ids used in this test must be registered.
  const auto enabled = [&](int id, const CommandContext& c) { return CCommandRegistry::Enabled(*r.Find(id), c); };
  CommandContext c = Everything();
  c.toolOpen = c.touchUpOpen = true;
  EXPECT_FALSE(enabled(32885, c));  // Gamma with the touch-up tool open
  c.touchUpOpen = false;
  c.maskEditOpen = true;
  EXPECT_TRUE(enabled(32885, c));  // ... and with the mask editor
  EXPECT_FALSE(enabled(32963, c));  // a size-changing or clearing command is not

  c = Everything();
  c.image = false;
  EXPECT_FALSE(enabled(32940, c));  // Paste without an image
  EXPECT_TRUE(enabled(32941, c));   // Replace

  c = Everything();
  // The look commands work like radio buttons: a command is ticked when its own id equals c.look,
  // so exactly one of the four is.
  c.look = 33212;
  for (int look : {33208, 33210, 33212, 33214}) EXPECT_EQ(CCommandRegistry::Checked(*r.Find(look), c), look == 33212);

  c.screenSize = false;
  EXPECT_FALSE(enabled(33243, c));  // Exact size before the screen size is set
  c.screenSize = true;
  EXPECT_TRUE(enabled(33243, c));

  // Both commands carry Q, so the step from two files to three is where they change from disabled
  // to enabled.
  for (int files : {0, 1, 2, 3}) {
    c.selectedFiles = files;
    EXPECT_EQ(enabled(32967, c), files >= 3) << files;
    EXPECT_EQ(enabled(33016, c), files >= 3) << files;
  }

  // Ticks: the crop mode, the open tools, the panes by their ids.
  c = Everything();
  // Both commands have the Mode check but belong to different crop modes, so mode 2 ticks the
  // first and leaves the second clear.
  c.mode = 2;
  EXPECT_TRUE(CCommandRegistry::Checked(*r.Find(32883), c));
  EXPECT_FALSE(CCommandRegistry::Checked(*r.Find(32961), c));
  c.maskEditOpen = true;
  // The Open check ticks a command while its own tool is open; the other tool's command must not
  // react to the mask editor.
  EXPECT_TRUE(CCommandRegistry::Checked(*r.Find(1107), c));
  EXPECT_FALSE(CCommandRegistry::Checked(*r.Find(32931), c));
  // 33195 itself is left out of the set, so its tick below can only come from the pane id in its
  // row's argument.
  std::set<int> shown = {32839, 59393};
  c.visible = [&](int id) { return shown.count(id) > 0; };
  EXPECT_TRUE(CCommandRegistry::Checked(*r.Find(32839), c));
  EXPECT_TRUE(CCommandRegistry::Checked(*r.Find(33195), c));  // the status bar, 59393
  EXPECT_FALSE(CCommandRegistry::Checked(*r.Find(32849), c));
}

TEST(CommandRegistry, ContextMenuNamesOnlyRegisteredCommands) {
  for (const ContextMenuEntry& e : CCommandRegistry::ContextMenu()) {
    // An entry with id 0 names no command, so there is nothing to look up.
    if (e.id) {
      EXPECT_NE(CCommandRegistry::Program().Find(e.id), nullptr) << e.id;
    }
  }
}

}  // namespace
