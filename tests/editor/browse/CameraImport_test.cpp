// The camera import over libgphoto2's "Directory Browse" camera: names,
// the overwrite question and erasing only after every picture arrived.
#include <algorithm>
#include <filesystem>

#include "editor/browse/CameraImport.h"
#include "editor/shell/KalveroStrings.h"
#include "platform/Prompter.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const char* const kNames[] = {"Canon_40D.jpg", "Nikon_D70.jpg", "Kodak_CX7530.jpg"};

struct Card {
  std::string dir, out;
  explicit Card(const std::string& name) {
    dir = testenv::TempFolder(name + "/card");
    out = testenv::TempFolder(name + "/out");
    fs::create_directories(dir + "/DCIM/100");
    fs::create_directories(dir + "/DCIM/101");
    const std::string samples = testenv::CorpusDir() + "/jpeg/camera/exif-samples/";
    for (const char* n : kNames) fs::copy_file(samples + n, dir + "/DCIM/100/" + n);
    fs::copy_file(samples + "Sony_HDR-HC3.jpg", dir + "/DCIM/101/Sony_HDR-HC3.jpg");
    testenv::WriteBytes(out + "/Nikon_D70.jpg", {'o', 'l', 'd'});
  }
  CCameraId Id() const { return {"Directory Browse", "disk:" + dir}; }
  int OnCamera() const {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) n += e.is_regular_file();
    return n;
  }
};

}  // namespace

TEST(CameraImport, NamesComeFromTheCameraAndTheMimeType) {
  const struct {
    CCameraImport::Picture picture;
    std::string target;
  } cases[] = {{{"/DCIM", "IMG_0001", "image/jpeg"}, "IMG_0001.jpg"},
               {{"/DCIM", "IMG_0001.JPG", "image/png"}, "IMG_0001.JPG"},
               {{"/DCIM", "SCAN", "image/tiff"}, "SCAN.tif"},
               {{"/DCIM", "SCAN", "image/bmp"}, "SCAN.bmp"},
               {{"/DCIM", "CLIP", "video/mpeg"}, ""},
               {{"/DCIM", "..", "image/jpeg"}, ""},
               {{"/DCIM", "a\\b.jpg", "image/jpeg"}, ""}};
  for (const auto& c : cases) EXPECT_EQ(CCameraImport::TargetName(c.picture), c.target) << c.picture.name;

  testenv::RecordingStore settings;
  const std::vector<CCameraId> detected = {{"Nikon DSC D70", "usb:001,005"}};
  auto detect = [&] { return detected; };
  EXPECT_EQ(CCameraImport::Cameras(&settings, detect), detected);
  settings.values[{"Options", "CameraPort"}] = "disk:/media/card";
  const std::vector<CCameraId> both = {{"Directory Browse", "disk:/media/card"}, detected[0]};
  EXPECT_EQ(CCameraImport::Cameras(&settings, detect), both);
  EXPECT_EQ(CCameraImport::Label(both[0]), "Directory Browse (disk:/media/card)");
}

TEST(CameraImport, ReplacesOnlyAfterYesAndErasesOnlyWhenAllArrived) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2", "cmp");
  const struct {
    int answer;
    bool result;
    bool nikonReplaced;
    int written;  // of the four; -1: those before the question
    int leftOnCamera;
  } cases[] = {{plat::IDNO, false, false, 3, 4}, {plat::IDCANCEL, false, false, -1, 4}, {plat::IDYES, true, true, 4, 0}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    Card card("import" + std::to_string(n++));
    CCameraImport import(card.Id());
    std::vector<CCameraImport::Picture> pictures;
    ASSERT_TRUE(import.ListPictures(pictures));
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[3].folder, "/DCIM/101");
    EXPECT_EQ(pictures[3].mime, "image/jpeg");
    testenv::ScriptedPrompter prompter;
    prompter.answers = {c.answer};
    EXPECT_EQ(import.Transfer(card.out, pictures, true, &prompter, nullptr), c.result);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, KalveroStrings().Format(IDS_CONFIRM_OVERWRITE, {"Nikon_D70.jpg", card.out}));
    int written = 0;  // pictures that arrived
    for (const auto& p : pictures) {
      const std::string target = card.out + "/" + p.name;
      if (p.name == "Nikon_D70.jpg" && !c.nikonReplaced) {
        EXPECT_EQ(testenv::ReadBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
      } else if (fs::exists(target)) {
        ++written;
        if (c.leftOnCamera) {
          EXPECT_EQ(testenv::RunTool({std::string("cmp"), card.dir + p.folder + "/" + p.name, target}), 0) << p.name;
        }
      }
    }
    const auto asked = std::find_if(pictures.begin(), pictures.end(), [](const auto& p) { return p.name == "Nikon_D70.jpg"; });
    EXPECT_EQ(written, c.written >= 0 ? c.written : int(asked - pictures.begin()));
    EXPECT_EQ(card.OnCamera(), c.leftOnCamera);
  }
}

// Cancel during a run keeps what arrived whole, leaves no temporary and
// erases nothing on the camera.
TEST(CameraImport, CancelKeepsWhatArrivedAndErasesNothing) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  for (const bool duringDownload : {false, true}) {
    SCOPED_TRACE(duringDownload);
    Card card(std::string("import-cancel") + (duringDownload ? "1" : "0"));
    fs::remove(card.out + "/Nikon_D70.jpg");
    CCameraImport import(card.Id());
    std::vector<CCameraImport::Picture> pictures;
    ASSERT_TRUE(import.ListPictures(pictures));
    int calls = 0;  // of the second picture: the first before it starts, the next from its download
    import.onProgress = [&](const std::string& name, uint64_t, uint64_t) {
      return name != pictures[1].name || (duringDownload && ++calls == 1);
    };
    testenv::ScriptedPrompter prompter;
    EXPECT_FALSE(import.Transfer(card.out, pictures, true, &prompter, nullptr));
    EXPECT_TRUE(import.Cancelled());
    std::vector<std::string> arrived;
    for (const auto& e : fs::directory_iterator(card.out)) arrived.push_back(e.path().filename().string());
    EXPECT_EQ(arrived, std::vector<std::string>{pictures[0].name});
    EXPECT_EQ(testenv::ReadBytes(card.out + "/" + pictures[0].name),
              testenv::ReadBytes(card.dir + pictures[0].folder + "/" + pictures[0].name));
    EXPECT_EQ(card.OnCamera(), 4);
    EXPECT_EQ(import.Report().arrived, 1);
  }
}

// A second import of the same card asks once with "No to all" or "Yes to all".
TEST(CameraImport, ToAllAnswersTheRestOfTheRun) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  for (const int answer : {int(CCameraImport::kNoToAll), int(CCameraImport::kYesToAll)}) {
    SCOPED_TRACE(answer);
    Card card("import-all" + std::to_string(answer));
    CCameraImport import(card.Id());
    std::vector<CCameraImport::Picture> pictures;
    ASSERT_TRUE(import.ListPictures(pictures));
    for (const auto& p : pictures) testenv::WriteBytes(card.out + "/" + p.name, {'o', 'l', 'd'});
    int asked = 0;
    import.askReplace = [&](const std::string&) { return ++asked, answer; };
    EXPECT_EQ(import.Transfer(card.out, pictures, false, nullptr, nullptr), answer == CCameraImport::kYesToAll);
    EXPECT_EQ(asked, 1);
    for (const auto& p : pictures) {
      const std::vector<uint8_t> now = testenv::ReadBytes(card.out + "/" + p.name);
      if (answer == CCameraImport::kYesToAll)
        EXPECT_EQ(now, testenv::ReadBytes(card.dir + p.folder + "/" + p.name)) << p.name;
      else
        EXPECT_EQ(now, (std::vector<uint8_t>{'o', 'l', 'd'})) << p.name;
    }
  }
}

// With erase, a picture goes on the camera only while its own copy is in
// the folder whole: one whose copy changed before the erase stays.
TEST(CameraImport, ErasesAPictureOnlyWhileItsOwnCopyIsWhole) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  // The folder as the chooser may give it, with a "/" at its end too.
  for (const std::string end : {"", "/"}) {
    SCOPED_TRACE("folder ending in \"" + end + "\"");
    Card card("import-whole" + std::to_string(end.size()));
    fs::remove(card.out + "/Nikon_D70.jpg");
    // The card's counter began again: Canon_40D.jpg in both folders.
    fs::copy_file(testenv::CorpusDir() + "/jpeg/camera/exif-samples/Fujifilm_FinePix_E500.jpg",
                  card.dir + "/DCIM/101/Canon_40D.jpg");
    CCameraImport import(card.Id());
    std::vector<CCameraImport::Picture> pictures;
    ASSERT_TRUE(import.ListPictures(pictures));
    ASSERT_EQ(pictures.size(), 5u);
    import.onStep = [&](CCameraImport::Step step) {
      if (step == CCameraImport::Step::Erase) testenv::WriteBytes(card.out + "/Canon_40D_1.jpg", {'c', 'u', 't'});
      return true;
    };
    testenv::ScriptedPrompter prompter;
    EXPECT_TRUE(import.Transfer(card.out + end, pictures, true, &prompter, nullptr));
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(import.Report().arrived, 5);
    EXPECT_FALSE(import.Erased());
    // The summary says under which name the second one arrived.
    ASSERT_EQ(import.Report().renamed.size(), 1u);
    EXPECT_EQ(import.Report().renamed[0].from, "/DCIM/101/Canon_40D.jpg");
    EXPECT_EQ(import.Report().renamed[0].as, "Canon_40D_1.jpg");
    // Only the picture whose copy was cut stays.
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(card.dir))
      if (e.is_regular_file()) left.push_back(fs::relative(e.path(), card.dir).string());
    EXPECT_EQ(left, std::vector<std::string>{"DCIM/101/Canon_40D.jpg"});
  }
}

// A link whose file is gone is a name the import would replace: asked
// about as a file that is there, and kept at No.
TEST(CameraImport, ADanglingLinkAtATargetIsAskedAbout) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  Card card("import-link");
  fs::remove(card.out + "/Nikon_D70.jpg");
  fs::create_symlink(card.out + "/gone.jpg", card.out + "/Nikon_D70.jpg");
  CCameraImport import(card.Id());
  std::vector<CCameraImport::Picture> pictures;
  ASSERT_TRUE(import.ListPictures(pictures));
  testenv::ScriptedPrompter prompter;
  prompter.answers = {plat::IDNO};
  EXPECT_FALSE(import.Transfer(card.out, pictures, false, &prompter, nullptr));
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, KalveroStrings().Format(IDS_CONFIRM_OVERWRITE, {"Nikon_D70.jpg", card.out}));
  EXPECT_TRUE(fs::is_symlink(card.out + "/Nikon_D70.jpg"));
  EXPECT_EQ(import.Report().arrived, 3);
}

// The name a second picture of a name gets is one no file in the folder
// has: a Canon_40D_1.jpg there before stays as it was, unasked.
TEST(CameraImport, TheSecondPicturesNameIsNoneInTheFolder) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("gphoto2");
  Card card("import-taken");
  fs::copy_file(testenv::CorpusDir() + "/jpeg/camera/exif-samples/Fujifilm_FinePix_E500.jpg",
                card.dir + "/DCIM/101/Canon_40D.jpg");
  fs::remove(card.out + "/Nikon_D70.jpg");
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  testenv::WriteBytes(card.out + "/Canon_40D_1.jpg", old);
  CCameraImport import(card.Id());
  std::vector<CCameraImport::Picture> pictures;
  ASSERT_TRUE(import.ListPictures(pictures));
  testenv::ScriptedPrompter prompter;
  EXPECT_TRUE(import.Transfer(card.out, pictures, false, &prompter, nullptr));
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(testenv::ReadBytes(card.out + "/Canon_40D_1.jpg"), old);
  EXPECT_EQ(testenv::ReadBytes(card.out + "/Canon_40D_2.jpg"),
            testenv::ReadBytes(card.dir + "/DCIM/101/Canon_40D.jpg"));
}
