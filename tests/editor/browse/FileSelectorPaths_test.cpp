// Full paths typed into the file selector's name field.
#include <gtest/gtest.h>

#include <fstream>

#include "editor/shell/FileSelectorModel.h"
#include "tests/support/TestEnv.h"

TEST(FileSelectorPaths, FullPathInTheNameFieldIsTaken) {
  const std::string here = testenv::TempFolder("selector-here");
  const std::string there = testenv::TempFolder("selector-there");
  std::ofstream(there + "/photo.jpg") << "x";
  CFileSelectorModel m;
  m.mustExist = true;
  m.SetFilter(".jpg");
  // A folder: the selector goes there and waits for a name.
  EXPECT_EQ(m.OnOK(here, there, false, {}, nullptr, nullptr), CFileSelectorModel::Ok::Navigate);
  EXPECT_EQ(m.path, there);
  EXPECT_TRUE(m.name.empty());
  // A file: its own folder and name, not the shown folder plus the path.
  ASSERT_EQ(m.OnOK(here, there + "/photo.jpg", false, {}, nullptr, nullptr), CFileSelectorModel::Ok::Accept);
  EXPECT_EQ(m.results, (std::vector<std::string>{there + "/photo.jpg"}));
  // A new file to save in another folder gets the default extension there.
  CFileSelectorModel save;
  save.mustExist = false;
  save.SetFilter(".dia");
  save.defaultExt = ".dia";
  ASSERT_EQ(save.OnOK(here, there + "/show", false, {}, nullptr, nullptr), CFileSelectorModel::Ok::Accept);
  EXPECT_EQ(save.results, (std::vector<std::string>{there + "/show.dia"}));
}
