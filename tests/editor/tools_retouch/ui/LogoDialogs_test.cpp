/*
 * Drives the font, logo and labelling dialogs through their real widgets, and runs the logo
 * command without its dialog to compare the resulting pixels with a blend made directly. The
 * dialog tests queue a step with a zero timer before exec(), so the step runs inside the dialog's
 * own event loop; it has to close the dialog, or exec() would not return. The command tests fill a
 * CLogoModel and hand it to DoLogo as the user's answer. Dialogs opened in one fixture test share
 * its store, so a later one can show what an earlier one kept.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <set>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/QtTextRaster.h"
#include "editor/tools_retouch/LogoModel.h"
#include "editor/tools_retouch/ui/GetFont.h"
#include "editor/tools_retouch/ui/GetLabeling.h"
#include "editor/tools_retouch/ui/GetLogo.h"
#include "editor/tools_retouch/ui/LogoCommand.h"
#include "editor/view/ImageDocument.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/shell/ImageFixtures.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Names only, hidden entries included, in a set: two listings compare equal whatever order the
// folder is read in, but a file rewritten under its old name goes unnoticed.
std::set<std::string> Listing(const QString& dir) {
  std::set<std::string> out;
  for (const QString& n : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
    out.insert(n.toStdString());
  return out;
}

struct LogoFixture : ::testing::Test {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CProgramSettings program;
  CServices services;
  CQtTextRaster raster;
  CImageDocument doc;
  std::string imageFile;

  void SetUp() override {
    // The services hold plain pointers to the fakes, so the fixture has to outlive any dialog
    // built from Env().
    services.settings = &store;
    services.prompter = &prompter;
    auto image = fixtures::Busy(240, 160);
    ASSERT_TRUE(doc.m_Image.Copy(*image));
    imageFile = testenv::WriteTemp("logo_source.bin", {1, 2, 3});  // its date is the file's time
    doc.m_szPath = imageFile;
  }
  AdjustDialogEnv Env() {
    AdjustDialogEnv env;
    env.services = services;
    env.program = &program;
    env.image = &doc.m_Image;
    return env;
  }
  // DoLogo with the dialog answered by a model the test sets up.
  int Run(CLogoModel& model, ToolWorkerEnv worker = {}) {
    // The lambda stands in for the dialog: it passes the prepared model to the command's callback
    // and returns true, as an accepted dialog would. The tests expect 1 when the picture was
    // changed and 0 when the logo could not be loaded.
    return DoLogo(
        doc, [&](const std::function<void(CLogoModel&)>& take) { take(model); return true; }, raster, worker);
  }
};

}  // namespace

TEST(GetFont, SliderEndsAndFaceSelection) {
  CGetFont dlg(nullptr);
  dlg.Model().values.face = "DejaVu Sans";
  QTimer::singleShot(0, &dlg, [&] {
    EXPECT_EQ(dlg.FaceList()->currentText(), "DejaVu Sans");
    // The slider's middle, 12, is size 0, so size = position - 12: position 15 gives 3, and the
    // ends 0 and 24 give -12 and 12.
    const std::pair<int, int> cases[] = {{0, -12}, {24, 12}, {12, 0}, {15, 3}};
    for (auto [pos, size] : cases) {
      dlg.SizeSlider()->setValue(pos);
      EXPECT_EQ(dlg.Model().values.size, size) << pos;
      EXPECT_EQ(dlg.SizeText()->text(), QString::number(size));
    }
    dlg.accept();
  });
  ASSERT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_EQ(dlg.Model().values.face, "DejaVu Sans");

  // "Arial" is no family of the list: the face stays what the caller set.
  CGetFont alias(nullptr);
  alias.Model().values.face = "Arial";
  QTimer::singleShot(0, &alias, [&] {
    EXPECT_EQ(alias.FaceList()->currentText(), "Liberation Sans");  // shown as what it resolves to
    alias.accept();
  });
  ASSERT_EQ(alias.exec(), QDialog::Accepted);
  EXPECT_EQ(alias.Model().values.face, "Arial");
}

TEST_F(LogoFixture, DialogRemembersColoursAndTextAndWritesNoFile) {
  QTemporaryDir tmp;
  // Temporary files go to an empty folder of the test's own, so one left behind by the dialog
  // would show up in the third listing.
  const testenv::ScopedEnv tmpdir("TMPDIR", tmp.path().toUtf8().constData());
  const QString programDir = QCoreApplication::applicationDirPath();
  const QString dataDir = qEnvironmentVariable("KALVERO_DATA_DIR");
  const auto before = std::make_tuple(Listing(programDir), Listing(dataDir), Listing(tmp.path()));
  // The first round changes things and accepts; the second opens a new dialog and sees what
  // survived. Transparency and text come back, while size and strength, changed to 40 and 50, are
  // expected at 15 and 75 again.
  for (int round = 0; round < 2; ++round) {
    CGetLogo dlg(Env(), raster, imageFile, nullptr);
    QTimer::singleShot(0, &dlg, [&] {
      CLogoModel& m = dlg.Model();
      EXPECT_EQ((std::array<int, 4>{m.values.size, m.values.hpos, m.values.vpos, m.values.trans}),
                (std::array<int, 4>{15, 5, 5, 75}))
          << round;
      if (round == 0) {
        // The field is emptied first, or the typed digits would join the text already there.
        dlg.Edit(CLogoModel::Size)->clear();
        QTest::keyClicks(dlg.Edit(CLogoModel::Size), "40");
        EXPECT_EQ(m.values.size, 40);
        // The slider runs against the size: 40 sits at 100 - 40 = 60.
        EXPECT_EQ(dlg.Slider(CLogoModel::Size)->value(), 60);
        QTest::keyClick(dlg.Edit(CLogoModel::Size), Qt::Key_0);  // "400": the size from before the typing
        EXPECT_EQ(m.values.size, 15);
        // Taking the last 0 away turns "400" back into "40", which is in range and counts again.
        QTest::keyClick(dlg.Edit(CLogoModel::Size), Qt::Key_Backspace);
        EXPECT_EQ(m.values.size, 40);
        dlg.Slider(CLogoModel::Trans)->setValue(50);
        dlg.Button(CGetLogo::IDC_TRANSPARENT)->click();
        dlg.Button(CGetLogo::IDC_DATE_TIME)->click();
        EXPECT_EQ(m.kind, CLogoModel::DateTime);
        EXPECT_TRUE(m.logo && m.logo->Adr());
        EXPECT_TRUE(dlg.Button(CGetLogo::IDC_SOFT)->isEnabled());
        m.text = "kept";
        dlg.accept();
      } else {
        EXPECT_TRUE(m.transparent);
        EXPECT_EQ(m.text, "kept");
        EXPECT_TRUE(dlg.Button(CGetLogo::IDC_SOFT)->isEnabled());
        dlg.reject();
      }
    });
    dlg.exec();
  }
  const auto after = std::make_tuple(Listing(programDir), Listing(dataDir), Listing(tmp.path()));
  EXPECT_EQ(before, after);
  // The fallback "none" comes back only if no path was stored, or that very word was.
  EXPECT_EQ(store.GetString(CProgramSettings::kSection, "LogoPath", "none"), "none");
}

TEST_F(LogoFixture, WorkerEqualsTheBlendWithOneUndoEntryAndKeepsTheMode) {
  const std::string logoFile = testenv::TempPath("logo.bmp");
  auto logo = fixtures::Picture(40, 20, [](int x, int y) { return (x / 4 + y / 4) % 2 ? 0x00FF00u : 0x8000F0u; });
  ASSERT_TRUE(logo->SaveFile(logoFile.c_str()));
  auto original = fixtures::Busy(240, 160);
  CLogoModel m;
  m.values = {30, 80, 40, 60};
  m.kind = CLogoModel::File;
  m.path = logoFile;
  // A mode set beforehand shows whether the command leaves it alone, both when it succeeds and
  // when it fails.
  doc.m_nMode = 3;
  ASSERT_EQ(Run(m), 1);
  EXPECT_EQ(doc.m_nMode, 3);
  const plat::Rect r = GetLogoRect(*original, *logo, m.values);
  // The expected picture uses the same rectangle and the strength on a scale of 256: 60 * 256 /
  // 100 = 153, rounded down.
  auto direct = BlendOverlay(*original, *logo, &r, 60 * 256 / 100, -1, 0);
  ASSERT_TRUE(direct);
  EXPECT_TRUE(fixtures::SamePixels(doc.m_Image, *direct));
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(doc.m_Undo.UndoHistoryText(0), "Mix logo");
  EXPECT_TRUE(doc.m_bModified);

  // A logo file that is gone: nothing changes.
  m.path = testenv::TempPath("missing.bmp");
  ASSERT_EQ(Run(m), 0);
  // Still the one entry of the first run: a failed run must not leave an undo step that restores
  // nothing.
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(doc.m_nMode, 3);
}

TEST_F(LogoFixture, TransparentDateLogoChangesOnlyTextPixels) {
  // On an even grey any pixel that is no longer 0x808080 was touched by the logo, so no copy of
  // the old picture is needed for the comparison.
  auto grey = fixtures::Plain(300, 200, 0x808080);
  ASSERT_TRUE(doc.m_Image.Copy(*grey));
  CLogoModel m;
  m.values = {80, 50, 50, 100};
  m.kind = CLogoModel::Date;
  m.imagePath = imageFile;
  m.back = 0xFFFFFF;
  m.textColour = 0x000000;
  m.transparent = true;
  ASSERT_EQ(Run(m), 1);
  // The overlay is built and scaled once more, as a map of where text lies. A changed pixel must
  // fall inside the logo's rectangle and on a spot where this map is not the pure background
  // white.
  auto overlay = m.MakeOverlay(raster, CGetLogo::DateText());
  ASSERT_TRUE(overlay);
  const plat::Rect r = GetLogoRect(*grey, *overlay, m.values);
  auto scaled = CDib24Work().HQScale(*overlay, r.right - r.left, r.bottom - r.top, 0);
  ASSERT_TRUE(scaled);
  int changed = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      if (fixtures::At(doc.m_Image, x, y) == 0x808080) continue;
      ++changed;
      ASSERT_TRUE(x >= r.left && x < r.right && y >= r.top && y < r.bottom) << x << "," << y;
      EXPECT_NE(fixtures::At(*scaled, x - r.left, y - r.top), 0xFFFFFFu) << x << "," << y;
    }
  EXPECT_GT(changed, 50);
  // Text covers less than half of its box; if the background were painted too, nearly the whole
  // rectangle would have changed.
  EXPECT_LT(changed, (r.right - r.left) * (r.bottom - r.top) / 2);
}

TEST(GetLabeling, TransparentDisablesTheBackgroundColourAndOkNeedsText) {
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  const CProgramSettings program;
  // The path names no existing photo, so there is no date, artist or comment to offer and those
  // three buttons stay disabled.
  CGetLabeling dlg(services, program, "/nonexistent/photo.jpg", nullptr);
  QTimer::singleShot(0, &dlg, [&] {
    QAbstractButton* back = dlg.Button(CGetLabeling::IDC_BACK_COLOR);
    QAbstractButton* transparent = dlg.Button(CGetLabeling::IDC_TRANSPARENT);
    EXPECT_TRUE(transparent->isChecked());  // the default
    EXPECT_FALSE(back->isEnabled());
    transparent->click();
    EXPECT_TRUE(back->isEnabled());
    transparent->click();
    EXPECT_FALSE(back->isEnabled());
    for (int id : {CGetLabeling::IDC_DATE, CGetLabeling::IDC_ARTIST, CGetLabeling::IDC_COMMENT})
      EXPECT_FALSE(dlg.Button(id)->isEnabled()) << id;
    dlg.accept();  // empty: stays open
    EXPECT_FALSE(dlg.result() == QDialog::Accepted);
    dlg.TextEdit()->setPlainText("first\nsecond\nthird");
    dlg.accept();
  });
  ASSERT_EQ(dlg.exec(), QDialog::Accepted);
  // The model gets the text split at the line breaks, while the store keeps it as one string with
  // the breaks in it.
  EXPECT_EQ(dlg.Model().lines, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(store.GetString("Text", "Text", ""), "first\nsecond\nthird");
}
