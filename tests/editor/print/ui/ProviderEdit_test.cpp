#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <string>

#include "editor/print/ProviderList.h"
#include "editor/print/ui/ProviderEdit.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const char kIni[] =
    "[PathFavorites]\r\nPath=/home/pics\r\n"
    "[Provider]\r\nName=Lab One\r\nFotoFormat=10x15,300,0,10.00,15.00\r\nFotoFormat=13x18,300,0,13.00,18.00\r\n"
    "FotoFormat=20x30,300,0,20.00,30.00\r\n"
    "[provider]\r\nName=Lab Two\r\nFotoFormat=4x6,300,1,4.00,6.00\r\n";

struct Env {
  Env() : folders(testenv::TempFolder("pprog"), testenv::TempFolder("pdata")) {
    testenv::WriteBytes(folders.KalveroIni(), std::vector<uint8_t>(kIni, kIni + sizeof kIni - 1));
    services.settings = &store;
    services.prompter = &prompter;
    services.files = &chooser;
    store.WriteInt("Options", "Provider", 1);
    program.Provider = 1;
  }
  std::string Ini() const {
    const std::vector<uint8_t> b = testenv::ReadBytes(folders.KalveroIni());
    return std::string(b.begin(), b.end());
  }
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  testenv::ScriptedChooser chooser;
  CProgramSettings program;  // the running program's values
  CServices services;
  CAppFolders folders;
};

QTreeWidgetItem* Select(QTreeWidget* tree, int service, int format = -1) {
  QTreeWidgetItem* item = tree->topLevelItem(service);
  if (format >= 0) item = item->child(format);
  tree->setCurrentItem(item);
  return item;
}

std::vector<std::string> Names(CProviderEdit& dlg) {
  std::vector<std::string> out;
  for (const auto& s : dlg.Model().Services()) out.push_back(s.name);
  return out;
}

}  // namespace

TEST(ProviderEdit, EditsReachTheFileOnlyAtOk) {
  Env env;
  const std::string before = env.Ini();
  {
    CProviderEdit dlg(env.services, env.folders, &env.program, nullptr);
    QTreeWidget* tree = dlg.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Lab Two");
    const std::string work = dlg.Model().WorkingPath();
    ASSERT_TRUE(fs::exists(work));
    // Buttons: nothing selected; a service; a format; width 0.
    EXPECT_FALSE(dlg.Button(CProviderEdit::IDC_SELECT)->isEnabled());
    Select(tree, 0, 1);
    EXPECT_EQ(dlg.Field(CProviderEdit::IDC_NAME)->text(), "13x18");
    EXPECT_EQ(dlg.Field(CProviderEdit::IDC_WIDTH)->text(), "18.00");
    EXPECT_TRUE(dlg.Button(CProviderEdit::IDC_CHANGE_FORMAT)->isEnabled());
    Select(tree, 0);
    dlg.Field(CProviderEdit::IDC_NAME)->setText("9x13");
    dlg.Field(CProviderEdit::IDC_DPI)->setText("300");
    dlg.Field(CProviderEdit::IDC_HEIGHT)->setText("9");
    dlg.Field(CProviderEdit::IDC_WIDTH)->setText("0");
    EXPECT_FALSE(dlg.Button(CProviderEdit::IDC_NEW_FORMAT)->isEnabled()) << "width 0";
    dlg.Field(CProviderEdit::IDC_WIDTH)->setText("13");
    ASSERT_TRUE(dlg.Button(CProviderEdit::IDC_NEW_FORMAT)->isEnabled());
    dlg.Button(CProviderEdit::IDC_NEW_FORMAT)->click();
    EXPECT_EQ(dlg.SelectedFormat(), 3) << "the new format is selected";
    // Deleting the last format selects the previous sibling.
    dlg.Button(CProviderEdit::IDC_DELETE_FORMAT)->click();
    EXPECT_EQ(dlg.SelectedService(), 0);
    EXPECT_EQ(dlg.SelectedFormat(), 2);
    EXPECT_EQ(tree->currentItem()->text(0), "20x30");
    // Select service changes only the dialog's choice.
    Select(tree, 0);
    dlg.Button(CProviderEdit::IDC_SELECT)->click();
    EXPECT_EQ(dlg.Model().Current(), 0);
    EXPECT_EQ(env.Ini(), before) << "the working copy only";
    EXPECT_NE(testenv::ReadBytes(work).size(), 0u);
    dlg.reject();
  }
  EXPECT_EQ(env.Ini(), before) << "Cancel leaves the file as it was";
  EXPECT_EQ(env.store.GetInt("Options", "Provider", -1), 1) << "and the current provider";
  EXPECT_EQ(env.program.Provider, 1) << "also the program's own";
  for (const auto& e : fs::directory_iterator(env.folders.DataFolder()))
    EXPECT_EQ(e.path().filename().string().rfind("KXEdit", 0), std::string::npos) << "working copy removed";

  {
    // The program's value is the one it starts from (the store's may be older).
    env.store.WriteInt("Options", "Provider", 0);
    CProviderEdit dlg(env.services, env.folders, &env.program, nullptr);
    EXPECT_EQ(dlg.Model().Current(), 1);
    Select(dlg.Tree(), 1);
    dlg.Button(CProviderEdit::IDC_DELETE_SERVICE)->click();
    EXPECT_EQ(dlg.Model().Current(), 0) << "beyond the last: the last";
    dlg.accept();
  }
  CProviderList list(env.folders.KalveroIni());
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetName(0), "Lab One");
  EXPECT_NE(env.Ini().find("[PathFavorites]"), std::string::npos) << "other sections kept";
  EXPECT_EQ(env.store.GetInt("Options", "Provider", -1), 0);
  EXPECT_EQ(env.program.Provider, 0) << "the running value, which the program writes back at its end";
}

TEST(ProviderEdit, NewServicesRenamesMovesAndImport) {
  Env env;
  CProviderEdit dlg(env.services, env.folders, &env.program, nullptr);
  dlg.show();
  dlg.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  QTreeWidget* tree = dlg.Tree();
  dlg.Button(CProviderEdit::IDC_NEW_SERVICE)->click();
  // The new service's label is being edited; Enter ends the edit, not the dialog.
  QApplication::processEvents();
  ASSERT_TRUE(tree->currentItem());
  EXPECT_EQ(tree->currentItem()->text(0), "Provider");
  auto* editor = tree->findChild<QLineEdit*>();
  ASSERT_TRUE(editor) << "the label is being edited";
  editor->setText("Lab Three");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(dlg.isVisible());
  // OK while a label is edited only ends the edit.
  tree->editItem(tree->topLevelItem(1));
  ASSERT_TRUE(tree->findChild<QLineEdit*>());
  dlg.accept();
  QApplication::processEvents();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(Names(dlg), (std::vector<std::string>{"Lab One", "Lab Two", "Lab Three"}));
  dlg.Button(CProviderEdit::IDC_NEW_SERVICE)->click();
  dlg.Button(CProviderEdit::IDC_NEW_SERVICE)->click();
  QApplication::processEvents();
  EXPECT_EQ(Names(dlg), (std::vector<std::string>{"Lab One", "Lab Two", "Lab Three", "Provider", "Provider"}));
  // Renames: a taken name (any case) or one beyond 259 characters is refused, the label restored.
  EXPECT_FALSE(dlg.Model().RenameService(4, "lab two"));
  EXPECT_FALSE(dlg.Model().RenameService(4, std::string(260, 'x')));
  EXPECT_TRUE(dlg.Model().RenameService(4, "Lab Four"));
  EXPECT_FALSE(dlg.Model().RenameService(3, "Lab Four"));
  EXPECT_TRUE(dlg.Model().RenameService(4, "Lab F\u00fcnf"));
  EXPECT_FALSE(dlg.Model().RenameService(3, "LAB F\u00dcNF"));
  EXPECT_TRUE(dlg.Model().RenameService(4, "Lab Four"));
  QTreeWidgetItem* item = Select(tree, 0, 0);
  item->setText(0, "13x18");  // as the in-place editor does
  QApplication::processEvents();
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "10x15") << "refused: the old label";
  item = Select(tree, 0, 0);
  item->setText(0, "10x15 gloss");
  QApplication::processEvents();
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "10x15 gloss");
  CProviderEditModel::Format f;
  ASSERT_TRUE(dlg.Model().GetFormat(0, 0, &f));
  EXPECT_EQ(f.dpi, 300);
  EXPECT_DOUBLE_EQ(f.width, 15.0);

  // A format dragged before the first one of its service.
  Select(tree, 0, 2);
  dlg.MoveSelectedFormat(0);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "20x30");
  EXPECT_EQ(tree->currentItem()->text(0), "20x30");
  Select(tree, 0, 0);
  dlg.MoveSelectedFormat(-1);
  EXPECT_EQ(tree->topLevelItem(0)->child(2)->text(0), "20x30");

  // Import: replaces the service of that name and moves it to the end.
  const std::string import = testenv::TempPath("labone.ini");
  const char text[] = "[Provider]\r\nName=Lab One\r\nFormat=A4,300,0,21.00,29.70\r\nFormat=A5,300,0,14.80,21.00\r\n";
  testenv::WriteBytes(import, std::vector<uint8_t>(text, text + sizeof text - 1));
  env.chooser.files.push_back({import});
  dlg.Button(CProviderEdit::IDC_IMPORT)->click();
  const auto services = dlg.Model().Services();
  ASSERT_EQ(services.size(), 5u);
  EXPECT_EQ(services.back().name, "Lab One");
  ASSERT_EQ(services.back().formats.size(), 2u);
  EXPECT_EQ(services.back().formats[1].first, "A5");
  EXPECT_EQ(services.front().name, "Lab Two");
  // A file with two services is not imported.
  const std::string two = testenv::TempPath("two.ini");
  const char twoText[] = "[Provider]\r\nName=X\r\nFormat=a,1,0,1,1\r\n[Provider]\r\nName=Y\r\nFormat=b,1,0,1,1\r\n";
  testenv::WriteBytes(two, std::vector<uint8_t>(twoText, twoText + sizeof twoText - 1));
  env.chooser.files.push_back({two});
  dlg.Button(CProviderEdit::IDC_IMPORT)->click();
  EXPECT_EQ(dlg.Model().Services().size(), 5u);
  dlg.reject();
}
