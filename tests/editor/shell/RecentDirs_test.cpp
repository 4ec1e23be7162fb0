/*
 * Checks the list of recently used folders, which lives in numbered slots of the store with the
 * newest first, and the choices built from it together with the favourites.
 */
#include <gtest/gtest.h>

#include "editor/shell/RecentDirs.h"
#include "tests/support/ServiceFakes.h"

TEST(RecentDirs, ReadAddRemoveWrite) {
  testenv::RecordingStore store;
  store.values[{"RecentDirs", "1"}] = "/home/u/b";
  store.values[{"RecentDirs", "2"}] = "";
  store.values[{"RecentDirs", "3"}] = "/media/card";
  store.values[{"RecentDirs", "21"}] = "/never";  // past the 20 slots
  CRecentDirs recent;
  recent.Read(store);
  EXPECT_EQ(recent.Items(), (std::vector<std::string>{"/home/u/b", "/media/card"}));
  EXPECT_EQ(recent.Find("/MEDIA/Card"), 1);
  EXPECT_TRUE(recent.Add("/Media/card"));  // moves to the top
  // The entry is found without regard to case, and the new spelling replaces the old one.
  EXPECT_EQ(recent.Items(), (std::vector<std::string>{"/Media/card", "/home/u/b"}));
  EXPECT_FALSE(recent.Add(std::string(261, 'x')));
  // Of these 25 folders the newest 20 stay, /d24 down to /d5, and push out the earlier entries.
  for (int i = 0; i < 25; ++i) recent.Add("/d" + std::to_string(i));
  EXPECT_EQ(recent.Items().size(), 20u);
  EXPECT_EQ(recent.Items().front(), "/d24");
  EXPECT_TRUE(recent.Remove(0));
  // Only 19 entries are left, so position 19 is past the end.
  EXPECT_FALSE(recent.Remove(19));
  recent.Write(store);
  EXPECT_EQ(store.GetString("RecentDirs", "1", "?"), "/d23");
  // The unused slot is written as empty text, so that an older value in it cannot return.
  EXPECT_EQ(store.GetString("RecentDirs", "20", "?"), "");
  CRecentDirs back;
  back.Read(store);
  EXPECT_EQ(back.Items(), recent.Items());
}

TEST(RecentDirs, ChoicesFavouritesDividerRecent) {
  testenv::RecordingStore store;
  store.values[{"RecentDirs", "1"}] = "/home/u/Bilder/2026";
  CRecentDirs recent;
  recent.Read(store);
  const auto entries = FolderChoices({"/media/card", "", "/home/u/Bilder"}, recent);
  EXPECT_EQ(entries, (std::vector<std::string>{"/media/card", "/home/u/Bilder", "", "/home/u/Bilder/2026"}));
  EXPECT_EQ(FindFolderChoice(entries, "/HOME/u/bilder"), 1);  // the favourite, first match
  // The start of an entry is enough: this text begins "/home/u/Bilder/2026", at position 3.
  EXPECT_EQ(FindFolderChoice(entries, "/home/u/Bilder/20"), 3);
  EXPECT_EQ(FindFolderChoice(entries, "/tmp"), -1);
  EXPECT_EQ(FindFolderChoice(entries, ""), -1);
  // Without favourites there is no divider either.
  EXPECT_EQ(FolderChoices({}, recent), (std::vector<std::string>{"/home/u/Bilder/2026"}));
}
