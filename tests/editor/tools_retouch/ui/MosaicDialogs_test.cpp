/*
 * Drives the mosaic parts dialog, its overview window and the mosaic creation dialog by calling
 * their handlers directly, with scripted choosers and prompts and a recording settings store. A
 * test queues the chooser's answers, calls a handler, then checks the controls, the recorded
 * prompts, the stored settings and the files on disk. Steps within a test build on each other: the
 * loaded collection, the slider positions and the stored mix carry over to later checks.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/tools_retouch/ui/CreateMosaic.h"
#include "editor/tools_retouch/ui/MosaicParts.h"
#include "editor/tools_retouch/ui/MosaicPartsOverview.h"
#include "tests/editor/tools_retouch/MosaicFixtures.h"
#include "tests/support/ServiceFakes.h"

namespace {

// The services hold plain pointers to the sibling members, so an Env must outlive the dialogs
// built on it; the tests declare it before them.
struct Env {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  testenv::ScriptedChooser chooser;
  CServices services;
  Env() {
    services.settings = &store;
    services.prompter = &prompter;
    services.files = &chooser;
  }
};

QString Text(QWidget* dlg, int id) { return qobject_cast<QLineEdit*>(FindControl(dlg, id))->text(); }
bool Enabled(QWidget* dlg, int id) { return FindControl(dlg, id)->isEnabled(); }

}  // namespace

TEST(MosaicDialogs, PartsDialogBuildsAFileAndShowsItsParts) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string dir = testenv::MakeParts("dlgparts", 5, 40, 30);
  Env env;
  CMosaicParts dlg(env.services, "/program", nullptr, nullptr);
  EXPECT_EQ(Text(&dlg, CMosaicParts::IDC_WIDTH), "80");
  EXPECT_EQ(Text(&dlg, CMosaicParts::IDC_HEIGHT), "60");
  EXPECT_FALSE(Enabled(&dlg, CMosaicParts::IDC_ADD));
  EXPECT_FALSE(Enabled(&dlg, CMosaicParts::IDC_SAVE));
  // The part size has to be typed before OnNew, which locks the width field once the collection
  // has its file.
  qobject_cast<QLineEdit*>(FindControl(&dlg, CMosaicParts::IDC_WIDTH))->setText("40");
  qobject_cast<QLineEdit*>(FindControl(&dlg, CMosaicParts::IDC_HEIGHT))->setText("30");
  const std::string file = dir + ".mte";
  env.chooser.files = {{file}, {file}};
  env.chooser.folders = {dir};
  dlg.OnNew();
  EXPECT_EQ(Text(&dlg, CMosaicParts::IDC_FILE).toStdString(), file);
  EXPECT_FALSE(Enabled(&dlg, CMosaicParts::IDC_WIDTH));
  EXPECT_TRUE(Enabled(&dlg, CMosaicParts::IDC_ADD));
  dlg.OnAdd();
  EXPECT_EQ(Text(&dlg, CMosaicParts::IDC_COUNT), "5");
  EXPECT_TRUE(Enabled(&dlg, CMosaicParts::IDC_OVERVIEW));
  dlg.OnSave();
  EXPECT_TRUE(env.prompter.asked.empty());
  EXPECT_GT(std::filesystem::file_size(file), 5u * 100);
  ASSERT_EQ(env.chooser.asked.size(), 2u);
  EXPECT_EQ(env.chooser.asked[0].recentKey, "RecentMosaicDirs");

  // A load that fails must report it and leave the five parts in place; the overview below is
  // built from them.
  env.chooser.files = {{testenv::WriteTemp("bad.mte", {200, 0, 0, 0, 9})}};
  dlg.OnLoad();
  ASSERT_EQ(env.prompter.asked.size(), 1u);
  EXPECT_EQ(env.prompter.asked[0].text, "Error loading mosaicparts");
  EXPECT_EQ(Text(&dlg, CMosaicParts::IDC_COUNT), "5");

  CMosaicPartsOverview overview(dlg.Model().parts, nullptr);
  EXPECT_EQ(overview.List()->model()->rowCount(), 5);
  EXPECT_EQ(overview.List()->gridSize(), QSize(48, 38));
  const QVariant icon = overview.List()->model()->data(overview.List()->model()->index(2, 0), Qt::DecorationRole);
  EXPECT_EQ(icon.value<QPixmap>().size(), QSize(40, 30));
}

TEST(MosaicDialogs, CreateDialogShowsSizesAndWritesTheMosaic) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string file = testenv::MakePartsFile(testenv::MakeParts("dlgcreate", 100, 80, 60), 80, 60);
  Env env;
  // Seeded before the dialog is built, because the mix text is checked straight after
  // construction.
  env.store.values[{"Options", "MosaikMix"}] = "40";
  CDib image;
  ASSERT_TRUE(image.Create(300, 200, 24));
  CCreateMosaic dlg(image, env.services, true, nullptr, nullptr);
  EXPECT_EQ(Text(&dlg, CCreateMosaic::IDC_MIX_TEXT), "40 %");
  EXPECT_FALSE(Enabled(&dlg, CCreateMosaic::IDC_CALCULATE));
  env.chooser.files = {{file}};
  dlg.OnLoad();
  EXPECT_TRUE(Enabled(&dlg, CCreateMosaic::IDC_CALCULATE));
  // Integer division: 81800 / 300 gives 272 parts across at most.
  EXPECT_EQ(dlg.Across()->maximum(), 200 * 409 / 300);
  dlg.Across()->setValue(100);
  // 100 parts of 80 pixels make 8000 across, and 8000 * 200 / 300 gives 5333 down. 5333 / 60
  // leaves 88 whole rows, and three bytes a pixel come to 127992000 bytes, 122 MB.
  EXPECT_EQ(Text(&dlg, CCreateMosaic::IDC_SIZE), "8000 x 5333");
  EXPECT_EQ(Text(&dlg, CCreateMosaic::IDC_PARTS), "100 x 88 (8800)");
  EXPECT_EQ(Text(&dlg, CCreateMosaic::IDC_FILESIZE), "122 MB");

  dlg.Across()->setValue(4);
  dlg.Mix()->setValue(30);
  const std::string out = testenv::TempPath("dialog_mosaic.bmp");
  env.chooser.files = {{out}};
  EXPECT_EQ(dlg.Calculate(), 1);
  EXPECT_EQ(env.chooser.asked.back().recentKey, "RecentDirs");
  // 4 parts of 80 pixels make 320 across and 213 down. A row takes 960 bytes, already a multiple
  // of four, so no padding joins the 54 header bytes.
  EXPECT_EQ(std::filesystem::file_size(out), 54u + 320 * 3 * 213);
  EXPECT_EQ(env.store.GetInt("Options", "MosaikMix", 0), 30);
  ASSERT_NE(dlg.PreviewImage(), nullptr);

  // Stopped before its first band: no file, nothing written back.
  const std::string stopped = testenv::TempPath("stopped.bmp");
  env.chooser.files = {{stopped}};
  dlg.Mix()->setValue(70);
  dlg.Across()->setValue(50);
  // Queued before Calculate blocks, the key press arrives only when the calculation lets events
  // run.
  QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
  EXPECT_EQ(dlg.Calculate(), 0);
  EXPECT_TRUE(env.prompter.asked.empty());
  EXPECT_FALSE(std::filesystem::exists(stopped));
  // Still the 30 of the finished run, although the slider now stands at 70.
  EXPECT_EQ(env.store.GetInt("Options", "MosaikMix", 0), 30);
}

TEST(MosaicDialogs, FifteenPartsAreRefusedWithAMessageAndNoFile) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  // Fifteen parts is one short of the minimum, so this pins the limit exactly.
  const std::string file = testenv::MakePartsFile(testenv::MakeParts("dlgfifteen", 15, 16, 12), 16, 12);
  Env env;
  CDib image;
  ASSERT_TRUE(image.Create(90, 60, 24));
  CCreateMosaic dlg(image, env.services, false, nullptr, nullptr);
  const std::string out = testenv::TempPath("fifteen.bmp");
  env.chooser.files = {{file}, {out}};
  dlg.OnLoad();
  EXPECT_EQ(dlg.Calculate(), 0);
  ASSERT_EQ(env.prompter.asked.size(), 1u);
  EXPECT_EQ(env.prompter.asked[0].text, "A mosaic needs at least 16 mosaic parts; the collection holds 15.");
  EXPECT_FALSE(std::filesystem::exists(out));
  // A refused run must not store any settings either.
  EXPECT_TRUE(env.store.writes.empty());
}
