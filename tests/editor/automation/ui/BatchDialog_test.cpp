/*
 * Drives the batch dialog and its pages as a user would and checks what they leave behind. The
 * fixture owns the view, the settings and the recording services, and Env() ties them together for
 * a dialog; tests add their selection or callbacks to it before the dialog is made. Steps come in
 * through the pages or AddStep, and OnExecute runs them over the selected files. The outcome is
 * read from the prompter's messages, the destination folder and the view's undo stack. One test
 * covers the separate dialog that defines a part of an image.
 */
#include "editor/automation/ui/BatchDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/automation/SelectedFiles.h"
#include "editor/automation/ui/BatchExifPage.h"
#include "editor/automation/ui/BatchNamePage.h"
#include "editor/automation/ui/BatchStepsPage.h"
#include "editor/automation/ui/GetPart.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/HintEdit.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/tools_tone/ui/GetGamma.h"
#include "editor/view/ChildView.h"
#include "tests/editor/automation/StepFixtures.h"
#include "tests/support/ScratchDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {
class BatchDialogTest : public ::testing::Test {
 protected:
  BatchDialogTest() {
    services.settings = &store;
    services.prompter = &prompter;
    view.m_Image.Copy(steptest::Pattern(40, 30));
    view.m_szPath = "/photos/Photo.jpg";
  }
  // Hands out a new environment each time, so a test can change its copy freely. The dialog and
  // its steps point to the same settings object.
  BatchDialogEnv Env() {
    BatchDialogEnv env;
    env.view = &view;
    env.services = services;
    env.settings = &settings;
    env.steps.settings = &settings;
    env.currentFolder = "/photos";
    return env;
  }
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CServices services;
  CProgramSettings settings;
  // Declared last: its initializer uses services and settings, which have to exist before the view
  // and be destroyed after it.
  CChildView view{services, settings};
};

// An empty stack gives a text of its own, so that it cannot be taken for an entry with an empty
// name.
std::string TopUndo(const CChildView& view) {
  char text[256] = "";
  return view.m_Undo.CanUndo(nullptr, text) ? std::string(text) : std::string("<none>");
}
}  // namespace

TEST_F(BatchDialogTest, PreviewsAreUndoneAtClosing) {
  const CDib before(view.m_Image);
  {
    CBatchDialog dlg(nullptr, Env());
    ASSERT_TRUE(dlg.Opened());
    // Opening puts an entry on the undo stack, previews change the pixels on top of it, and
    // reject() takes it back. Hence the count is still 1 after the gamma step and 0 after closing.
    EXPECT_EQ(TopUndo(view), "BATCH");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // The gamma dialog answered with OK at a value of 150.
    dlg.StepsPage()->runDialog = [](QDialog& d) {
      auto* gamma = qobject_cast<CGetGamma*>(&d);
      if (!gamma) return false;
      const_cast<GammaValues&>(gamma->Values()) = GammaValues{150, 0};
      return true;
    };
    dlg.StepsPage()->OnButton(CBatchStepsPage::IDC_GAMMA);
    ASSERT_EQ(dlg.Steps().Count(), 1);
    EXPECT_EQ(dlg.Steps().Steps()[0].text, "Gamma-correction 1.50 0");
    EXPECT_EQ(dlg.List()->item(0)->text(), "Gamma-correction 1.50 0");
    EXPECT_FALSE(steptest::SamePixels(view.m_Image, before));
    EXPECT_EQ(view.m_Undo.UndoCount(), 1);
    dlg.reject();
  }
  EXPECT_TRUE(steptest::SamePixels(view.m_Image, before));
  EXPECT_EQ(view.m_Undo.UndoCount(), 0);
}

TEST_F(BatchDialogTest, TheClosingUndoTakesOnlyItsOwnEntry) {
  CImageDocument& doc = view;
  doc.SaveUndo(0);  // one of the user's edits
  const int before = view.m_Undo.UndoCount();
  {
    CBatchDialog dlg(nullptr, Env());
    ASSERT_TRUE(dlg.Opened());
    // The top of the stack is now the user's edit. A closing that simply undid the top entry would
    // take that edit away.
    view.m_Undo.PopUndo(nullptr);  // the dialog's entry is gone
    dlg.reject();
  }
  EXPECT_EQ(view.m_Undo.UndoCount(), before);  // the user's edit stays
  // A view without an image: the dialog reports Opened() as false.
  CChildView empty{services, settings};
  BatchDialogEnv env = Env();
  env.view = &empty;
  CBatchDialog none(nullptr, env);
  EXPECT_FALSE(none.Opened());
}

TEST_F(BatchDialogTest, QualityEditMovesTheSliderOnlyInRange) {
  settings.JPEGQual = 90;
  CBatchDialog dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_EQ(dlg.Slider()->value(), 90);
  EXPECT_EQ(dlg.QualityEdit()->text(), "90");
  dlg.activateWindow();
  // Leaving the field with Tab matters below, and focus changes reach the widgets of an active
  // window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  dlg.QualityEdit()->setFocus();
  dlg.QualityEdit()->clear();
  QTest::keyClicks(dlg.QualityEdit(), "150");
  EXPECT_EQ(dlg.Slider()->value(), 90);  // not 15 from the "15" on the way
  dlg.QualityEdit()->clear();
  QTest::keyClicks(dlg.QualityEdit(), "80");
  EXPECT_EQ(dlg.Slider()->value(), 80);
  EXPECT_EQ(dlg.Slider()->SelectionEnd(), 80);
  QTest::keyClick(dlg.QualityEdit(), Qt::Key_Tab);
  dlg.QualityEdit()->setFocus();
  dlg.QualityEdit()->selectAll();
  // From 80 the field passes through 7 and 70 to 700; the 70 on the way must not stay on the
  // slider.
  QTest::keyClicks(dlg.QualityEdit(), "700");
  EXPECT_EQ(dlg.Slider()->value(), 80);
  QTest::keyClick(dlg.QualityEdit(), Qt::Key_Tab);  // left: the field shows the quality in effect
  EXPECT_EQ(dlg.QualityEdit()->text(), "80");
  dlg.Slider()->setValue(33);
  EXPECT_EQ(dlg.QualityEdit()->text(), "33");
  EXPECT_EQ(dlg.Slider()->SelectionEnd(), 33);
}

TEST_F(BatchDialogTest, DefinePartStaysOpenOutsideTheImage) {
  struct Case {
    int left, top, width, height;
    bool closes;
  };
  // Against 640 x 480: 600 + 50 = 650 is too wide, 590 + 50 = 640 just fits, and 470 + 11 = 481 is
  // one row too many. A width of 0 and a negative left keep the dialog open too.
  const Case cases[] = {{600, 0, 50, 10, false}, {590, 0, 50, 10, true}, {0, 0, 0, 10, false},
                        {-1, 0, 10, 10, false},  {0, 470, 10, 11, false}, {0, 0, 640, 480, true}};
  for (const Case& c : cases) {
    CGetPart dlg(640, 480, c.left, c.top, c.width, c.height, nullptr);
    dlg.show();
    dlg.accept();
    EXPECT_EQ(dlg.result() == QDialog::Accepted, c.closes) << c.left << " " << c.width;
    EXPECT_EQ(dlg.isVisible(), !c.closes);
  }
}

TEST_F(BatchDialogTest, NamePagePreviewsAndAddsItsSteps) {
  CBatchDialog dlg(nullptr, Env());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  CBatchNamePage* page = dlg.NamePage();
  page->StartEdit()->setText("3");
  // The colour has red in its low byte: 0x0000FF is read back below as QColor(255, 0, 0).
  page->InsertToken("%name%", 0x0000FF);
  QTest::keyClicks(page->PatternEdit(), "_");
  page->InsertToken("%num2%", 0xFF0000);
  EXPECT_EQ(page->NewName()->text(), "Photo_03");
  // The typing colour is black again after a token.
  QTextCursor cursor = page->PatternEdit()->textCursor();
  // charFormat() describes the character before the cursor. The token %name% takes the first six
  // characters, so 7 looks at the typed "_" and 3 into the token.
  cursor.setPosition(7);
  EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::black));
  cursor.setPosition(3);
  EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
  // The step keeps the tokens, not the preview: Photo_03 was made from the view's own file name
  // and the start number 3 in two digits.
  page->OnRename();
  page->OnConvert(".png");
  ASSERT_EQ(dlg.Steps().Count(), 2);
  EXPECT_EQ(dlg.Steps().Steps()[0].text, "Rename %name%_%num2%");
  EXPECT_EQ(dlg.Steps().Steps()[1].text, "Convert .png");

  CBatchExifPage* exif = dlg.ExifPage();
  exif->Edit(CBatchExifPage::IDC_COPY_PHOTO)->setText("Ann ");
  exif->OnButton(CBatchExifPage::IDC_SIGN_PHOTO);
  exif->OnButton(CBatchExifPage::IDC_ADD_COPYRIGHT);
  // A line break becomes "|" in the step's text, which keeps the step on one line.
  exif->Comment()->setPlainText("first\nsecond");
  exif->OnButton(CBatchExifPage::IDC_ADD_COMMENT);
  exif->OnButton(CBatchExifPage::IDC_ADD_ARTIST);  // empty: nothing
  ASSERT_EQ(dlg.Steps().Count(), 4);
  EXPECT_EQ(dlg.Steps().Steps()[2].text, "Copyright Ann \u00A9|");
  EXPECT_EQ(dlg.Steps().Steps()[3].text, "Comment first|second");
  dlg.reject();
}

namespace {
// Lets a test change the selection while the dialog is open, and counts how often a refresh is
// asked for.
class ListSelection : public ISelectedFiles {
 public:
  std::vector<std::string> files;
  int refreshed = 0;
  std::vector<std::string> GetSelectedImages() override { return files; }
  void Refresh() override { ++refreshed; }
};
}  // namespace

TEST_F(BatchDialogTest, ExecuteRunsOverTheSelectionAndCloses) {
  const std::string src = testenv::TempFolder("dlg-src"), dest = testenv::TempFolder("dlg-dest");
  CDib pic = steptest::Pattern(32, 24);
  ASSERT_TRUE(pic.SaveFile((src + "/one.png").c_str()));
  ListSelection selection;
  BatchDialogEnv env = Env();
  env.selection = &selection;
  CBatchDialog dlg(nullptr, env);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.Destination()->setText(QString::fromStdString(dest));
  dlg.AddStep(14, "rotate 180°");
  dlg.OnExecute();  // nothing selected: stays open
  EXPECT_TRUE(dlg.isVisible());
  selection.files = {src + "/one.png"};
  dlg.Destination()->setText(QString::fromStdString(dest + "/missing"));
  dlg.OnExecute();  // no such destination: stays open with a message
  EXPECT_TRUE(dlg.isVisible());
  // One message so far: the call with nothing selected gave none, the missing folder did.
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_NE(prompter.asked[0].text.find("/missing"), std::string::npos);
  dlg.Destination()->setText(QString::fromStdString(dest));
  dlg.OnExecute();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[1].text, "1 file written, 0 skipped, 0 failed.") << "one file in the singular";
  // One refresh after three calls of OnExecute: the two that did not run left the list alone.
  EXPECT_EQ(selection.refreshed, 1);
  CDib out;
  ASSERT_TRUE(out.LoadFile((dest + "/one.png").c_str()));
  EXPECT_EQ(out.Width(), 32);
  EXPECT_EQ(view.m_Undo.UndoCount(), 0);
}

TEST_F(BatchDialogTest, TheRunShowsNOfNAndEscapeStopsIt) {
  const std::string src = testenv::TempFolder("dlg-stop-src"), dest = testenv::TempFolder("dlg-stop-dest");
  ListSelection selection;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    CDib pic = steptest::Pattern(64, 48);
    ASSERT_TRUE(pic.SaveFile((src + "/" + name + ".png").c_str()));
    selection.files.push_back(src + "/" + name + ".png");
  }
  BatchDialogEnv env = Env();
  env.selection = &selection;
  env.workers = 2;
  // The environment is filled before the dialog exists, so onFile reaches it through this pointer,
  // which has to be set before OnExecute.
  CBatchDialog* shown = nullptr;
  std::vector<std::string> labels;
  env.onFile = [&](int n, int) {
    labels.push_back(shown->ProgressLabel()->text().toStdString());
    // Escape arrives as the third file is announced: a and b count as done, and c must not be
    // written.
    if (n == 3) QTest::keyClick(shown, Qt::Key_Escape);
  };
  CBatchDialog dlg(nullptr, env);
  shown = &dlg;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.Destination()->setText(QString::fromStdString(dest));
  dlg.AddStep(0, "Gamma-correction 1.20 0");
  dlg.OnExecute();
  EXPECT_EQ(labels, (std::vector<std::string>{"1 of 5 a.png", "2 of 5 b.png", "3 of 5 c.png"}));
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "Stopped: 2 of 5 files done.\n2 files written, 0 skipped, 0 failed.");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(std::filesystem::exists(dest + "/b.png"));
  EXPECT_FALSE(std::filesystem::exists(dest + "/c.png"));
  // Two entries and no more, so the stopped file left no temporary behind either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dest), std::filesystem::directory_iterator()), 2);
}

// A run a full disk ends says, besides what it wrote, skipped and failed,
// how many of the chosen files it never came to.
TEST_F(BatchDialogTest, ARunAFullDiskEndsSaysHowManyFilesWereNotDone) {
  const std::string src = testenv::TempFolder("dlg-full-src");
  testenv::ScratchDisk disk("dlg-full-dest", "256k");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  // The disk is full before the run, so the first file already fails: 1 failed and 19 of the 20
  // not done.
  ASSERT_TRUE(disk.Fill());
  ListSelection selection;
  for (int i = 0; i < 20; ++i) {
    const std::string file = src + "/p" + std::to_string(i) + ".png";
    ASSERT_TRUE(steptest::Pattern(64, 48).SaveFile(file.c_str()));
    selection.files.push_back(file);
  }
  BatchDialogEnv env = Env();
  env.selection = &selection;
  CBatchDialog dlg(nullptr, env);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.Destination()->setText(QString::fromStdString(disk.Path()));
  dlg.AddStep(0, "Gamma-correction 1.20 0");
  dlg.OnExecute();
  ASSERT_EQ(prompter.asked.size(), 1u);
  const std::string& text = prompter.asked[0].text;
  EXPECT_NE(text.find("The disk is full."), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "0 files written, 0 skipped, 1 failed, 19 not done.") << text;
  // The failed write leaves nothing behind: the file that fills the disk is the sole entry.
  EXPECT_EQ(testenv::EntryNames(disk.Path()), (std::set<std::string>{"filler"}));
}

// The files an error left undone are those neither written, skipped nor
// failed: one written, one kept at No, one whose target is a folder, and
// the one after it never come to.
TEST_F(BatchDialogTest, ARunAnErrorEndsCountsTheSkippedFileAsDone) {
  struct Asker : IOverwriteAsker {
    // The 7 is the id of No, so p0.png is skipped and keeps its old bytes; other names get 1.
    int AskOverwrite(const std::string& name, const std::string&) override { return name == "p0.png" ? 7 : 1; }
  } asker;
  const std::string src = testenv::TempFolder("dlg-notdone-src"), dest = testenv::TempFolder("dlg-notdone-dest");
  ListSelection selection;
  for (int i = 0; i < 4; ++i) {
    const std::string file = src + "/p" + std::to_string(i) + ".png";
    ASSERT_TRUE(steptest::Pattern(64, 48).SaveFile(file.c_str()));
    selection.files.push_back(file);
  }
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  testenv::WriteBytes(dest + "/p0.png", old);
  // A folder with something in it cannot be replaced by a file, so p2.png fails and ends the run.
  std::filesystem::create_directories(dest + "/p2.png/inside");
  BatchDialogEnv env = Env();
  env.selection = &selection;
  env.asker = &asker;
  CBatchDialog dlg(nullptr, env);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.Destination()->setText(QString::fromStdString(dest));
  dlg.AddStep(0, "Gamma-correction 1.20 0");
  dlg.OnExecute();
  ASSERT_EQ(prompter.asked.size(), 1u);
  const std::string& text = prompter.asked[0].text;
  // The four files add up: p1 written, p0 skipped, p2 failed, p3 not done. Leaving the skipped one
  // out of the sum would give 2 not done.
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "1 file written, 1 skipped, 1 failed, 1 not done.") << text;
  EXPECT_EQ(testenv::ReadBytes(dest + "/p0.png"), old);
  EXPECT_EQ(testenv::EntryNames(dest), (std::set<std::string>{"p0.png", "p1.png", "p2.png"}));
}
