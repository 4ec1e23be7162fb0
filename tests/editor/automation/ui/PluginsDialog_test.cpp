/*
 * Tests the plugin dialog through the main frame's command, using copied filter files, one built
 * Windows filter and recording fakes for settings, prompts and help. SetUp puts a known 64 x 48
 * bitmap into the view and keeps its bytes in original. Each test hands Command a lambda that runs
 * inside the dialog's modal loop and has to close the dialog, or the call does not return. What is
 * left in the view's bitmap, undo list and modified flag is then compared with the state before.
 */
#include "editor/automation/ui/PluginsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "editor/shell/IHelp.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/view/ChildView.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/automation/PluginFixtures.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPluginsCommand = 32980;

struct RecordingHelp : IHelp {
  std::vector<std::string> shown;
  bool ShowTopic(const std::string& page, const std::string& anchor) override {
    shown.push_back(page + "#" + anchor);
    return true;
  }
};

// Takes whole rows of BPL() bytes, so a compare also covers any padding at the row ends.
std::vector<uint8_t> Bits(const CDib& dib) { return std::vector<uint8_t>(dib.Adr(), dib.Adr() + size_t(dib.BPL()) * dib.Lines()); }

class PluginsDialogTest : public ::testing::Test {
 protected:
  // The plugin folder is filled, and settings and services are set, before the frame that receives
  // them is made.
  void SetUp() override {
    dir = testenv::TempFolder("plugins");
    for (const char* kind : {"invert", "rate2", "fail2"})
      fs::copy_file(std::string(KALVERO_TEST_FILTERS) + "/" + kind + ".8bf", dir + "/" + kind + ".8bf",
                    fs::copy_options::overwrite_existing);
    using namespace pluginfix;
    ASSERT_TRUE(testenv::WriteBytes(dir + "/win.8bf", PeDll({Pipl(Runnable("Kalvero Tests", "Win", "Main"))})));
    services.settings = &store;
    services.prompter = &prompter;
    services.help = &help;
    settings.Plugins = dir;
    frame = std::make_unique<CMainFrame>(services, settings);
    widget = new QWidget;
    frame->setCentralWidget(widget);
    frame->SetActiveView(&view, widget);
    frame->show();
    ASSERT_TRUE(view.m_Dib.Create(64, 48, 24));
    // As 7 is odd, 256 bytes in a row take 256 different values: byte 36 is 252, byte 37 wraps
    // from 259 to 3. A filter that maps any byte value to another therefore shows in the compare.
    for (int i = 0; i < view.m_Dib.BPL() * 48; ++i) view.m_Dib.Adr()[i] = uint8_t(i * 7);
    original = Bits(view.m_Dib);
  }

  // Runs the Plugins command; act works on the open dialog once it is filled.
  void Command(const std::function<void(CPluginsDialog&)>& act) {
    bool acted = false;
    // OnCommand does not return while the modal dialog is open, so the work comes from a timer
    // served by the dialog's event loop. The references to locals hold because Command is still on
    // the stack during that loop.
    std::function<void()> poll = [&] {
      auto* dlg = qobject_cast<CPluginsDialog*>(QApplication::activeModalWidget());
      if (dlg && dlg->Tree()->topLevelItemCount() > 0) {
        acted = true;
        act(*dlg);
        return;
      }
      QTimer::singleShot(10, poll);
    };
    QTimer::singleShot(0, poll);
    frame->OnCommand(kPluginsCommand);
    EXPECT_TRUE(acted);
  }

  static QTreeWidgetItem* Find(CPluginsDialog& dlg, const char* name) {
    const QList<QTreeWidgetItem*> found = dlg.Tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
  static void DoubleClick(CPluginsDialog& dlg, const char* name) {
    QTreeWidgetItem* item = Find(dlg, name);
    ASSERT_TRUE(item) << name;
    QTreeWidget* tree = dlg.Tree();
    // visualItemRect is empty for an item in a folded category. scrollToItem unfolds the parents
    // first, which matters after a double click on the category itself.
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  }
  // The tests use 873 for undo, 874 for redo, 1 for OK and 2 for Cancel. A mouse click on a
  // disabled button does nothing, so that state is checked first.
  static void Click(CPluginsDialog& dlg, int id) {
    auto* button = qobject_cast<QPushButton*>(FindControl(&dlg, id));
    ASSERT_TRUE(button) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Gets the expected negative from the library's Negate, independently of the plugin. copy has
  // the view bitmap's layout, so bits must come from a bitmap of that size.
  std::vector<uint8_t> Inverted(const std::vector<uint8_t>& bits) {
    CDib copy(view.m_Dib);
    std::copy(bits.begin(), bits.end(), copy.Adr());
    CDib24Work work;
    std::unique_ptr<CDib> negative = work.Negate(copy);
    return Bits(*negative);
  }

  std::string dir;
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  RecordingHelp help;
  CServices services;
  CProgramSettings settings;
  // Declared before frame, so it outlives the frame that points to it as the active view.
  CChildView view{services, settings};
  std::unique_ptr<CMainFrame> frame;
  QWidget* widget = nullptr;
  std::vector<uint8_t> original;
};

TEST_F(PluginsDialogTest, TreeByCategoryInScanOrder) {
  Command([&](CPluginsDialog& dlg) {
    QTreeWidget* tree = dlg.Tree();
    EXPECT_EQ(dlg.windowTitle(), "Plugins");
    EXPECT_EQ(FindControl(&dlg, 1024), tree);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Kalvero Broken");
    QTreeWidgetItem* tests = tree->topLevelItem(1);
    EXPECT_EQ(tests->text(0), "Kalvero Tests");
    // Two files' filters under one item, in the files' order.
    ASSERT_EQ(tests->childCount(), 3);
    EXPECT_EQ(tests->child(0)->text(0), "Invert");
    // By name Half would come before Invert, so the children are not sorted.
    EXPECT_EQ(tests->child(1)->text(0), "Half");
    EXPECT_EQ(tests->child(2)->text(0), "Win");
    EXPECT_EQ(tests->child(2)->toolTip(0), "Windows filter: cannot run on this system");
    EXPECT_FALSE(FindControl(&dlg, 873)->isEnabled());
    EXPECT_FALSE(FindControl(&dlg, 874)->isEnabled());

    DoubleClick(dlg, "Kalvero Tests");  // a category runs nothing
    DoubleClick(dlg, "Win");
    DoubleClick(dlg, "Win");
    EXPECT_EQ(Bits(view.m_Dib), original);
    EXPECT_EQ(dlg.UndoStore().UndoCount(), 0);
    EXPECT_EQ(prompter.asked.size(), 1u);  // said once
    DoubleClick(dlg, "Fails");
    EXPECT_EQ(Bits(view.m_Dib), original);
    EXPECT_EQ(dlg.UndoStore().UndoCount(), 0);
    EXPECT_EQ(dlg.StatusText(), "The filter \"Fails\" failed.");
    QTest::keyClick(&dlg, Qt::Key_F1);
    EXPECT_EQ(help.shown, std::vector<std::string>{"Extras.htm#Plugins"});
    dlg.reject();
  });
}

TEST_F(PluginsDialogTest, CancelDropsTheSeries) {
  // An earlier step and a cleared flag let the checks after Cancel tell a kept state from an empty
  // one.
  view.m_Undo.Push(view.m_Dib, nullptr, "earlier");
  view.m_Modified = false;
  Command([&](CPluginsDialog& dlg) {
    DoubleClick(dlg, "Invert");
    EXPECT_EQ(Bits(view.m_Dib), Inverted(original));
    const std::vector<uint8_t> inverted = Bits(view.m_Dib);
    DoubleClick(dlg, "Half");
    EXPECT_NE(Bits(view.m_Dib), inverted);
    // Each filter adds a step to the dialog's own undo store, apart from the view's list.
    EXPECT_EQ(dlg.UndoStore().UndoCount(), 2);
    EXPECT_EQ(dlg.UndoStore().UndoList().back().description, "Half");
    Click(dlg, 873);
    EXPECT_EQ(Bits(view.m_Dib), inverted);
    EXPECT_TRUE(FindControl(&dlg, 874)->isEnabled());
    // Cancel comes with Invert applied and Half undone, so it has to go back further than the last
    // undo.
    Click(dlg, 2);
  });
  EXPECT_EQ(Bits(view.m_Dib), original);
  // The undo and redo lists and the flag are as they were before.
  char text[256] = "";
  ASSERT_EQ(view.m_Undo.UndoCount(), 1);
  EXPECT_TRUE(view.m_Undo.CanUndo(nullptr, text));
  EXPECT_STREQ(text, "earlier");
  EXPECT_EQ(view.m_Undo.RedoCount(), 0);
  EXPECT_FALSE(view.m_Modified);
}

TEST_F(PluginsDialogTest, OkKeepsOneViewStep) {
  Command([&](CPluginsDialog& dlg) {
    DoubleClick(dlg, "Invert");
    Click(dlg, 1);
  });
  EXPECT_EQ(Bits(view.m_Dib), Inverted(original));
  char text[256] = "";
  ASSERT_EQ(view.m_Undo.UndoCount(), 1);
  ASSERT_TRUE(view.m_Undo.CanUndo(nullptr, text));
  // The one step is named Plugin and not after the filter that ran.
  EXPECT_STREQ(text, "Plugin");
  EXPECT_TRUE(view.m_Modified);
  EXPECT_TRUE(view.Undo());
  EXPECT_EQ(Bits(view.m_Dib), original);
  // The place is kept under "UsePlugin".
  EXPECT_TRUE(store.values.count({"Options", "UsePluginWidth"}));
}

}  // namespace
