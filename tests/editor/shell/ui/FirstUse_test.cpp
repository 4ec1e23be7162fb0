// What a new user meets first in the shared dialogs: a readable active tab,
// whole paths, a text prompt not cut off, typed folders taken, a first tool
// dialog over the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/browse/ui/GetPath.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/Looks.h"
#include "editor/shell/ui/OptionPath.h"
#include "editor/shell/ui/OptionsDlg.h"
#include "editor/shell/ui/PropertyGrid.h"
#include "editor/tools_retouch/ui/GetVerlauf.h"
#include "editor/tools_tone/ui/GetColorCurves.h"
#include "editor/tools_tone/ui/GetGamma.h"
#include "editor/tools_tone/ui/GetWhiteBalance.h"
#include "editor/view/ImageDocument.h"
#include "editor/view/ToolWorker.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Relative luminance, from 0 for black to 1 for white. Each sRGB channel is made linear before the
// weighting, since the stored values are not proportional to light.
double Luminance(QRgb c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

// Runs from 1 for equal colours to 21 for black on white (1.05 / 0.05). The order of the arguments
// does not matter, and the added 0.05 keeps the divisor above zero.
double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Owns the objects ctx points to, so it must outlive the dialog built from ctx; the tests declare
// it first for that. A copy's ctx would still point into the original.
struct Options {
  testenv::RecordingStore store;
  CProgramSettings settings;
  CPathFavorites favorites;
  CAppFolders folders;
  COptionsContext ctx;
  explicit Options(const std::string& name) : folders("/nonexistent", testenv::TempFolder(name)) {
    ctx.services.settings = &store;
    ctx.settings = &settings;
    ctx.favorites = &favorites;
    ctx.folders = &folders;
    ctx.currentFolder = folders.DataFolder();
  }
};

}  // namespace

TEST(FirstUse, ActiveSettingsTabIsReadableInEveryLook) {
  for (int look : {33208, 33210, 33212, 33214}) {
    ApplyLook(look);
    Options o("tabs");
    COptionsDlg dlg(o.ctx);
    dlg.show();
    QApplication::processEvents();
    QTabBar* bar = dlg.Tabs()->tabBar();
    const QRect tab = bar->tabRect(bar->currentIndex());
    const QImage shot = bar->grab(tab).toImage();
    // The tab's background is its commonest colour; its text the colour
    // farthest from it in contrast.
    std::map<QRgb, int> count;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) ++count[shot.pixel(x, y)];
    QRgb back = count.begin()->first;
    // back is a key of the map already, so count[back] inserts nothing while the map is being
    // walked.
    for (const auto& [c, n] : count)
      if (n > count[back]) back = c;
    double best = 1;
    // Colours on fewer than four pixels are left out, so a stray pixel cannot supply the contrast.
    // best starts at 1, the ratio of a colour to itself.
    for (const auto& [c, n] : count)
      if (n >= 4) best = std::max(best, Contrast(c, back));
    // 4.5 to 1 is the usual minimum for readable text of normal size.
    EXPECT_GE(best, 4.5) << "look " << look;
    dlg.reject();
  }
  ApplyLook(33214);
}

TEST(FirstUse, PathPageShowsPathsFromTheirStart) {
  Options o("paths");
  o.settings.Plugins = o.folders.DataFolder() + "/a/rather/long/folder/of/plug-in/filters/for/kalvero";
  COptionsDlg dlg(o.ctx);
  dlg.Tabs()->setCurrentIndex(1);
  dlg.show();
  QApplication::processEvents();
  CPropertyGrid* grid = dlg.Path()->Grid();
  // A row may have no editor; the null then stops the test at the assertion instead of being
  // dereferenced.
  auto* edit = grid->EditorOf(6) ? grid->EditorOf(6)->findChild<QLineEdit*>() : nullptr;
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text().toStdString(), o.settings.Plugins);
  EXPECT_EQ(edit->cursorPosition(), 0);  // the start shows, not the end
  EXPECT_EQ(edit->toolTip(), edit->text());
  // The first column takes at most half the view, which leaves the rest for the paths.
  EXPECT_LE(grid->columnWidth(0), grid->viewport()->width() / 2);
  dlg.reject();
}

TEST(FirstUse, TextPromptShowsWholeAndFitsItsCaption) {
  CGetTextInput input(KalveroStrings().Format(371, {640}), "", false, nullptr);
  input.show();
  QApplication::processEvents();
  auto* prompt = qobject_cast<QLabel*>(FindControl(&input, CGetTextInput::IDC_PROMPT));
  ASSERT_NE(prompt, nullptr);
  // heightForWidth gives the height the text needs at the label's present width; a lower label
  // would cut the text off.
  EXPECT_GE(prompt->height(), prompt->heightForWidth(prompt->width()));
  EXPECT_GE(prompt->width(), prompt->fontMetrics().horizontalAdvance(prompt->text()));  // one line
  EXPECT_GE(input.width(), input.fontMetrics().horizontalAdvance(input.windowTitle()) + 100);
  input.reject();
}

TEST(FirstUse, FolderChooserTakesATypedFullPath) {
  testenv::RecordingStore store;
  const std::string typed = testenv::TempFolder("typed-folder/inner");
  CGetPath dlg(nullptr, store, {});
  // Differs from the typed folder, so the comparison at the end can pass only if the typing was
  // taken.
  dlg.path = "/";
  dlg.show();
  QApplication::processEvents();
  auto* combo = qobject_cast<QComboBox*>(FindControl(&dlg, CGetPath::IDC_FOLDERS));
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->isEditable());
  // keyClicks inserts at the cursor, so whatever the box already shows must go first.
  combo->lineEdit()->clear();
  QTest::keyClicks(combo->lineEdit(), QString::fromStdString(typed));
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.path, typed);
}

TEST(FirstUse, FirstToolDialogOpensOverTheMainWindow) {
  QWidget owner;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The uneven margins put the owner's centre 10 pixels left of and above the screen's ((40 - 60)
  // / 2 and (30 - 50) / 2), so a dialog centred on the screen instead would miss the 2 pixel
  // tolerance below.
  owner.setGeometry(screen.adjusted(40, 30, -60, -50));
  owner.show();
  testenv::RecordingStore store;
  CProgramSettings program;
  AdjustDialogEnv env;
  env.services.settings = &store;
  env.program = &program;
  CImageDocument doc;
  ASSERT_TRUE(doc.m_Image.Create(80, 60, 24));
  env.image = &doc.m_Image;
  ToolWorkerEnv worker;
  // Every kind of preview dialog: the adjustment skeleton, the dialogs that
  // lay out their own controls, an overlay.
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<QDialog>()>>> dialogs = {
      {"gamma", [&] { return std::make_unique<CGetGamma>(env, &owner); }},
      {"colour curves", [&] { return std::make_unique<CGetColorCurves>(env, std::string(), &owner); }},
      {"white balance", [&] { return std::make_unique<CGetWhiteBalance>(env, &owner); }},
      {"brightness gradient", [&] { return std::make_unique<CGetVerlauf>(env, doc, worker, &owner); }},
  };
  for (const auto& [name, make] : dialogs) {
    // One dialog exists at a time: it is built in its own round and destroyed at the end of it.
    std::unique_ptr<QDialog> dlg = make();
    dlg->show();
    QApplication::processEvents();
    const QPoint centre = dlg->frameGeometry().center(), want = owner.frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - want.x()), 2) << name;
    EXPECT_LE(std::abs(centre.y() - want.y()), 2) << name;
    dlg->reject();
  }
  // Placed once: it opens there again.
  store.WriteInt("Options", "GammaLeft", 20);
  // A stored left and top now win over the owner's centre. They name the corner of the frame, not
  // of the client area.
  store.WriteInt("Options", "GammaTop", 30);
  CGetGamma again(env, &owner);
  again.show();
  QApplication::processEvents();
  EXPECT_EQ(again.frameGeometry().topLeft(), QPoint(20, 30));
  again.reject();
}
