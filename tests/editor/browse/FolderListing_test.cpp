/*
 * Tests how a folder's files are listed and sorted, how the tooltip text for a file is built, and
 * how recent folders are remembered, created and removed. Listing, date and folder tests work on
 * temporary folders, while the sort table uses made-up paths with dates from a callback. The
 * history tests share one recording store between calls, so what an earlier step wrote is what a
 * later read finds. Tests that need ImageMagick, exiftool or touch ask for them first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <cstdio>

#include "editor/browse/FileToolTip.h"
#include "editor/browse/FolderHistory.h"
#include "editor/browse/FolderListing.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ImageInfoText.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// The content is a single zero byte, so a listing that includes such a file can only have gone by
// its name and kind.
std::string Touch(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  testenv::WriteBytes(path, {0});
  return path;
}

std::vector<std::string> Names(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  // A path without a slash is kept whole, since npos + 1 wraps to 0.
  for (const auto& p : paths) out.push_back(p.substr(p.rfind('/') + 1));
  return out;
}

// A small JPEG made by ImageMagick, its EXIF written by exiftool.
std::string MakeJpeg(const std::string& folder, const std::string& name, const std::vector<std::string>& exif) {
  const std::string path = folder + "/" + name;
  EXPECT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "16x8", "xc:#336699", path}), 0);
  // Without tags exiftool is not run, which leaves a JPEG that has no capture date.
  if (!exif.empty()) {
    std::vector<std::string> argv{testenv::tools::kExiftool, "-q", "-overwrite_original"};
    argv.insert(argv.end(), exif.begin(), exif.end());
    argv.push_back(path);
    EXPECT_EQ(testenv::RunTool(argv), 0);
  }
  return path;
}

}  // namespace

TEST(FolderListing, KeepsPlainPicturesAndVideosOnly) {
  const std::string dir = testenv::TempFolder("listing");
  for (const char* n : {"a.JPG", "b.tiff", "c.avi", "d.mpg", "e.PNG", ".hidden.jpg", "f.txt"}) Touch(dir, n);
  ::mkdir((dir + "/sub.jpg").c_str(), 0777);
  // A link counts by its target: this one leads to a file and is listed, while the next leads
  // nowhere and is dropped, as is the folder named sub.jpg.
  ASSERT_EQ(::symlink((dir + "/a.JPG").c_str(), (dir + "/link.jpg").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "/gone.jpg").c_str(), (dir + "/broken.jpg").c_str()), 0);
  auto paths = ListFolderFiles(dir);
  // Sorted here so that the check does not depend on the order in which the folder is read.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(Names(paths), (std::vector<std::string>{"a.JPG", "d.mpg", "e.PNG", "link.jpg"}));
  EXPECT_EQ(paths[0], dir + "/a.JPG");
  EXPECT_TRUE(ListFolderFiles(dir + "/missing").empty());
  EXPECT_TRUE(ListFolderFiles("").empty());
}

TEST(FolderListing, SortTable) {
  const std::vector<std::string> input{"/p/b.jpg", "/p/A.bmp", "/p/c.BMP", "/p/a.jpg", "/p/B.jpg", "/p/d.bmp"};
  struct Case {
    // As the table shows, 0 keeps the input order, 1 and 2 sort by name up and down, 3 and 4 by
    // date up and down. Presort puts the bmp files before the jpg files in every mode, also the
    // descending ones, and the mode then orders each group.
    int mode;
    bool presort;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {0, false, {"b.jpg", "A.bmp", "c.BMP", "a.jpg", "B.jpg", "d.bmp"}},
      {1, false, {"A.bmp", "a.jpg", "b.jpg", "B.jpg", "c.BMP", "d.bmp"}},
      {2, false, {"d.bmp", "c.BMP", "b.jpg", "B.jpg", "a.jpg", "A.bmp"}},
      {0, true, {"A.bmp", "c.BMP", "d.bmp", "b.jpg", "a.jpg", "B.jpg"}},
      {1, true, {"A.bmp", "c.BMP", "d.bmp", "a.jpg", "b.jpg", "B.jpg"}},
      {2, true, {"d.bmp", "c.BMP", "A.bmp", "b.jpg", "B.jpg", "a.jpg"}},
      {3, false, {"c.BMP", "B.jpg", "d.bmp", "A.bmp", "a.jpg", "b.jpg"}},
      {4, false, {"b.jpg", "a.jpg", "A.bmp", "d.bmp", "B.jpg", "c.BMP"}},
      {3, true, {"c.BMP", "d.bmp", "A.bmp", "B.jpg", "a.jpg", "b.jpg"}},
      {4, true, {"A.bmp", "d.bmp", "c.BMP", "b.jpg", "a.jpg", "B.jpg"}},
  };
  // Dates by name; each read counted.
  const std::map<std::string, std::string> dates{{"/p/b.jpg", "2006"}, {"/p/A.bmp", "2004"}, {"/p/c.BMP", "2001"},
                                                 {"/p/a.jpg", "2005"}, {"/p/B.jpg", "2002"}, {"/p/d.bmp", "2003"}};
  for (const Case& c : cases) {
    int reads = 0;
    auto paths = input;
    SortFolderFiles(paths, c.mode, c.presort, [&](const std::string& p) {
      ++reads;
      return dates.at(p);
    });
    // Names equal but for case have no defined order: compare folded.
    auto fold = [&](std::vector<std::string> v) {
      // Only the name modes are folded. In the others b.jpg and B.jpg have a definite place, from
      // the input order or from their dates 2006 and 2002, so their case must match.
      if (c.mode == 1 || c.mode == 2)
        for (auto& n : v)
          for (auto& ch : n) ch = char(std::tolower(ch));
      return v;
    };
    EXPECT_EQ(fold(Names(paths)), fold(c.names)) << c.mode << " " << c.presort;
    // Each of the six dates is read once per sort, not once per comparison, and the modes without
    // dates read none.
    EXPECT_EQ(reads, c.mode >= 3 ? 6 : 0);
  }
}

TEST(FolderListing, DateSortUsesCaptureDateThenFileTime) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool, "touch");
  const std::string dir = testenv::TempFolder("dates");
  MakeJpeg(dir, "x2003.jpg", {"-DateTimeOriginal=2003:04:05 06:07:08"});
  MakeJpeg(dir, "y2004.jpg", {});
  MakeJpeg(dir, "z2006.jpg", {"-DateTimeOriginal=2006:01:02 03:04:05"});
  // The file times are set last because writing the EXIF would change them. They run against the
  // capture dates: by file time alone the order would be z (2001), y (2004), x (2005). The
  // expected x, y, z needs capture dates 2003 and 2006 for x and z, and the file time 2004 for y,
  // which has no capture date.
  ASSERT_EQ(testenv::RunTool({"touch", "-d", "2005-06-01 12:00:00", dir + "/x2003.jpg"}), 0);
  ASSERT_EQ(testenv::RunTool({"touch", "-d", "2004-06-01 12:00:00", dir + "/y2004.jpg"}), 0);
  ASSERT_EQ(testenv::RunTool({"touch", "-d", "2001-06-01 12:00:00", dir + "/z2006.jpg"}), 0);
  auto paths = ListFolderFiles(dir);
  SortFolderFiles(paths, kSortDateUp, false);
  EXPECT_EQ(Names(paths), (std::vector<std::string>{"x2003.jpg", "y2004.jpg", "z2006.jpg"}));
  SortFolderFiles(paths, kSortDateDown, false);
  EXPECT_EQ(Names(paths), (std::vector<std::string>{"z2006.jpg", "y2004.jpg", "x2003.jpg"}));
}

TEST(FileToolTip, SummaryOfExiftoolFileAndOfPlainFile) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool);
  const std::string dir = testenv::TempFolder("tips");
  const std::string shot = MakeJpeg(dir, "shot.jpg",
                                    {"-DateTimeOriginal=2003:04:05 06:07:08", "-ExposureTime=1/250", "-FNumber=5.6",
                                     "-FocalLength=35", "-ExposureCompensation=+0.3", "-ISO=200",
                                     "-ImageDescription=Harbour at dawn"});
  const CProgramSettings settings;
  // One "pixel" per character: the labels pad to "Imagesize".
  const auto labels = FileToolTipLabels::Make([](const std::string& s) { return int(s.size()); });
  // "Name" has 4 characters and "Imagesize" 9, so five dots fill the gap before the closing space.
  EXPECT_EQ(labels.name, "Name..... ");
  EXPECT_EQ(labels.imageSize, "Imagesize ");
  ImageInfoText info;
  GetImageFileInfo(shot.c_str(), info, settings);
  struct stat st{};
  ASSERT_EQ(::stat(shot.c_str(), &st), 0);
  char kb[32];
  // Whole kilobytes, rounded down, are taken from the file itself because its size depends on the
  // tools that wrote it.
  std::snprintf(kb, sizeof kb, "%u KB", unsigned(st.st_size / 1024));
  EXPECT_EQ(FileToolTipText("shot.jpg", info, labels),
            std::string("Name..... shot.jpg\nFilesize. ") + kb +
                "\nImagesize 16 x 8\nDate..... 5.4.2003  6:07\n"
                "Settings. 1/250, F5.6, 35.0mm, 0.3EV, ISO:200\n\nHarbour at dawn");

  ImageInfoText none;
  GetImageFileInfo((dir + "/missing.jpg").c_str(), none, settings);
  // A file that can't be read still gets its four lines, with zeros and an empty date, but no
  // settings line.
  EXPECT_EQ(FileToolTipText("missing.jpg", none, labels),
            "Name..... missing.jpg\nFilesize. 0 KB\nImagesize 0 x 0\nDate..... ");
  // A description of spaces only counts as none, so the empty line that would set it off must not
  // appear.
  none.description = "   ";
  EXPECT_EQ(FileToolTipText("missing.jpg", none, labels).find("\n\n"), std::string::npos);
}

TEST(FileToolTip, RebuiltOnlyForAnotherFile) {
  CFileToolTip tip;
  int made = 0;
  // The number in the text tells which call built it, so a repeated number means the kept text was
  // used.
  auto make = [&] { return "text " + std::to_string(++made); };
  EXPECT_EQ(tip.TextFor("/p/a.jpg", make), "text 1");
  EXPECT_EQ(tip.TextFor("/p/a.jpg", make), "text 1");
  EXPECT_EQ(tip.TextFor("/p/b.jpg", make), "text 2");
  // Only the last file's text is kept, so going back to a.jpg builds it again.
  EXPECT_EQ(tip.TextFor("/p/a.jpg", make), "text 3");
  EXPECT_EQ(tip.TextFor("/p/a.jpg", make), "text 3");
  EXPECT_EQ(made, 3);
}

TEST(FolderHistory, StartFolderAndEndKeys) {
  testenv::RecordingStore store;
  CFolderHistory h;
  h.ReadStart(store);
  // With nothing stored the folder is empty, the sort mode 1 and presort off.
  EXPECT_EQ(h.current, "");
  EXPECT_EQ(h.sort, 1);
  EXPECT_EQ(h.presort, 0);
  store.WriteString("Computer", "Path", "/last");
  store.WriteInt("Computer", "Sort", 4);
  store.WriteInt("Computer", "PreSort", 1);
  h.ReadStart(store);
  EXPECT_EQ(h.current, "/last");
  EXPECT_EQ(h.sort, 4);
  EXPECT_EQ(h.presort, 1);
  // A StartupDir takes precedence over the stored Path, which still holds /last.
  store.WriteString("Computer", "StartupDir", "/always");
  h.ReadStart(store);
  EXPECT_EQ(h.current, "/always");

  h.current = "/shown";
  h.sort = 3;
  h.presort = 0;
  // Drops the writes made while setting up, so the count of 3 covers WriteEnd alone.
  store.writes.clear();
  h.WriteEnd(store, h.current);
  ASSERT_EQ(store.writes.size(), 3u);
  EXPECT_EQ(store.GetString("Computer", "Path", "?"), "/shown");
  EXPECT_EQ(store.GetString("Computer", "Sort", "?"), "3");
  EXPECT_EQ(store.GetString("Computer", "PreSort", "?"), "0");
  h.ReadStart(store);
  EXPECT_EQ(h.current, "/always");  // StartupDir still wins
}

TEST(FolderHistory, RecentFoldersAndCtrlRemoval) {
  testenv::RecordingStore store;
  CFolderHistory h;
  const std::string root = testenv::TempFolder("recent");
  std::vector<std::string> folders;
  // The folders must exist on disk, because a missing current folder is not taken into the list.
  for (int i = 0; i < 25; ++i) folders.push_back(testenv::TempFolder("recent/f" + std::to_string(i)));
  const std::vector<std::string> favs{"/fav/one"};
  int selected = -1;
  for (const auto& f : folders) {
    h.current = f;
    const auto entries = h.RefillChoices(store, favs, selected);
    // The 2 stands for the one favourite and the empty entry after it; the recent folders follow,
    // at most 20. The first round gives 3 entries, the last 22.
    ASSERT_EQ(entries.size(), std::min<size_t>(h.Recent().Items().size(), 20) + 2);
    EXPECT_EQ(entries[0], "/fav/one");
    EXPECT_EQ(entries[1], "");
    EXPECT_EQ(entries[2], f);  // current first
    EXPECT_EQ(selected, 2);
  }
  EXPECT_EQ(h.Recent().Items().size(), 20u);
  EXPECT_EQ(store.GetString("RecentDirs", "1", "?"), folders[24]);
  // Newest first, f24 is number 1 and f5 number 20; f0 to f4 have dropped out.
  EXPECT_EQ(store.GetString("RecentDirs", "20", "?"), folders[5]);

  // A missing current folder is not added.
  h.current = root + "/missing";
  auto entries = h.RefillChoices(store, favs, selected);
  EXPECT_EQ(entries[2], folders[24]);
  EXPECT_EQ(selected, -1);

  // Only recent folders can be removed: a favourite and the empty separator are refused.
  EXPECT_FALSE(h.RemoveRecent(store, "/fav/one"));
  EXPECT_FALSE(h.RemoveRecent(store, ""));
  EXPECT_TRUE(h.RemoveRecent(store, folders[10]));
  // A new history filled from the same store shows that the removal was saved and not just made in
  // memory.
  CFolderHistory fresh;
  fresh.current = folders[24];
  entries = fresh.RefillChoices(store, favs, selected);
  EXPECT_EQ(std::count(entries.begin(), entries.end(), folders[10]), 0);
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "/fav/one"), 1);
}

TEST(FolderHistory, NewAndDeletedFolders) {
  const std::string dir = testenv::TempFolder("mk");
  for (const char* bad : {"a/b", "..", ".", "", "/abs"}) {
    // The check returns a message, and an empty one means the name is accepted.
    EXPECT_FALSE(CheckNewFolderName(bad).empty()) << bad;
    std::string made;
    EXPECT_FALSE(MakeNewFolder(dir, bad, made)) << bad;
  }
  struct stat st{};
  // The refused "a/b" must not leave its first part behind as a folder.
  EXPECT_NE(::stat((dir + "/a").c_str(), &st), 0);
  std::string made;
  ASSERT_TRUE(MakeNewFolder(dir, "New one", made));
  EXPECT_EQ(made, dir + "/New one");
  EXPECT_TRUE(IsFolder(made));
  EXPECT_FALSE(MakeNewFolder(dir, "New one", made));  // exists

  Touch(made, "keep.jpg");
  // The marker shows that parent is written only when the removal succeeds.
  std::string parent = "unchanged";
  EXPECT_FALSE(RemoveEmptyFolder(made, parent));
  EXPECT_EQ(parent, "unchanged");
  EXPECT_TRUE(IsFolder(made));
  ASSERT_EQ(std::remove((made + "/keep.jpg").c_str()), 0);
  EXPECT_TRUE(RemoveEmptyFolder(made, parent));
  EXPECT_EQ(parent, dir);
  EXPECT_FALSE(IsFolder(made));
  EXPECT_FALSE(RemoveEmptyFolder("/", parent));
}
