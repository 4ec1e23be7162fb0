#include <gtest/gtest.h>

#include "editor/browse/ui/ShowBundleAsk.h"
#include "editor/shell/KalveroStrings.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

// Without a drive the dia-CD goes into an ISO image file: its chooser asks
// for the dia-CD's place, as the folder chooser does, and adds ".iso".
TEST(ShowBundleAsk, TheImageFileChooserAsksForThePlaceOfTheDiaCd) {
  testenv::ScriptedChooser chooser;
  testenv::ScriptedPrompter prompter;
  const std::string target = testenv::TempFolder("bundle-ask") + "/show";
  chooser.files.push_back({target});
  CShowBundleAsk ask(nullptr, nullptr, &chooser, &prompter, {});
  EXPECT_EQ(ask.ChooseImageFile(), target + ".iso");
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].title, "Select path for dia-CD");
  EXPECT_EQ(chooser.asked[0].title, KalveroStrings().Get(369));
  EXPECT_TRUE(chooser.asked[0].save);
}
