// Pictures that can't arrive, over libgphoto2's "Directory Browse" camera:
// each is skipped and named with its reason, the others arrive whole, and
// nothing is erased on the camera.
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "editor/browse/CameraImport.h"
#include "editor/browse/CameraReport.h"
#include "editor/browse/GPhotoCamera.h"
#include "editor/browse/OlympusSource.h"
#include "tests/editor/browse/CameraFakes.h"
#include "tests/support/ScratchDisk.h"
#include "tests/support/ServiceFakes.h"
#include "editor/shell/KalveroStrings.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// While it lives, this thread reads and writes files as uid (nobody by
// default), so that a file of mode 0 can't be read even when the tests run
// as root; the tests' folder is open to it meanwhile.
class FilesAs {
 public:
  explicit FilesAs(uid_t uid = 65534) {
    std::error_code ec;
    fs::permissions(testenv::TempDir(), fs::perms::others_exec, fs::perm_options::add, ec);
    oldGroup_ = ::setfsgid(uid);  // else root's group bits of the folders apply
    old_ = ::setfsuid(uid);
  }
  ~FilesAs() {
    ::setfsuid(uid_t(old_));
    ::setfsgid(gid_t(oldGroup_));
    std::error_code ec;
    fs::permissions(testenv::TempDir(), fs::perms::others_exec, fs::perm_options::remove, ec);
  }
  FilesAs(const FilesAs&) = delete;
  FilesAs& operator=(const FilesAs&) = delete;

 private:
  int old_ = 0;
  int oldGroup_ = 0;
};

// Changes the card as its owner while the transfer runs as nobody.
template <class Change>
void AsOwner(Change change) {
  const int old = ::setfsuid(::geteuid());
  change();
  ::setfsuid(uid_t(old));
}

struct FailureCard {
  std::string dir, out, folder;
  std::vector<std::string> good = {"A_GOOD.JPG", "M_GOOD.JPG", "Z_GOOD.JPG"};
  std::vector<uint8_t> picture;
  explicit FailureCard(const std::string& name) {
    dir = testenv::TempFolder(name + "/card");
    out = testenv::TempFolder(name + "/out");
    folder = dir + "/DCIM/100";
    fs::create_directories(folder);
    ::chmod(out.c_str(), 0777);
    picture = testenv::ReadBytes(testenv::CorpusDir() + "/jpeg/camera/exif-samples/Canon_40D.jpg");
    for (const std::string& g : good) testenv::WriteBytes(folder + "/" + g, picture);
    testenv::WriteBytes(folder + "/B_EMPTY.JPG", {});
    testenv::WriteBytes(folder + "/C_SHORT.JPG", std::vector<uint8_t>(size_t(1) << 20, 0x5a));
    testenv::WriteBytes(folder + "/D_LOCKED.JPG", picture);
    ::chmod((folder + "/D_LOCKED.JPG").c_str(), 0);
    testenv::WriteBytes(folder + "/E_HUGE.JPG", {0xff, 0xd8});
    fs::resize_file(folder + "/E_HUGE.JPG", CGPhotoCamera::kMaxFileSize + 1);  // sparse
    testenv::WriteBytes(folder + "/F_GONE.JPG", picture);
  }
  ~FailureCard() { ::chmod((folder + "/D_LOCKED.JPG").c_str(), 0644); }
  std::vector<std::string> Arrived() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void ExpectGoodArrivedAlone() const {
    EXPECT_EQ(Arrived(), good);
    for (const std::string& g : good) EXPECT_TRUE(testenv::ReadBytes(out + "/" + g) == picture) << g;
  }
};

// A card of the given pictures in DCIM/100, each of its size in bytes.
struct SizedCard {
  std::string dir, folder;
  explicit SizedCard(const std::string& name, const std::vector<std::pair<std::string, size_t>>& pictures) {
    dir = testenv::TempFolder(name);
    folder = dir + "/DCIM/100";
    fs::create_directories(folder);
    for (const auto& [file, size] : pictures) {
      std::vector<uint8_t> bytes(size);
      for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + i / 251);
      testenv::WriteBytes(folder + "/" + file, bytes);
    }
  }
  ~SizedCard() { fs::remove_all(dir); }
  int OnCamera() const { return int(std::distance(fs::directory_iterator(folder), fs::directory_iterator())); }
};

// While it lives, files this process writes end at limit bytes: a write
// past it fails (EFBIG) instead of raising the signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = limit;
    active_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Active() const { return active_; }

 private:
  rlimit old_ {};
  void (*old_signal_)(int) = SIG_DFL;
  bool active_ = false;
};

}  // namespace

// A download whose writes end early while the camera goes on to its end
// (no stall) is no whole picture: it is named with what arrived, and erase
// keeps the camera's original.
TEST(CameraFailures, ADownloadThatEndsShortDoesNotArriveAndIsNotErased) {
  KALVERO_REQUIRE_TOOL("gphoto2");
  SizedCard card("camfail-cut-card", {{"CUT.JPG", 300000}});
  const std::string out = testenv::TempFolder("camfail-cut-out");
  CCameraImport import({"Directory Browse", "disk:" + card.dir});
  std::vector<CCameraImport::Picture> pictures;
  ASSERT_TRUE(import.ListPictures(pictures));
  ASSERT_EQ(pictures.size(), 1u);
  testenv::ScriptedPrompter prompter;
  bool all = true;
  {
    FileSizeLimit limit(100000);
    ASSERT_TRUE(limit.Active());
    all = import.Transfer(out, pictures, true, &prompter, nullptr);
  }
  EXPECT_FALSE(all);
  EXPECT_EQ(import.Report().arrived, 0);
  ASSERT_EQ(import.Report().failed.size(), 1u);
  EXPECT_EQ(import.Report().failed[0].reason, "only 100000 of 300000 bytes arrived");
  EXPECT_TRUE(fs::is_empty(out));
  EXPECT_EQ(card.OnCamera(), 1);
  fs::remove_all(out);
}

// The target folder on a disk that fills during each download, then on one
// mounted read-only: each picture is named with the target folder and the
// reason every failed write gives, none arrives, and nothing is erased.
TEST(CameraFailures, AFullOrReadOnlyDiskIsNamedAndNothingIsErased) {
  KALVERO_REQUIRE_TOOL("gphoto2");
  testenv::ScratchDisk disk("camfail-disk", "64k");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  SizedCard card("camfail-disk-card", {{"A.JPG", 300000}, {"B.JPG", 200000}});
  CCameraImport import({"Directory Browse", "disk:" + card.dir});
  std::vector<CCameraImport::Picture> pictures;
  ASSERT_TRUE(import.ListPictures(pictures));
  ASSERT_EQ(pictures.size(), 2u);
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "full");
    if (readOnly) {
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    testenv::ScriptedPrompter prompter;
    EXPECT_FALSE(import.Transfer(disk.Path(), pictures, true, &prompter, nullptr));
    const CCameraReport& report = import.Report();
    EXPECT_EQ(report.arrived, 0);
    ASSERT_EQ(report.failed.size(), 2u) << report.Text(disk.Path());
    for (const CCameraReport::Failure& f : report.failed)
      EXPECT_EQ(f.reason, "it could not be written into " + disk.Path() + ": " +
                              (readOnly ? "The file system is mounted read-only." : "The disk is full."))
          << f.name;
    EXPECT_TRUE(fs::is_empty(disk.Path()));
    EXPECT_EQ(card.OnCamera(), 2);
  }
}

TEST(CameraFailures, EachFailingPictureIsSkippedAndNamedAndTheRestArrive) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  FailureCard card("camfail-import");
  CCameraImport import({"Directory Browse", "disk:" + card.dir});
  std::vector<CCameraImport::Picture> pictures;
  ASSERT_TRUE(import.ListPictures(pictures));
  ASSERT_EQ(pictures.size(), 8u);
  // The short one loses its tail during its download; the gone one
  // vanishes before its turn.
  import.onProgress = [&](const std::string& name, uint64_t done, uint64_t) {
    if (name == "C_SHORT.JPG" && done % 100 > 0) AsOwner([&] { fs::resize_file(card.folder + "/C_SHORT.JPG", 1000); });
    if (name == "E_HUGE.JPG") AsOwner([&] { fs::remove(card.folder + "/F_GONE.JPG"); });
    return true;
  };
  testenv::ScriptedPrompter prompter;
  bool all = true;
  {
    FilesAs nobody;
    all = import.Transfer(card.out, pictures, true, &prompter, nullptr);
  }
  EXPECT_FALSE(all);
  card.ExpectGoodArrivedAlone();
  const CCameraReport& report = import.Report();
  EXPECT_EQ(report.tried, 8);
  EXPECT_EQ(report.arrived, 3);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"B_EMPTY.JPG", camerareason::Empty()},
      {"C_SHORT.JPG", camerareason::Short(1000, 1 << 20)},
      {"D_LOCKED.JPG", camerareason::Unreadable()},
      {"E_HUGE.JPG", camerareason::TooLarge(CGPhotoCamera::kMaxFileSize)},
      {"F_GONE.JPG", camerareason::Gone()}};
  ASSERT_EQ(report.failed.size(), expected.size()) << report.Text(card.out);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(report.failed[i].name, expected[i].first) << report.failed[i].reason;
    const std::string& reason = report.failed[i].reason;
    if (expected[i].first == "C_SHORT.JPG")  // as much as the camera had read before the cut
      EXPECT_EQ(reason, camerareason::Short(std::stoull(reason.substr(reason.find_first_of("0123456789"))), 1 << 20));
    else
      EXPECT_EQ(reason, expected[i].second) << expected[i].first;
  }
  // Nothing erased while some did not arrive.
  for (const std::string& g : card.good) EXPECT_TRUE(fs::exists(card.folder + "/" + g)) << g;
  const std::string text = report.Text(card.out);
  EXPECT_EQ(text.find(KalveroStrings().Format(67202, {3, 8, card.out})), 0u) << text;
  for (const CCameraReport::Failure& f : report.failed)
    EXPECT_NE(text.find(f.name + ": " + f.reason), std::string::npos) << text;
  fs::remove_all(testenv::TempPath("camfail-import"));
}

TEST(CameraFailures, ThePaneSkipsAndNamesFailingPicturesToo) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  FailureCard card("camfail-pane");
  fs::remove(card.folder + "/C_SHORT.JPG");
  testenv::RecordingStore settings;
  settings.values[{"Options", "CameraPort"}] = "disk:" + card.dir;
  testenv::ScriptedPrompter prompter;
  CCameraEnv env;
  env.settings = &settings;
  env.prompter = &prompter;
  COlympusSource source(env);
  camerafake::Tree tree;
  camerafake::List list;
  ASSERT_TRUE(source.Open(tree));
  source.SelectPath(tree, source.RootPath() + "/DCIM/100");
  ASSERT_EQ(source.FillList(tree, list), 7);
  list.SelectAll();
  fs::remove(card.folder + "/F_GONE.JPG");
  bool all = true;
  {
    FilesAs nobody;
    all = source.CopyOrMoveTo(list, card.out, true);
  }
  EXPECT_FALSE(all);
  card.ExpectGoodArrivedAlone();
  for (const std::string& g : card.good) EXPECT_TRUE(fs::exists(card.folder + "/" + g)) << g;  // a move deletes nothing
  ASSERT_EQ(prompter.asked.size(), 1u);
  const std::string& text = prompter.asked[0].text;
  for (const auto& [name, reason] : std::vector<std::pair<std::string, std::string>>{
           {"B_EMPTY.JPG", camerareason::Empty()},
           {"D_LOCKED.JPG", camerareason::Unreadable()},
           {"E_HUGE.JPG", camerareason::TooLarge(CGPhotoCamera::kMaxFileSize)},
           {"F_GONE.JPG", camerareason::Gone()}})
    EXPECT_NE(text.find(name + ": " + reason), std::string::npos) << text;
  EXPECT_EQ(text.find(KalveroStrings().Format(67202, {3, 7, card.out})), 0u) << text;
  fs::remove_all(testenv::TempPath("camfail-pane"));
}
