// The camera import's dialogs over libgphoto2's "Directory Browse" camera.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <filesystem>

#include "editor/browse/ui/PictureChooser.h"
#include "editor/browse/ui/WiaImport.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/SelectItem.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::set<QRgb> Colours(const QIcon& icon) {
  const QImage image = icon.pixmap(160, 160).toImage();
  std::set<QRgb> out;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) out.insert(image.pixel(x, y));
  return out;
}

}  // namespace

TEST(WiaImport, ChosenPicturesArriveAndOnlyTheyAreErased) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2", "cmp");
  const std::string card = testenv::TempFolder("wia/card"), out = testenv::TempFolder("wia/out");
  fs::create_directories(card + "/DCIM/100");
  const std::string samples = testenv::CorpusDir() + "/jpeg/camera/exif-samples/";
  for (const char* n : {"Canon_40D.jpg", "Fujifilm_FinePix_E500.jpg", "Nikon_D70.jpg"})
    fs::copy_file(samples + n, card + "/DCIM/100/" + n);
  testenv::RecordingStore settings;
  settings.values[{"Options", "CameraPort"}] = "disk:" + card;
  testenv::ScriptedPrompter prompter;
  prompter.answers = {plat::IDYES};  // erase after the transfer
  std::vector<std::string> cameras, names, title;
  std::vector<size_t> colours;
  std::string selectTitle;
  CWiaImport::Env env;
  env.settings = &settings;
  env.prompter = &prompter;
  env.detect = [] { return std::vector<CCameraId>(); };
  env.runSelect = [&](CSelectItem& dialog) {
    dialog.show();
    for (int i = 0; i < dialog.List()->count(); ++i) cameras.push_back(dialog.List()->item(i)->text().toStdString());
    selectTitle = dialog.windowTitle().toStdString();
    // The whole line shows.
    EXPECT_GE(dialog.List()->viewport()->width(),
              dialog.List()->fontMetrics().horizontalAdvance(dialog.List()->item(0)->text()));
    dialog.List()->setCurrentRow(0);
    dialog.accept();
    return dialog.result();
  };
  bool cancel = false;
  env.runChooser = [&](CPictureChooser& dialog) {
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    title.push_back(dialog.windowTitle().toStdString());
    // The chooser says where the pictures go, before any is copied.
    EXPECT_TRUE(dialog.TargetLine()->isVisible());
    EXPECT_EQ(dialog.TargetLine()->text().toStdString(), KalveroStrings().Format(67227, {out}));
    names.clear();
    colours.clear();
    for (int i = 0; i < dialog.List()->count(); ++i) {
      names.push_back(dialog.List()->item(i)->text().toStdString());
      colours.push_back(Colours(dialog.List()->item(i)->icon()).size());
    }
    if (cancel) {
      dialog.reject();
      return dialog.result();
    }
    dialog.List()->item(0)->setSelected(true);
    dialog.List()->item(2)->setSelected(true);
    dialog.accept();
    return dialog.result();
  };
  int refreshed = 0;
  CWiaImport::Run(env, nullptr, out, [&] { ++refreshed; });
  const std::string label = "Directory Browse (disk:" + card + ")";
  EXPECT_EQ(cameras, std::vector<std::string>{label});
  EXPECT_EQ(selectTitle, KalveroStrings().Get(67216));
  EXPECT_EQ(title, std::vector<std::string>{KalveroStrings().Format(67200, {label})});
  EXPECT_EQ(prompter.asked.at(0).text, KalveroStrings().Get(375));
  ASSERT_EQ(names.size(), 3u);
  // A picture with an EXIF thumbnail shows it; the one without, the picture itself.
  for (size_t i = 0; i < 3; ++i) EXPECT_GT(colours[i], 1u) << names[i];
  // The end names the folder and how many arrived.
  EXPECT_EQ(prompter.asked.back().text, KalveroStrings().Format(67202, {2, 2, out}));
  EXPECT_EQ(refreshed, 1);
  std::vector<std::string> arrived, left;
  for (const auto& e : fs::directory_iterator(out)) arrived.push_back(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(card + "/DCIM/100")) left.push_back(e.path().filename().string());
  std::sort(arrived.begin(), arrived.end());
  EXPECT_EQ(arrived, (std::vector<std::string>{names[0], names[2]}));
  EXPECT_EQ(left, std::vector<std::string>{names[1]});
  for (const std::string& n : arrived)
    EXPECT_EQ(testenv::RunTool({std::string("cmp"), samples + n, out + "/" + n}), 0) << n;

  // Importing the same pictures again: one question, with "No to all".
  fs::copy_file(out + "/" + names[0], card + "/DCIM/100/" + names[0]);
  fs::copy_file(out + "/" + names[2], card + "/DCIM/100/" + names[2]);
  std::vector<std::string> buttons;
  env.runQuestion = [&](QMessageBox& box) {
    buttons.clear();
    for (QAbstractButton* b : box.buttons()) buttons.push_back(b->text().toStdString());
    for (QAbstractButton* b : box.buttons())
      if (b->text().toStdString() == KalveroStrings().Get(67215)) b->click();
  };
  prompter.answers = {plat::IDNO};  // keep them on the camera
  CWiaImport::Run(env, nullptr, out, [&] { ++refreshed; });
  EXPECT_EQ(buttons.size(), 5u);
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), KalveroStrings().Get(67214)), buttons.end());
  EXPECT_EQ(prompter.asked.back().text, KalveroStrings().Format(67202, {0, 2, out}));
  int questions = 0;
  env.runQuestion = [&](QMessageBox& box) {
    ++questions;
    for (QAbstractButton* b : box.buttons())
      if (b->text().toStdString() == KalveroStrings().Get(67215)) b->click();
  };
  CWiaImport::Run(env, nullptr, out, [&] { ++refreshed; });
  EXPECT_EQ(questions, 1);

  // Cancel in the chooser: nothing written, the file list refreshed.
  cancel = true;
  prompter.answers = {plat::IDYES};
  fs::remove_all(out);
  fs::create_directories(out);
  CWiaImport::Run(env, nullptr, out, [&] { ++refreshed; });
  EXPECT_EQ(refreshed, 2);  // not after the runs in which nothing arrived
  EXPECT_TRUE(fs::is_empty(out));
  EXPECT_EQ(names.size(), 3u);  // the two put back on the card, and the one left
}
