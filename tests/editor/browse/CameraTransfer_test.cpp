// The camera sources' copy loop over a card: the overwrite question, moves
// that delete only after a complete transfer, and the camera script.
#include <filesystem>
#include <fstream>

#include "editor/browse/CardReader.h"
#include "editor/browse/MountList.h"
#include "editor/shell/KalveroStrings.h"
#include "platform/Prompter.h"
#include "tests/editor/browse/CameraFakes.h"
#include "tests/support/ScratchDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// A card of three pictures a, b, c in one folder, opened, all three
// selected; the target folder holds an older b.jpg.
struct Card {
  // The strings are full paths inside one temporary root, so the card and the target share a file
  // system.
  std::string card, target;
  // These come before the reader because members are destroyed in reverse order: the reader holds
  // their addresses through its CCameraEnv and has to go first. For the same reason a Card must
  // stay where it was built.
  testenv::RecordingStore settings;
  testenv::ScriptedPrompter prompter;
  camerafake::Script script;
  std::unique_ptr<CMountList> mounts;
  std::unique_ptr<CCardReader> reader;
  camerafake::Tree tree;
  camerafake::List list;

  // Leaves the reader ready for CopyOrMoveTo. The check on Open is an EXPECT because a GoogleTest
  // ASSERT returns from the function, which a constructor does not allow.
  explicit Card(const std::string& name) {
    const std::string root = testenv::TempFolder(name);
    card = root + "/card";
    target = root + "/out";
    fs::create_directories(card + "/DCIM/100");
    fs::create_directories(target);
    for (const char* n : {"a", "b", "c"}) std::ofstream(card + "/DCIM/100/" + n + ".jpg") << "new " << n;
    // The text differs from the card's "new b", so a look at the content tells a kept target from
    // a replaced one.
    std::ofstream(target + "/b.jpg") << "old";
    fs::create_directories(root + "/proc/self");
    std::ofstream(root + "/proc/self/mountinfo") << "30 1 8:17 / " << card << " rw - vfat /dev/sdb1 rw\n";
    fs::create_directories(root + "/sys/block/sdb/sdb1");
    std::ofstream(root + "/sys/block/sdb/removable") << "1\n";
    mounts = std::make_unique<CMountList>(root);
    CCameraEnv env;
    env.settings = &settings;
    env.prompter = &prompter;
    env.script = &script;
    reader = std::make_unique<CCardReader>(env, *mounts, [](int) {});
    EXPECT_TRUE(reader->Open(tree));
    reader->SelectPath(tree, card + "/DCIM/100");
    reader->FillList(tree, list);
    list.SelectAll();
  }
  std::string Read(const std::string& path) const {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Gives the target's three files in the order a, b, c, each as its content, with "-" for one
  // that does not exist.
  std::vector<std::string> Targets() const {
    std::vector<std::string> out;
    for (const char* n : {"a", "b", "c"}) out.push_back(fs::exists(target + "/" + n + ".jpg") ? Read(target + "/" + n + ".jpg") : "-");
    return out;
  }
  // Counts the originals still on the card: 3 when nothing was deleted, 0 after a complete move.
  int OnCard() const {
    int n = 0;
    for (const char* f : {"a", "b", "c"}) n += fs::exists(card + "/DCIM/100/" + f + ".jpg");
    return n;
  }
};

}  // namespace

TEST(CameraTransfer, AnExistingTargetIsReplacedOnlyAfterYes) {
  // The copy runs in the order a, b, c and the answer is for b. Cancel therefore leaves "new a",
  // "old" and no c, while No goes on to c. With No, a move copies a and c but still keeps all
  // three originals, since one skipped picture makes the move incomplete.
  const struct {
    int answer;
    bool move;
    bool result;
    std::vector<std::string> targets;
    int leftOnCard;
  } cases[] = {
      {plat::IDNO, false, false, {"new a", "old", "new c"}, 3},
      {plat::IDYES, false, true, {"new a", "new b", "new c"}, 3},
      {plat::IDCANCEL, false, false, {"new a", "old", "-"}, 3},
      {plat::IDNO, true, false, {"new a", "old", "new c"}, 3},
      {plat::IDCANCEL, true, false, {"new a", "old", "-"}, 3},
      {plat::IDYES, true, true, {"new a", "new b", "new c"}, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    // A fresh card and target for each case, because a case changes both.
    Card card("transfer" + std::to_string(n++));
    card.prompter.answers = {c.answer};
    EXPECT_EQ(card.reader->CopyOrMoveTo(card.list, card.target, c.move), c.result);
    EXPECT_EQ(card.Targets(), c.targets);
    EXPECT_EQ(card.OnCard(), c.leftOnCard);
    // Only b exists in the target, so there is one question. The count also shows that a skipped
    // or cancelled picture brings up no failure report afterwards.
    ASSERT_EQ(card.prompter.asked.size(), 1u);
    EXPECT_EQ(card.prompter.asked[0].text, KalveroStrings().Format(IDS_CONFIRM_OVERWRITE, {"b.jpg", card.target}));
    // The mask drops the icon and default-button bits, so only the set of buttons is compared.
    EXPECT_EQ(card.prompter.asked[0].type & plat::MB_TYPEMASK, unsigned(plat::MB_YESNOCANCEL));
  }
  // A missing target folder ends the move before any question is asked, and nothing is deleted.
  Card card("transfer-nofolder");
  EXPECT_FALSE(card.reader->CopyOrMoveTo(card.list, card.target + "/none", true));
  EXPECT_EQ(card.OnCard(), 3);
  EXPECT_TRUE(card.prompter.asked.empty());
}

TEST(CameraTransfer, TheCameraScriptRunsOncePerCopiedFile) {
  // The upper-case extension is deliberate input: the last case expects this script to run, so
  // ".JS" has to count as ".js".
  const std::string js = testenv::TempPath("scripts/rename.JS");
  const std::string txt = testenv::TempPath("scripts/notes.txt");
  std::ofstream(js) << "KX_SaveImage();";
  std::ofstream(txt) << "KX_SaveImage();";
  // The script runs only if the option is on and the path names an existing .js file. The first
  // four cases each break one of these conditions, the last meets them all.
  const struct {
    int use;
    std::string script;
    int runs;
  } cases[] = {{1, "", 0}, {1, txt, 0}, {0, js, 0}, {1, testenv::TempPath("scripts/missing.js"), 0}, {1, js, 2}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    Card card("script" + std::to_string(n++));
    card.settings.values[{"Options", "UseCameraScript"}] = std::to_string(c.use);
    card.settings.values[{"Options", "CameraScript"}] = c.script;
    card.prompter.answers = {plat::IDNO};  // b is skipped, so it gets no script
    // False in each case because b is skipped; whether a script ran has no part in the result.
    EXPECT_FALSE(card.reader->CopyOrMoveTo(card.list, card.target, false));
    ASSERT_EQ(card.script.runs.size(), size_t(c.runs));
    if (c.runs == 2) {
      // Each pair is the copied file followed by the script, in copying order.
      EXPECT_EQ(card.script.runs[0], std::make_pair(card.target + "/a.jpg", js));
      EXPECT_EQ(card.script.runs[1], std::make_pair(card.target + "/c.jpg", js));
    }
  }
}

// A move onto a full disk, then onto one mounted read-only: each picture is
// named with the target folder and the reason every failed write gives, and
// the card keeps all three.
TEST(CameraTransfer, AFullOrReadOnlyDiskIsNamedAndTheCardKeepsItsPictures) {
  testenv::ScratchDisk disk("transfer-disk", "64k");
  // A machine may not let the test mount a disk; it then skips with the reason instead of failing.
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  // Even the five bytes of "new a" must find no room.
  ASSERT_TRUE(disk.Fill());
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "full");
    if (readOnly) {
      // The filler has to go before the remount, as nothing can be deleted afterwards. It also
      // frees the space, so the second pass can fail only because the disk is read-only.
      ASSERT_EQ(::unlink((disk.Path() + "/filler").c_str()), 0);
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    Card card(readOnly ? "transfer-disk-ro" : "transfer-disk-full");
    EXPECT_FALSE(card.reader->CopyOrMoveTo(card.list, disk.Path(), true));
    EXPECT_EQ(card.OnCard(), 3);
    // The disk holds none of the three names, so no overwrite question comes up and the single
    // prompt is the report.
    ASSERT_EQ(card.prompter.asked.size(), 1u);
    const std::string& text = card.prompter.asked[0].text;
    for (const char* n : {"a", "b", "c"})
      EXPECT_NE(text.find(std::string(n) + ".jpg: it could not be written into " + disk.Path() + ": " +
                          (readOnly ? "The file system is mounted read-only." : "The disk is full.")),
                std::string::npos)
          << text;
    // A failed write leaves nothing behind, neither a partial picture nor a temporary: the full
    // disk holds just its filler, the other one nothing.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(disk.Path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, readOnly ? std::vector<std::string>() : std::vector<std::string>{"filler"});
  }
}
