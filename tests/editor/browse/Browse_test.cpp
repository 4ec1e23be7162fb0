/*
 * Runs the file selector against a scripted chooser, so no dialog opens. Fields, filter and path
 * are set first, DoModal turns them into one request, and the recorded request and m_Result show
 * what went out and came back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <cstdlib>

#include "editor/shell/FileSelector.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

TEST(FileSelector, AsksTheChooserWithItsExtensions) {
  testenv::ScriptedChooser chooser;
  CFileSelector sel(&chooser);
  sel.m_Title = "Mix logo";
  sel.m_StartFolder = "/pictures";
  // The repeated .jpg is dropped and the order kept; the chooser's filter text then lists each
  // extension in lower and upper case.
  sel.SetFilter(".bmp|.jpg|.jpg|.png");
  EXPECT_EQ(sel.Extensions(), (std::vector<std::string>{".bmp", ".jpg", ".png"}));
  // One answer holding two files, used up by the first DoModal.
  chooser.files = {{"/pictures/a.jpg", "/pictures/b.jpg"}};
  ASSERT_EQ(sel.DoModal(), plat::IDOK);
  EXPECT_EQ(sel.m_Result.front(), "/pictures/a.jpg");
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].title, "Mix logo");
  EXPECT_EQ(chooser.asked[0].folder, "/pictures");
  EXPECT_EQ(chooser.asked[0].filters, (std::vector<std::string>{"Files (*.bmp *.BMP *.jpg *.JPG *.png *.PNG)"}));
  EXPECT_EQ(sel.DoModal(), plat::IDCANCEL);  // nothing scripted: cancelled
  // A cancelled run also clears the files of the run before.
  EXPECT_TRUE(sel.m_Result.empty());
  EXPECT_EQ(CFileSelector(nullptr).DoModal(), plat::IDCANCEL);

}

TEST(FileSelector, PassesModeKeyAndPresetToTheChooser) {
  testenv::ScriptedChooser chooser;
  CFileSelector sel(&chooser);
  sel.m_RecentKey = "RecentMaskDirs";
  // A file that need not exist turns the request into a save.
  sel.m_MustExist = false;
  sel.SetFilter(".MKX|.Dia");
  // The path is split at its last slash, and the wildcard stays in the name.
  sel.SetPath("/pictures/holiday/beach_*.mkx");
  EXPECT_EQ(sel.m_StartFolder, "/pictures/holiday");
  EXPECT_EQ(sel.m_Name, "beach_*.mkx");
  EXPECT_EQ(sel.DoModal(), plat::IDCANCEL);
  ASSERT_EQ(chooser.asked.size(), 1u);
  const plat::FileRequest& r = chooser.asked[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.recentKey, "RecentMaskDirs");
  EXPECT_EQ(r.extensions, (std::vector<std::string>{".mkx", ".dia"}));
  EXPECT_EQ(r.folder, "/pictures/holiday");
  EXPECT_EQ(r.fileName, "beach_*.mkx");
}
