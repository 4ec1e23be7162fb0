/*
 * Checks what the browser's file list does to files on disk: copying, moving, deleting, renaming,
 * refreshing and opening, with the questions and messages that go with it. A list test typically
 * makes fresh folders, builds a Pane over the source, selects files, queues the answers, runs one
 * operation and then compares the disk with what was asked. Overwrite questions are recorded in
 * the Pane's own asked, while messages and the delete question land in prompter.asked. Answers
 * must be queued before the operation, which takes them while it runs. Tests that need a special
 * disk are skipped where it can't be had.
 */
#include "editor/browse/FileListOps.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "editor/browse/FileFinderModel.h"
#include "editor/browse/FileOps.h"
#include "editor/browse/ImageFileListModel.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "tests/support/FatDisk.h"
#include "tests/support/ScratchDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const std::string& path) {
  const std::vector<uint8_t> b = testenv::ReadBytes(path);
  return {b.begin(), b.end()};
}

// A fresh folder with the named files, each holding its own name.
std::string MakeFolder(const std::string& name, const std::vector<std::string>& files) {
  // The counter gives every call a folder of its own, so files left by an earlier round of a loop
  // don't disturb the counts.
  static int n = 0;
  const std::string dir = testenv::TempFolder(name + std::to_string(++n));
  for (const std::string& f : files) testenv::WriteBytes(dir + "/" + f, Bytes(f));
  return dir;
}

// A file list over one folder, with its questions answered from a script. The context holds
// pointers to members and lambdas that capture this, so a Pane must stay where it was built and
// not be copied or moved.
struct Pane {
  CSelectionModel list;
  testenv::ScriptedPrompter prompter;
  std::deque<int> askAnswers;
  std::vector<std::string> asked;
  std::string folder;
  CProgramSettings settings;
  // Declared last: it is built on list, and it is destroyed before the prompter and settings its
  // context points to.
  CFileListOps ops{list, {}};

  explicit Pane(std::string dir) : folder(std::move(dir)) {
    FileListOpsContext& c = ops.Context();
    c.prompter = &prompter;
    c.settings = &settings;
    c.currentFolder = [this] { return folder; };
    c.askAll = [this](const std::string& text) {
      asked.push_back(text);
      // With no answer left the reply is 2, cancel, so an unexpected question ends the run instead
      // of hanging it. The question is recorded all the same, and the tests count it.
      if (askAnswers.empty()) return 2;
      const int a = askAnswers.front();
      askAnswers.pop_front();
      return a;
    };
    // Fills the list from the folder, so currentFolder must be set by now, and the test's files
    // must be on disk before the Pane is built.
    ops.Refresh();
  }
  // Adds to the selection and clears nothing; a test that selects a second time must first
  // deselect what it had.
  void Select(std::initializer_list<const char*> names) {
    for (const char* n : names) list.SetSelected(FindItemByName(list, n), true);
  }
};

// In the order the list runs through them: the letters in the answer cases below are matched to
// these names by index.
const std::vector<std::string> kFour = {"a.jpg", "b.jpg", "c.jpg", "d.jpg"};

}  // namespace

// Runs every answer script as a copy and as a move. A source file may disappear only if it was
// moved and its target replaced; No and Cancel leave both sides alone.
TEST(CopyMoveSelected, AnswersOverFourExistingTargets) {
  struct Case {
    std::vector<int> answers;  // 1 yes, 4 all, 7 no, 2 cancel
    size_t asked;
    std::string replaced;  // per target: r replaced, k kept
  };
  // In the second case No keeps a.jpg, then All at b.jpg replaces it and the two after it without
  // asking: two questions, "krrr". In the third, Yes replaces a.jpg and Cancel at b.jpg stops the
  // run, but what was done stays done: "rkkk".
  const Case cases[] = {
      {{1, 7, 1, 7}, 4, "rkrk"},
      {{7, 4}, 2, "krrr"},
      {{1, 2}, 2, "rkkk"},
      {{2}, 1, "kkkk"},
  };
  for (bool move : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "move " << move << " answers " << c.answers.size() << " " << c.replaced);
      const std::string src = MakeFolder("src", kFour);
      // The case's address and the mode make the name differ for every round.
      const std::string dst = testenv::TempFolder("dst" + std::to_string(reinterpret_cast<uintptr_t>(&c)) + (move ? "m" : "c"));
      // Source files hold their own names, so the text "old" shows that a target was kept.
      for (const std::string& f : kFour) testenv::WriteBytes(dst + "/" + f, Bytes("old"));
      Pane pane(src);
      pane.ops.SelectAllItems(true);
      pane.askAnswers.assign(c.answers.begin(), c.answers.end());
      pane.ops.CopyMoveSelected(dst, move);
      EXPECT_EQ(pane.asked.size(), c.asked);
      for (size_t i = 0; i < kFour.size(); ++i) {
        const bool replaced = c.replaced[i] == 'r';
        EXPECT_EQ(Text(dst + "/" + kFour[i]), replaced ? kFour[i] : "old") << kFour[i];
        EXPECT_EQ(fs::exists(src + "/" + kFour[i]), !(move && replaced)) << kFour[i];
      }
      ASSERT_FALSE(pane.asked.empty());
      EXPECT_NE(pane.asked[0].find("<a.jpg>"), std::string::npos) << pane.asked[0];
      // No and Cancel are not failures, so no message follows them.
      EXPECT_TRUE(pane.prompter.asked.empty());
      EXPECT_EQ(fs::directory_iterator(dst) == fs::directory_iterator(), false);
      EXPECT_EQ(std::distance(fs::directory_iterator(dst), fs::directory_iterator()), 4) << "no temporaries left";
    }
  }
}

// Onto a card that does not tell a.jpg from A.JPG: both arrive, the second
// as A_1.JPG (said at the end), and only a file that was there before is
// asked about.
TEST(CopyMoveSelected, TwoFilesOfOneNameOnADiskThatIgnoresCaseBothArrive) {
  testenv::FatDisk disk("fl-fat");
  KALVERO_REQUIRE_FAT(disk);
  for (bool move : {false, true}) {
    SCOPED_TRACE(move);
    // A folder for each run: the kernel's memory of names gone may not know
    // that b.jpg is B.JPG on this disk.
    const std::string fat = disk.Path() + (move ? "/move" : "/copy");
    fs::create_directory(fat);
    testenv::WriteBytes(fat + "/b.jpg", Bytes("old"));
    const std::string src = MakeFolder("fat-src", {"a.jpg", "A.JPG", "B.JPG"});
    Pane pane(src);
    pane.ops.SelectAllItems(true);
    // Which of a.jpg and A.JPG comes first is not assumed; the order is read from the list and the
    // expected names are worked out from it.
    std::vector<std::string> order;
    ASSERT_EQ(pane.ops.GetSelectedFiles(order), 3);
    pane.askAnswers = {1};  // Yes
    pane.ops.CopyMoveSelected(fat, move);
    ASSERT_EQ(pane.asked.size(), 1u);
    EXPECT_NE(pane.asked[0].find("<B.JPG>"), std::string::npos) << pane.asked[0];
    // The first of a.jpg and A.JPG keeps its name, the second gets one of its own.
    ASSERT_EQ(fs::path(order[2]).filename(), "B.JPG");
    const std::string& first = order[0];
    const std::string& second = order[1];
    // The suffix goes between stem and extension: A.JPG becomes A_1.JPG.
    const std::string renamed = fs::path(second).stem().string() + "_1" + fs::path(second).extension().string();
    EXPECT_EQ(Text(fat + "/" + fs::path(first).filename().string()), fs::path(first).filename().string());
    EXPECT_EQ(Text(fat + "/" + renamed), fs::path(second).filename().string());
    EXPECT_EQ(Text(fat + "/B.JPG"), "B.JPG");
    // The first file, the renamed one and a single b.jpg: B.JPG replaced the old file and did not
    // arrive beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fat), fs::directory_iterator()), 3);
    // One message for the whole run: a heading with the number of renamed files, then a line with
    // the source path and the new name.
    ASSERT_EQ(pane.prompter.asked.size(), 1u);
    EXPECT_EQ(pane.prompter.asked[0].text,
              KalveroStrings().Format(66612, {1}) + "\n" + KalveroStrings().Format(67251, {second, renamed}));
  }
}

// Copy to / Move to onto a FAT card holding the user's own a.jpg, with
// a.jpg and A.JPG chosen: No to the one question keeps it, and the other,
// one name with it there, is not asked about (Yes would have replaced the
// kept file) but arrives under a name of its own, said at the end.
TEST(CopyMoveSelected, AKeptNameIsAskedAboutOnceOnADiskThatIgnoresCase) {
  testenv::FatDisk disk("fl-kept-fat");
  KALVERO_REQUIRE_FAT(disk);
  for (bool move : {false, true}) {
    SCOPED_TRACE(move);
    const std::string fat = disk.Path() + (move ? "/move" : "/copy");
    fs::create_directory(fat);
    const std::string src = MakeFolder("fat-kept-src", {"a.jpg", "A.JPG"});
    Pane pane(src);
    pane.ops.SelectAllItems(true);
    std::vector<std::string> order;
    ASSERT_EQ(pane.ops.GetSelectedFiles(order), 2);
    const std::string first = fs::path(order[0]).filename().string(), second = fs::path(order[1]).filename().string();
    // The user's file takes the name of whichever source comes first, so that the question falls
    // on that one.
    testenv::WriteBytes(fat + "/" + first, Bytes("own"));
    // The Yes is a trap: if the second file were asked about, it would be taken and the kept "own"
    // would be overwritten.
    pane.askAnswers = {7, 1};  // No, then Yes if asked again
    pane.ops.CopyMoveSelected(fat, move);
    ASSERT_EQ(pane.asked.size(), 1u);
    EXPECT_NE(pane.asked[0].find("<" + first + ">"), std::string::npos) << pane.asked[0];
    const std::string renamed = fs::path(second).stem().string() + "_1" + fs::path(second).extension().string();
    EXPECT_EQ(Text(fat + "/" + first), "own");
    EXPECT_EQ(Text(fat + "/" + renamed), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(fat), fs::directory_iterator()), 2);
    EXPECT_TRUE(fs::exists(order[0]));  // kept: not moved
    // The second file did arrive, under its new name, so a move removes its source.
    EXPECT_EQ(fs::exists(order[1]), !move);
    ASSERT_EQ(pane.prompter.asked.size(), 1u);
    EXPECT_EQ(pane.prompter.asked[0].text,
              KalveroStrings().Format(66612, {1}) + "\n" + KalveroStrings().Format(67251, {order[1], renamed}));
  }
}

// Many names written under another name: the report lists the first 20 and
// "..." for the rest.
TEST(CopyMoveSelected, TheReportListsTwentyRenamedNamesAndDotsForTheRest) {
  testenv::FatDisk disk("fl-fat-many");
  KALVERO_REQUIRE_FAT(disk);
  std::vector<std::string> names;
  // Pairs from p10.jpg and P10.JPG up to p31.jpg and P31.JPG: 44 files, of which the second of
  // each pair needs a new name, so 22 are renamed. The disk starts empty, so no overwrite question
  // comes up.
  for (int i = 0; i < 22; ++i) {
    const std::string stem = "p" + std::to_string(10 + i);
    names.push_back(stem + ".jpg");
    names.push_back("P" + std::to_string(10 + i) + ".JPG");
  }
  const std::string src = MakeFolder("fat-many", names);
  Pane pane(src);
  pane.ops.SelectAllItems(true);
  pane.ops.CopyMoveSelected(disk.Path(), false);
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.Path()), fs::directory_iterator()), 44);
  ASSERT_EQ(pane.prompter.asked.size(), 1u);
  const std::string& text = pane.prompter.asked[0].text;
  std::vector<std::string> lines;
  for (size_t at = 0; at <= text.size();) {
    // min turns npos into the end of the text, so the last line is taken too and the next start
    // lies past the end, which stops the loop.
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // One heading, 20 names and the dots make 22 lines. The 22 in the heading is another number: it
  // counts all renamed files, listed or not.
  ASSERT_EQ(lines.size(), 22u) << text;
  EXPECT_EQ(lines.front(), KalveroStrings().Format(66612, {22}));
  EXPECT_EQ(lines.back(), "...");
}

// Two targets that are easy to overlook or to overwrite by mistake, each answered with No and with
// Yes, as a copy and as a move.
TEST(CopyMoveSelected, DanglingLinksAndReadOnlyTargetsAreAskedFor) {
  struct Case {
    const char* target;  // "link": a link to a missing file; "ro": a read-only file
    int answer;
    bool replaced;
  };
  const Case cases[] = {{"link", 7, false}, {"link", 1, true}, {"ro", 7, false}, {"ro", 1, true}};
  for (bool move : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "move " << move << " " << c.target << " answer " << c.answer);
      const std::string src = MakeFolder("asksrc", {"a.jpg"});
      const std::string dst = MakeFolder("askdst", {});
      const std::string target = dst + "/a.jpg";
      const bool link = std::string(c.target) == "link";
      if (link) {
        // gone.jpg is never made, so a check that follows the link would take the name for free
        // and ask nothing.
        ASSERT_EQ(::symlink((dst + "/gone.jpg").c_str(), target.c_str()), 0);
      } else {
        testenv::WriteBytes(target, Bytes("old"));
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
      }
      Pane pane(src);
      pane.ops.SelectAllItems(true);
      pane.askAnswers = {c.answer};
      pane.ops.CopyMoveSelected(dst, move);
      ASSERT_EQ(pane.asked.size(), 1u);
      EXPECT_NE(pane.asked[0].find("<a.jpg>"), std::string::npos);
      // The question mentions "read-only" for the protected file and leaves it out for the link.
      EXPECT_EQ(pane.asked[0].find("read-only") != std::string::npos, !link) << pane.asked[0];
      if (c.replaced) {
        // Yes replaces the link itself; writing through it would have created gone.jpg and left
        // the link in place.
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(Text(target), "a.jpg");
      } else if (link) {
        EXPECT_TRUE(fs::is_symlink(target));
      } else {
        EXPECT_EQ(Text(target), "old");
      }
      EXPECT_EQ(fs::exists(src + "/a.jpg"), !(move && c.replaced));
    }
  }
  // All answers for the plain files; a read-only one is still asked for.
  const std::string src = MakeFolder("allsrc", {"a.jpg", "b.jpg", "c.jpg"});
  const std::string dst = MakeFolder("alldst", {"a.jpg", "b.jpg", "c.jpg"});
  ASSERT_EQ(::chmod((dst + "/b.jpg").c_str(), 0444), 0);
  Pane pane(src);
  pane.ops.SelectAllItems(true);
  // All is given at a.jpg and covers c.jpg, but b.jpg is read-only and gets a question of its own,
  // answered No. That makes two questions for three existing targets.
  pane.askAnswers = {4, 7};
  pane.ops.CopyMoveSelected(dst, false);
  ASSERT_EQ(pane.asked.size(), 2u);
  EXPECT_NE(pane.asked[1].find("<b.jpg>"), std::string::npos);
  EXPECT_NE(pane.asked[1].find("read-only"), std::string::npos);
  EXPECT_EQ(Text(dst + "/a.jpg"), "a.jpg");
  EXPECT_EQ(Text(dst + "/c.jpg"), "c.jpg");
  EXPECT_EQ(testenv::ReadBytes(dst + "/b.jpg"), Bytes("b.jpg")) << "the folder's own file, untouched";
}

TEST(CopyMoveSelected, ACopyKeepsItsSourceTimesWithKeepFileDate) {
  for (int keep : {0, 1}) {
    const std::string src = MakeFolder("timesrc", {"a.jpg"});
    const std::string dst = MakeFolder("timedst", {});
    // utimensat takes the access time first and the modification time second, so old[1] is the one
    // compared. Its half second shows whether the fraction is carried over as well as the whole
    // seconds.
    const timespec old[2] = {{1000000000, 250000000}, {1000000000, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (src + "/a.jpg").c_str(), old, 0), 0);
    Pane pane(src);
    pane.settings.KeepFileDate = keep;
    pane.ops.SelectAllItems(true);
    pane.ops.CopyMoveSelected(dst, false);
    struct stat st {};
    ASSERT_EQ(::stat((dst + "/a.jpg").c_str(), &st), 0);
    EXPECT_EQ(Text(dst + "/a.jpg"), "a.jpg");
    if (keep) {
      EXPECT_EQ(st.st_mtim.tv_sec, old[1].tv_sec);
      EXPECT_EQ(st.st_mtim.tv_nsec, old[1].tv_nsec);
    } else {
      EXPECT_GT(st.st_mtim.tv_sec, old[1].tv_sec) << "the copy is a new file";
    }
  }
}

// Source and target are one file here. Replacing the target and then removing the source would
// lose it, so it must survive even with a Yes waiting.
TEST(CopyMoveSelected, IntoItsOwnFolderKeepsTheFile) {
  for (bool move : {false, true}) {
    const std::string src = MakeFolder("own", {"x.jpg"});
    Pane pane(src);
    pane.ops.SelectAllItems(true);
    pane.askAnswers = {1};
    pane.ops.CopyMoveSelected(src, move);
    EXPECT_EQ(Text(src + "/x.jpg"), "x.jpg") << move;
    EXPECT_TRUE(pane.prompter.asked.empty());
  }
}

TEST(CopyMoveSelected, AcrossFileSystemsKeepsBytesAndRemovesTheSourceAtTheEnd) {
  const std::string shm = "/dev/shm";
  struct stat a {}, b {};
  // A plain rename can't cross file systems, so the move has to copy the bytes and then remove the
  // source. Equal device numbers would mean that this path is not taken, hence the skip.
  if (::stat(shm.c_str(), &a) != 0 || ::stat(testenv::TempDir().c_str(), &b) != 0 || a.st_dev == b.st_dev)
    KALVERO_SKIP(testenv::SkipKind::kSystem) << "no second file system";
  // A folder of its own there, gone also when the test fails.
  std::string made = shm + "/kxmove-XXXXXX";
  // mkdtemp writes the final name over the X's in place, so made may be copied into other only
  // after this call.
  ASSERT_NE(::mkdtemp(made.data()), nullptr) << made;
  const std::string other = made;
  struct RemoveAtEnd {
    const std::string& folder;
    ~RemoveAtEnd() { fs::remove_all(folder); }
  } removeAtEnd{other};
  std::vector<uint8_t> big(3 << 20);
  // i * 31 alone repeats every 256 bytes. The i >> 9 term shifts the pattern every 512 bytes, so
  // it comes round only after 128 KiB and a block written at the wrong place is likely to show.
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 31 + (i >> 9));
  const std::string src = MakeFolder("xdev", {});
  testenv::WriteBytes(src + "/big.jpg", big);
  testenv::WriteBytes(other + "/big.jpg", Bytes("old"));
  ::chmod((src + "/big.jpg").c_str(), 0640);
  Pane pane(src);
  pane.ops.SelectAllItems(true);
  pane.askAnswers = {1};
  pane.ops.CopyMoveSelected(other, true);
  EXPECT_EQ(testenv::ReadBytes(other + "/big.jpg"), big);
  EXPECT_FALSE(fs::exists(src + "/big.jpg"));
  struct stat st {};
  ASSERT_EQ(::stat((other + "/big.jpg").c_str(), &st), 0);
  // Between file systems the mode doesn't come along with the bytes; it has to be set on the new
  // file, which must not keep the mode of the one it replaced.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Just the moved file: nothing temporary stays behind on the target's side.
  EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1);
}

TEST(CopyMoveSelected, AMoveOntoAFullDiskKeepsSourceAndTarget) {
  const std::string disk = testenv::TempFolder("fulldisk");
  // The disk holds 1 MiB and the file below has 3, so the write fails part of the way through.
  // Mounting needs rights that not every run has.
  if (testenv::RunTool({"mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", disk}) != 0) KALVERO_SKIP(testenv::SkipKind::kSystem) << "no tmpfs";
  testenv::WriteBytes(disk + "/big.jpg", Bytes("old"));
  const std::string src = MakeFolder("full", {});
  const std::vector<uint8_t> big(3 << 20, 0x5A);
  testenv::WriteBytes(src + "/big.jpg", big);
  Pane pane(src);
  pane.ops.SelectAllItems(true);
  pane.askAnswers = {1};
  pane.ops.CopyMoveSelected(disk, true);
  // These checks are EXPECT and not ASSERT, so a failed one still lets the test reach the umount
  // at its end.
  EXPECT_EQ(pane.prompter.asked.size(), 1u);
  // The source may be removed only after the whole copy has succeeded.
  EXPECT_EQ(testenv::ReadBytes(src + "/big.jpg"), big);
  EXPECT_EQ(Text(disk + "/big.jpg"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 1) << "no temporary left";
  testenv::RunTool({"umount", disk});
}

TEST(CopyMoveSelected, AFailureStopsTheRunWithOneMessage) {
  // A read-only file system: even root can't write there.
  const std::string target = testenv::TempFolder("readonly");
  testenv::WriteBytes(target + "/a.jpg", Bytes("old"));
  // The folder is bound onto itself first and made read-only by a remount, which leaves the rest
  // of its file system writable.
  bool mounted = testenv::RunTool({"mount", "--bind", target, target}) == 0;
  if (mounted && testenv::RunTool({"mount", "-o", "remount,bind,ro", target}) != 0) {
    testenv::RunTool({"umount", target});
    mounted = false;
  }
  // Without the mount, mode 0555 does the same for an ordinary user. Root is not held by it, so
  // the test is skipped there.
  if (!mounted) {
    ::chmod(target.c_str(), 0555);
    if (::geteuid() == 0) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "no read-only folder for root";
  }
  for (bool move : {false, true}) {
    const std::string src = MakeFolder("fail", kFour);
    Pane pane(src);
    pane.ops.SelectAllItems(true);
    pane.askAnswers = {1};
    pane.ops.CopyMoveSelected(target, move);
    // Four files are selected, but the run ends at a.jpg: one message that names it, no attempt at
    // b.jpg, and all four sources still there.
    ASSERT_EQ(pane.prompter.asked.size(), 1u) << "one message";
    EXPECT_NE(pane.prompter.asked[0].text.find(src + "/a.jpg"), std::string::npos) << pane.prompter.asked[0].text;
    EXPECT_EQ(Text(target + "/a.jpg"), "old");
    EXPECT_FALSE(fs::exists(target + "/b.jpg"));
    for (const std::string& f : kFour) EXPECT_TRUE(fs::exists(src + "/" + f));
  }
  if (mounted) testenv::RunTool({"umount", target});
  ::chmod(target.c_str(), 0755);
}

// Copy to and Move to onto a full disk and a read-only one: one message
// with the program's reason, not the system's words; the target and the
// source stay as they were and no temporary is left.
TEST(CopyMoveSelected, AFullOrReadOnlyDiskIsNamedAsSuch) {
  testenv::ScratchDisk disk("copy-disk", "1m");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  const std::string old = disk.Path() + "/big.jpg";
  testenv::WriteBytes(old, Bytes("old"));
  const std::vector<uint8_t> big(2 << 20, 0x5A);  // more than the disk holds
  for (const bool readOnly : {false, true}) {
    // The disk is not made writable again, so the full-disk rounds have to come first. The big
    // file wouldn't fit in the second half either, yet the reason given must then be the read-only
    // one.
    if (readOnly) {
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    const std::string why = readOnly ? "The file system is mounted read-only." : "The disk is full.";
    for (const bool move : {false, true}) {
      // big.jpg exists on the disk and uses up the queued Yes; fresh.jpg is new there and asks
      // nothing. Replacing and creating must both fail with the same message.
      for (const std::string name : {"big.jpg", "fresh.jpg"}) {
        SCOPED_TRACE(name + (move ? " moved, " : " copied, ") + why);
        const std::string src = MakeFolder("reason", {});
        testenv::WriteBytes(src + "/" + name, big);
        Pane pane(src);
        pane.ops.SelectAllItems(true);
        pane.askAnswers = {1};
        pane.ops.CopyMoveSelected(disk.Path(), move);
        ASSERT_EQ(pane.prompter.asked.size(), 1u);
        EXPECT_EQ(pane.prompter.asked[0].text,
                  "The file <" + src + "/" + name + "> could not be " + (move ? "moved" : "copied") + ":\n" + why);
        EXPECT_EQ(Text(old), "old");
        // A fresh.jpg cut short would show up here as a second name.
        EXPECT_EQ(testenv::EntryNames(disk.Path()), std::set<std::string>{"big.jpg"});
        EXPECT_EQ(testenv::ReadBytes(src + "/" + name), big);
      }
    }
  }
}

// A folder where the copy would go: no overwrite is offered (nothing may
// replace a folder), the message names that folder as the cause, not the
// source, and both stay.
TEST(CopyMoveSelected, AFolderInTheWayIsNamedAsTheCause) {
  for (const bool move : {false, true}) {
    const std::string src = MakeFolder("infolder", {"a.jpg"});
    const std::string target = MakeFolder("folderdest", {});
    // A folder with the very name that the copy would take.
    fs::create_directory(target + "/a.jpg");
    Pane pane(src);
    pane.ops.SelectAllItems(true);
    pane.askAnswers = {1};
    pane.ops.CopyMoveSelected(target, move);
    EXPECT_TRUE(pane.asked.empty()) << "asked to overwrite a folder: " << (pane.asked.empty() ? "" : pane.asked[0]);
    ASSERT_EQ(pane.prompter.asked.size(), 1u);
    EXPECT_EQ(pane.prompter.asked[0].text, "The file <" + src + "/a.jpg> could not be " +
                                               (move ? "moved" : "copied") + ":\n<" + target + "/a.jpg> is a folder.");
    EXPECT_EQ(Text(src + "/a.jpg"), "a.jpg");
    EXPECT_TRUE(fs::is_directory(target + "/a.jpg"));
  }
}

TEST(DeleteSelected, TheItemAfterTheDeletedBlockIsSelected) {
  const std::string dir = MakeFolder("del", {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"});
  Pane pane(dir);
  pane.Select({"3.jpg", "4.jpg"});
  pane.prompter.answers = {plat::IDYES};
  pane.ops.DeleteSelected();
  ASSERT_EQ(pane.list.Count(), 4);
  EXPECT_FALSE(fs::exists(dir + "/3.jpg"));
  EXPECT_FALSE(fs::exists(dir + "/4.jpg"));
  // The list is now 1, 2, 5 and 6, so index 2 is 5.jpg, which moved up to where the deleted block
  // began. The focus goes to it too.
  EXPECT_EQ(SelectedItems(pane.list), std::vector<int>{2});
  EXPECT_EQ(DisplayName(pane.list.Path(2)), "5.jpg");
  EXPECT_EQ(pane.list.Focus(), 2);
  EXPECT_EQ(pane.list.LastEnsured(), 2);
  // The last item deleted: the new last one.
  pane.list.SetSelected(2, false);
  pane.Select({"6.jpg"});
  pane.prompter.answers = {plat::IDYES};
  pane.ops.DeleteSelected();
  // Of 1, 2 and 5 nothing follows the deleted place, index 3, so the selection falls back to the
  // last item.
  EXPECT_EQ(SelectedItems(pane.list), std::vector<int>{2});
}

TEST(DeleteSelected, TheQuestionListsTwentyNames) {
  std::vector<std::string> names;
  // Names from f100 to f124, all of one length so that they sort by number; the twentieth is
  // f119.jpg.
  for (int i = 0; i < 25; ++i) names.push_back("f" + std::to_string(100 + i) + ".jpg");
  const std::string dir = MakeFolder("del25", names);
  Pane pane(dir);
  pane.ops.SelectAllItems(true);
  pane.prompter.answers = {plat::IDNO};
  pane.ops.DeleteSelected();
  ASSERT_EQ(pane.prompter.asked.size(), 1u);
  const std::string& q = pane.prompter.asked[0].text;
  EXPECT_EQ(q.rfind("Do you want to delete these files from the computer ?\n", 0), 0u);
  EXPECT_NE(q.find("f119.jpg\n..."), std::string::npos);
  EXPECT_EQ(q.find("f120.jpg"), std::string::npos);
  // One line break after the question and one after each of the 20 names; the dots end the text
  // without one.
  EXPECT_EQ(std::count(q.begin(), q.end(), '\n'), 21);
  EXPECT_EQ(pane.list.Count(), 25) << "No deletes nothing";
  names.resize(3);
  EXPECT_EQ(CFileListOps::DeleteQuestion(names).find("..."), std::string::npos);
}

TEST(Refresh, KeepsSelectionFocusAndTopByNameAfterFilesWereAdded) {
  const std::string dir = MakeFolder("refresh", {"b.jpg", "d.jpg", "f.jpg", "h.jpg"});
  Pane pane(dir);
  pane.Select({"d.jpg", "h.jpg"});
  pane.list.SetFocus(FindItemByName(pane.list, "h.jpg"));
  pane.list.ScrollToTop(FindItemByName(pane.list, "f.jpg"));
  // The new files sort before b.jpg and between d.jpg and f.jpg. So d.jpg goes from index 1 to 2,
  // f.jpg from 2 to 4 and h.jpg from 3 to 5, and a selection, focus or top kept by index would
  // point at other files.
  testenv::WriteBytes(dir + "/a.jpg", Bytes("a"));
  testenv::WriteBytes(dir + "/e.JPG", Bytes("e"));
  pane.ops.Refresh();
  ASSERT_EQ(pane.list.Count(), 6);
  std::vector<std::string> selected;
  pane.ops.GetSelectedFiles(selected);
  EXPECT_EQ(selected, (std::vector<std::string>{dir + "/d.jpg", dir + "/h.jpg"}));
  EXPECT_EQ(DisplayName(pane.list.Path(pane.list.Focus())), "h.jpg");
  EXPECT_EQ(DisplayName(pane.list.Path(pane.list.Top())), "f.jpg");
}

// OpenSelected returns what openImage returned for an image, and 0 when a video was played or
// nothing was opened.
TEST(OpenSelected, VideosPlayImagesOpen) {
  const std::string dir = MakeFolder("open", {"a.jpg", "m.mpg"});
  Pane pane(dir);
  std::vector<std::string> opened, played;
  bool editTool = false;
  pane.ops.Context().openImage = [&](const std::string& p) { opened.push_back(p); return 1; };
  pane.ops.Context().playVideo = [&](const std::string& p) { played.push_back(p); };
  pane.ops.Context().editToolOpen = [&] { return editTool; };
  EXPECT_EQ(pane.ops.OpenSelected(), 0) << "nothing selected";
  pane.Select({"m.mpg"});
  EXPECT_EQ(pane.ops.OpenSelected(), 0);
  EXPECT_EQ(played, std::vector<std::string>{dir + "/m.mpg"});
  pane.ops.SelectAllItems(false);
  pane.Select({"a.jpg"});
  editTool = true;
  // While the edit tool is open the image is not opened; the single entry in opened further down
  // confirms that this call added none.
  EXPECT_EQ(pane.ops.OpenSelected(), 0);
  editTool = false;
  EXPECT_EQ(pane.ops.OpenSelected(), 1);
  EXPECT_EQ(opened, std::vector<std::string>{dir + "/a.jpg"});
  // The full-screen list: one image gives every file but the video.
  std::vector<std::string> files;
  // Starts at -1 so that the 0 expected below has to come from the call. It is the selected
  // image's index in files.
  int start = -1;
  ASSERT_TRUE(pane.ops.FullScreenList(files, start));
  EXPECT_EQ(files, std::vector<std::string>{dir + "/a.jpg"});
  EXPECT_EQ(start, 0);
}

TEST(FileListCaption, DropsLeadingFoldersUntilItFits) {
  const auto narrow = [](const std::string& s) { return s.size() <= 12; };
  // The measured text includes the count: "u/pics/2024:7" has 13 characters and is too long,
  // "pics/2024:7" has 11 and fits. With no measuring function the whole path stays, and a single
  // folder name is shown in full even if it doesn't fit.
  EXPECT_EQ(CFileListOps::CaptionText("/home/u/pics/2024", 7, narrow), "pics/2024:7");
  EXPECT_EQ(CFileListOps::CaptionText("/home/u/pics/2024", 7, nullptr), "/home/u/pics/2024:7");
  EXPECT_EQ(CFileListOps::CaptionText("/averyveryverylongname", 1, narrow), "/averyveryverylongname:1");
}

TEST(FileFinder, SearchesAndWrapsOverUpperCasedNames) {
  CFileFinderModel finder;
  finder.SetPaths({"/p/IMG_0001.JPG", "/p/IMG_1001.JPG", "/p/img_1234.png"});
  // Case is ignored: the search finds IMG_1001.JPG at 1, the next one finds img_1234.png at 2, and
  // the one after wraps round past IMG_0001.JPG, which doesn't match, back to 1. Without a match
  // the result is -1.
  EXPECT_EQ(finder.OnTextChanged("img_1"), 1);
  EXPECT_EQ(finder.OnFindNext("img_1"), 2);
  EXPECT_EQ(finder.OnFindNext("img_1"), 1);
  EXPECT_EQ(finder.OnTextChanged("zz"), -1);
  EXPECT_EQ(finder.OnFindNext("zz"), -1);
}

TEST(ImageFileList, SizesFromTheHeaders) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string dir = testenv::TempFolder("imglist");
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "64x48", "xc:red", dir + "/small.png"}), 0);
  // The extension in capitals must match the pattern "*.png" as well.
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "3000x2000", "xc:blue", dir + "/Big.PNG"}), 0);
  testenv::WriteBytes(dir + "/broken.png", Bytes("no png"));
  testenv::WriteBytes(dir + "/other.jpg", Bytes("x"));
  const std::vector<ImageFileEntry> entries = ListImageFiles(dir, "*.png");
  // broken.png is listed although no size can be read from it; other.jpg is left out by the
  // pattern.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(ImageEntryName(entries[0]), "Big");
  EXPECT_EQ(ImageSizeText(entries[0]), "3000x2000");
  EXPECT_EQ(ImageEntryName(entries[1]), "broken");
  // The width is padded to four places, so that 64 lines up under 3000.
  EXPECT_EQ(ImageSizeText(entries[2]), "  64x48");
}

TEST(RenameNoReplace, RefusesExistingTargetsAndPathNames) {
  const std::string dir = MakeFolder("ren", {"a.jpg", "b.jpg"});
  std::string reason;
  // The new name is a bare file name within the source's folder, and a name already taken there is
  // refused rather than replaced.
  EXPECT_FALSE(RenameNoReplace(dir + "/a.jpg", "b.jpg", reason));
  EXPECT_EQ(Text(dir + "/b.jpg"), "b.jpg");
  // An empty name, the dot names and anything with a slash are refused, so a rename can't turn
  // into a move to another folder.
  for (const char* bad : {"", ".", "..", "x/y.jpg", "../a.jpg"}) EXPECT_FALSE(RenameNoReplace(dir + "/a.jpg", bad, reason)) << bad;
  // Works only because the refused calls above left a.jpg where it was.
  EXPECT_TRUE(RenameNoReplace(dir + "/a.jpg", "c.jpg", reason)) << reason;
  EXPECT_EQ(Text(dir + "/c.jpg"), "a.jpg");
}
