#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "editor/shell/CommandTable.h"
#include "editor/app/PopupFill.h"
#include "editor/shell/VolumeWatch.h"
#include "tests/support/TestEnv.h"

namespace {

std::vector<PopupItem> Items(int first, int count, const std::string& prefix) {
  std::vector<PopupItem> items;
  for (int i = 0; i < count; ++i) items.push_back({first + i, prefix + std::to_string(i + 1)});
  return items;
}

std::vector<std::string> Texts(const std::vector<PopupItem>& items) {
  std::vector<std::string> out;
  for (const PopupItem& i : items) out.push_back(i.text);
  return out;
}

}  // namespace

TEST(PopupFill, UndoRedoTextsOnlyWithSteps) {
  std::vector<PopupItem> edit = {{32881, "Undo"}, {32882, "Redo"}, {32901, "Copy to clipboard"}};
  PopupContext empty;
  std::vector<PopupItem> untouched = edit;
  FillPopupItems(untouched, empty);
  EXPECT_EQ(Texts(untouched), Texts(edit));

  PopupContext context;
  context.undo = {"Gamma", "Sharpen"};
  context.undoTop = "Sharpen";
  context.redo = {"Crop"};
  context.redoTop = "Crop";
  FillPopupItems(edit, context);
  EXPECT_EQ(Texts(edit), (std::vector<std::string>{"Undo: Sharpen", "Redo: Crop", "Copy to clipboard"}));

  // The history drop-downs list every step, numbered from 1.
  std::vector<PopupItem> history = Items(33039, 20, "Undo ");
  context.parentButton = 32881;
  FillPopupItems(history, context);
  EXPECT_EQ(Texts(history), (std::vector<std::string>{"1 Gamma", "2 Sharpen"}));
}

TEST(PopupFill, ProviderStuckPixelAndAfterCrop) {
  PopupContext context;
  context.providerFormats = {"9x13", "10x15", "13x18"};
  std::vector<PopupItem> bl = Items(32781, 20, "BL");
  FillPopupItems(bl, context);
  EXPECT_EQ(Texts(bl), context.providerFormats);

  std::vector<PopupItem> bp = Items(32802, 20, "BP");
  FillPopupItems(bp, PopupContext{});
  EXPECT_EQ(bp.size(), 20u);
  EXPECT_EQ(bp[19].text, "BP20");

  // 25 ".spd" files: the first 20 in name order.
  const std::string dir = testenv::TempDir() + "/spd";
  std::filesystem::create_directories(dir);
  for (int i = 25; i >= 1; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "px%02d.spd", i);
    std::ofstream(dir + "/" + name) << "x";
  }
  context.stuckPixelFiles = StuckPixelFileNames(dir);
  ASSERT_EQ(context.stuckPixelFiles.size(), 25u);
  std::vector<PopupItem> sp = Items(535, 20, "SP");
  FillPopupItems(sp, context);
  ASSERT_EQ(sp.size(), 20u);
  EXPECT_EQ(sp.front().text, "px01");
  EXPECT_EQ(sp.back().text, "px20");

  std::vector<PopupItem> transform = {{32883, "Crop Image Borders"}, {33252, "After crop scale to"}};
  FillPopupItems(transform, context);
  EXPECT_EQ(transform[1].text, "After crop scale to 720x576");
}

TEST(PopupFill, ProviderFileFormats) {
  const std::string ini = testenv::TempDir() + "/providers.ini";
  std::ofstream(ini) << "[Provider]\nName=Lab\nFotoFormat=9x13,300,0,13.0,9.0\nFotoFormat=10x15,300,0,15.0,10.0\n"
                        "FotoFormat=13x18,300,0,18.0,13.0\n[Provider]\nName=Empty\n";
  EXPECT_EQ(ProviderFormatNames(ini, 0), (std::vector<std::string>{"9x13", "10x15", "13x18"}));
  EXPECT_TRUE(ProviderFormatNames(ini, 1).empty());
  EXPECT_TRUE(ProviderFormatNames(ini, 5).empty());
  EXPECT_TRUE(ProviderFormatNames("/nonexistent.ini", 0).empty());
}

TEST(VolumeWatch, CameraCommandOnArrivalAndRemoval) {
  CVolumeWatch watch;
  EXPECT_FALSE(CVolumeWatch::RunsCameraCommand(watch.Update({"/", "/home"}), false));  // first poll
  const CVolumeWatch::Change arrival = watch.Update({"/", "/home", "/media/card"});
  EXPECT_TRUE(CVolumeWatch::RunsCameraCommand(arrival, false));
  EXPECT_FALSE(CVolumeWatch::RunsCameraCommand(arrival, true));
  const CVolumeWatch::Change removal = watch.Update({"/", "/home"});
  EXPECT_FALSE(CVolumeWatch::RunsCameraCommand(removal, false));
  EXPECT_TRUE(CVolumeWatch::RunsCameraCommand(removal, true));
  EXPECT_FALSE(CVolumeWatch::RunsCameraCommand(watch.Update({"/", "/home"}), true));
}

TEST(CommandTable, OneRowPerIdAndEveryToolbarButtonListed) {
  const CCommandTable& table = CCommandTable::Program();
  ASSERT_GT(table.All().size(), 200u);
  std::set<int> ids;
  for (const CommandInfo& info : table.All()) EXPECT_TRUE(ids.insert(info.id).second) << info.id;
  const auto& bars = CCommandTable::ProgramToolbars();
  ASSERT_EQ(bars.size(), 6u);
  for (const ToolbarInfo& bar : bars)
    for (int id : bar.buttons) EXPECT_TRUE(id == 0 || table.Find(id)) << bar.controlId << " " << id;
  CCommandTable bad;
  EXPECT_FALSE(bad.LoadText("12\tFile/X\t\tnot-a-number\t-\t-\n"));
  EXPECT_TRUE(bad.All().empty());
}

// Names of run time go into the menu as written: an "&" in them is doubled,
// so that it marks no mnemonic.
TEST(PopupFill, AmpersandsOfRunTimeNamesAreNoMnemonics) {
  PopupContext context;
  context.undo = {"Black & White", "Gamma"};
  context.undoTop = "Black & White";
  context.redo = {"R&D"};
  context.redoTop = "R&D";
  context.providerFormats = {"9x13 & 10x15"};
  context.stuckPixelFiles = {"cam&1"};
  context.extensions = {"Sepia & more"};
  const struct {
    std::vector<PopupItem> items;
    int parentButton;
    std::vector<std::string> shown;
  } rows[] = {
      {{{32881, "&Undo"}, {32882, "&Redo"}, {32901, "&Copy to clipboard"}},
       0,
       {"Undo: Black && White", "Redo: R&&D", "&Copy to clipboard"}},
      {Items(33039, 20, "Undo "), 32881, {"1 Black && White", "2 Gamma"}},
      {Items(32781, 20, "BL"), 0, {"9x13 && 10x15"}},
      {Items(535, 20, "SP"), 0, {"cam&&1"}},
      {Items(33116, 20, "Ex"), 0, {"Sepia && more"}},
  };
  for (const auto& row : rows) {
    std::vector<PopupItem> items = row.items;
    context.parentButton = row.parentButton;
    FillPopupItems(items, context);
    EXPECT_EQ(Texts(items), row.shown) << row.items[0].id;
  }
}
