/*
 * Drives a CChildView through opening, saving, zooming, undo and reset, with test doubles in place
 * of the settings store, the prompter and the file chooser. The fixture builds a new view for each
 * test, and the tests script the answers first, call the view, then read its public members and
 * the questions or writes the doubles recorded. Files that a test overwrites are copied to the
 * temporary folder first, so the corpus stays as it is.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "editor/shell/KalveroStrings.h"
#include "editor/view/ChildView.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// The order of the members matters: services points at the three doubles and the view is built
// from services and settings, so the view comes last and is destroyed first.
struct ViewFixture : ::testing::Test {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  testenv::ScriptedChooser chooser;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> view;

  void SetUp() override {
    services.settings = &store;
    services.prompter = &prompter;
    services.files = &chooser;
    store.values[{"Options", "ChangeSaveDir"}] = "1";  // saved paths are adopted
    view = std::make_unique<CChildView>(services, settings);
  }
  static std::string Corpus(const char* rel) { return testenv::CorpusDir() + "/" + rel; }
  // A writable copy of a corpus file.
  static std::string Copy(const char* rel, const char* name) {
    const std::string dst = testenv::TempDir() + "/" + name;
    // QFile::copy refuses to overwrite, so a file left by an earlier run would make the copy fail.
    QFile::remove(QString::fromStdString(dst));
    EXPECT_TRUE(QFile::copy(QString::fromStdString(Corpus(rel)), QString::fromStdString(dst)));
    return dst;
  }
};

const char kPal8[] = "bmp/bmpsuite/g/pal8.bmp";           // 127 x 64, 8 bits
const char kPng[] = "png/misc/exiv2/ReaganSmallPng.png";  // 200 x 130

// The save-as dialog's stand-in: cancels until given a target.
struct OneAnswerAsker : ISaveAsAsker {
  std::string target;
  // With no target it cancels and leaves path and quality alone. Otherwise it hands out the target
  // with quality 97, a value the JPEG check reads back from the saved file.
  int AskSaveTarget(CChildView&, std::string& path, int& quality) override {
    if (target.empty()) return plat::IDCANCEL;
    path = target;
    quality = 97;
    return plat::IDOK;
  }
};

}  // namespace

TEST_F(ViewFixture, OpenImageLoadsAt24Bits) {
  KALVERO_REQUIRE_CORPUS();
  // Gives the view an old picture and an undo entry, so the checks below show that opening
  // replaces the one and clears the other.
  ASSERT_TRUE(view->m_Dib.Create(2, 2, 24));
  ASSERT_TRUE(view->m_Undo.Push(view->m_Dib, nullptr, "old"));
  ASSERT_TRUE(view->OpenImage(Corpus(kPal8).c_str()));
  EXPECT_EQ(view->m_Dib.Bits(), 24);
  EXPECT_EQ(view->m_Dib.Width(), 127);
  EXPECT_EQ(view->m_Dib.Lines(), 64);
  EXPECT_EQ(view->m_Path, Corpus(kPal8));
  EXPECT_FALSE(view->m_Modified);
  EXPECT_FALSE(view->m_Undo.CanUndo(nullptr, nullptr));
  EXPECT_TRUE(prompter.asked.empty());  // nothing modified, nothing asked

  // A file that can't be loaded keeps the current image.
  EXPECT_FALSE(view->OpenImage((testenv::TempDir() + "/missing.jpg").c_str()));
  EXPECT_FALSE(view->OpenImage(Corpus("bmp/bmpsuite/b/badbitcount.bmp").c_str()));
  EXPECT_EQ(view->m_Path, Corpus(kPal8));
  EXPECT_EQ(view->m_Dib.Width(), 127);
}

TEST_F(ViewFixture, ModifiedImageIsOfferedForSaving) {
  KALVERO_REQUIRE_CORPUS();
  const std::string own = Copy(kPal8, "own.bmp");
  ASSERT_TRUE(view->OpenImage(own.c_str()));
  view->m_Modified = true;

  // Cancel must stop the opening altogether: one question, and the path and the modified flag stay
  // as they were.
  prompter.answers = {plat::IDCANCEL};
  EXPECT_FALSE(view->OpenImage(Corpus(kPng).c_str()));
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, KalveroStrings().Get(IDS_IMAGE_MODIFIED));
  EXPECT_EQ(prompter.asked[0].type & plat::MB_TYPEMASK, unsigned(plat::MB_YESNOCANCEL));
  EXPECT_EQ(view->m_Path, own);
  EXPECT_TRUE(view->m_Modified);

  // Yes saves to the image's own path (Yes to overwriting it), then opens
  // the other.
  view->m_Dib.Clear(0x00FF0000);
  prompter.answers = {plat::IDYES, plat::IDYES};
  ASSERT_TRUE(view->OpenImage(Corpus(kPng).c_str()));
  // The image already has a path, so saving it doesn't bring up the file chooser.
  EXPECT_TRUE(chooser.asked.empty());
  EXPECT_EQ(view->m_Dib.Width(), 200);
  CDib saved;
  ASSERT_TRUE(saved.LoadFile(own.c_str()));
  // The source had 8 bits; what is saved is the 24-bit picture the view holds after loading.
  EXPECT_EQ(saved.Bits(), 24);
  EXPECT_EQ(saved.Adr()[0], 0xFF);  // blue in BGR order
  EXPECT_EQ(saved.Adr()[2], 0x00);

  // No drops the changes.
  view->m_Modified = true;
  prompter.answers = {plat::IDNO};
  ASSERT_TRUE(view->OpenImage(own.c_str()));
  EXPECT_EQ(view->m_Path, own);
}

TEST_F(ViewFixture, SaveImageAnswersSavedNotSavedCancelled) {
  KALVERO_REQUIRE_CORPUS();
  EXPECT_EQ(view->SaveImage(0), plat::IDNO);  // no image
  ASSERT_TRUE(view->OpenImage(Corpus(kPng).c_str()));
  view->m_Modified = true;
  OneAnswerAsker asker;
  view->SetSaveAsAsker(&asker);
  // The asker has no target yet and cancels, so nothing is saved and the picture still counts as
  // modified.
  EXPECT_EQ(view->SaveImage(1), plat::IDCANCEL);
  EXPECT_TRUE(view->m_Modified);

  const std::string target = testenv::TempDir() + "/saved.jpg";
  asker.target = target;
  EXPECT_EQ(view->SaveImage(1), plat::IDYES);
  EXPECT_EQ(view->m_Path, target);
  EXPECT_FALSE(view->m_Modified);
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  {
    std::vector<uint8_t> out;
    ASSERT_EQ(testenv::RunTool({"identify-im6.q16", "-format", "%m %w %h %Q", target}, &out), 0);
    // Format, width, height and quality as the tool reads them. The 97 shows that the asker's
    // quality reached the encoder.
    EXPECT_EQ(std::string(out.begin(), out.end()), "JPEG 200 130 97");
  }

  // The folder doesn't exist, so writing fails. That answers IDNO rather than IDCANCEL, and the
  // path of the last good save remains.
  asker.target = "/nonexistent-folder/x.png";
  EXPECT_EQ(view->SaveImage(1), plat::IDNO);
  EXPECT_EQ(view->m_Path, target);
}

TEST_F(ViewFixture, ZoomFollowsTheGeometry) {
  ASSERT_TRUE(view->m_Dib.Create(400, 300, 24));
  view->SetClientSize(200, 100);
  view->SetZoom(0.1);
  // The height is the tighter side: 100 / 301 is about 0.33, while the width would allow about
  // 0.5. The requested 0.1 lies below that and is raised to it.
  EXPECT_DOUBLE_EQ(view->m_Zoom, 100.0 / 301.0);  // the fit factor bounds it
  view->SetZoom(25);
  EXPECT_DOUBLE_EQ(view->m_Zoom, 10.0);

  view->SetZoom(1.0);
  view->SetScrollPos({0, 0});
  view->SetMousePos({50, 40});
  // At zoom 1 the mouse is over image point (50,40). At zoom 2 that point lies at (100,80), so the
  // view must scroll by (50,40) to keep it under the mouse.
  view->SetZoom(2.0);
  EXPECT_EQ(view->ScrollPos(), (plat::Point{50, 40}));
  plat::Point p{50, 40};
  view->ScreenToImage(p);
  EXPECT_EQ(p, (plat::Point{50, 40}));  // the point under the mouse stays

  // Undo and redo refit under "FitScreen".
  settings.FitScreen = 1;
  // Stores the 400 x 300 picture, then swaps in a smaller one. Undo and redo thus switch between
  // two sizes, and the zoom has to be worked out anew each time.
  ASSERT_TRUE(view->SaveUndo(0));
  ASSERT_TRUE(view->m_Dib.Create(100, 50, 24));
  ASSERT_TRUE(view->Undo());
  EXPECT_EQ(view->m_Dib.Width(), 400);
  EXPECT_DOUBLE_EQ(view->m_Zoom, 100.0 / 301.0);
  ASSERT_TRUE(view->Redo());
  // The 100 x 50 picture would fit at about 2, but refitting stops at 1. The spare room is split
  // evenly: (200 - 100) / 2 = 50 and (100 - 50) / 2 = 25.
  EXPECT_DOUBLE_EQ(view->m_Zoom, 1.0);
  EXPECT_EQ(view->CentringOffset(), (plat::Point{50, 25}));
}

TEST_F(ViewFixture, ResetViewAsksAndMarksTheNextStart) {
  prompter.answers = {plat::IDNO};
  view->OnResetView();
  EXPECT_TRUE(store.writes.empty());
  prompter.answers = {plat::IDYES};
  view->OnResetView();
  // The first round, answered No, wrote nothing, so this single write belongs to the Yes.
  ASSERT_EQ(store.writes.size(), 1u);
  EXPECT_EQ(store.GetInt("Options", "ResetMenu", 0), 1);
  EXPECT_EQ(prompter.asked[0].text, "Settings active after next programm-start");
}
