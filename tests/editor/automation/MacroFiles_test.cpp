#include "editor/automation/MacroFiles.h"

#include <gtest/gtest.h>

#include "editor/shell/AppFolders.h"

// Without folders (a frame before they are known) a macro has no file, so
// saving one fails instead of writing into the root of the file system.
TEST(MacroFiles, FoldersUnsetGiveNoFile) {
  const CAppFolders none("", "");
  EXPECT_EQ(UserMacroPath(none, "Brighter"), "");
  EXPECT_EQ(MacroPath(none, "Brighter"), "");
  const CAppFolders set("/opt/kalvero", "/home/u/data");
  EXPECT_EQ(UserMacroPath(set, "Brighter.txt"), "/home/u/data/Brighter.kxm");
  EXPECT_EQ(MacroPath(set, "Brighter"), "/opt/kalvero/Brighter.kxm");
}
