// A camera on libgphoto2: its "Directory Browse" camera over a folder of
// ours, with the gphoto2 tool reading the same camera as the oracle.
#include <filesystem>
#include <sstream>

#include "editor/browse/CameraFileName.h"
#include "editor/browse/CameraScript.h"
#include "editor/browse/OlympusSource.h"
#include "editor/shell/IStatusPanes.h"
#include "editor/shell/KalveroStrings.h"
#include "tests/editor/browse/CameraFakes.h"
#include "tests/support/FatDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestPictures.h"

namespace fs = std::filesystem;

namespace {

constexpr char kGphoto[] = "gphoto2";
// The libgphoto2 driver that presents a plain folder as a camera, reached through a port of the
// form "disk:" plus the path.
constexpr char kModel[] = "Directory Browse";

// The tests count on these ten: they are the whole of 100OLYMP, and "11-tests.jpg" stands for a
// picture without an EXIF thumbnail.
const char* const kPictures[] = {"22-canon_tags.jpg", "45-gps_ifd.jpg",   "DSCN0021.jpg",   "DSCN0027.jpg",
                                 "canon-ixus.jpg",    "fujifilm-dx10.jpg", "kodak-dc240.jpg", "nikon-e950.jpg",
                                 "olympus-c960.jpg",  "11-tests.jpg"};

std::string Samples() { return testenv::CorpusDir() + "/jpeg/camera/exif-samples"; }

// "folder/name" of every file gphoto2 lists on the camera over dir.
std::vector<std::string> GphotoList(const std::string& dir) {
  // Runs gphoto2 as a process of its own, so each call reads the folder afresh and sees what a
  // source has deleted since. Failures are reported with EXPECT, as ASSERT cannot be used in a
  // function that returns a value.
  std::vector<uint8_t> out;
  EXPECT_EQ(testenv::RunTool({kGphoto, "--port", "disk:" + dir, "--camera", kModel, "-L"}, &out), 0);
  std::istringstream lines(std::string(out.begin(), out.end()));
  std::vector<std::string> files;
  std::string folder;
  for (std::string line; std::getline(lines, line);) {
    // A heading names the folder in quotes and the numbered lines after it belong to that folder,
    // so the folder is kept from line to line. The 8 is the length of "folder '", and the search
    // for the closing quote runs from the end, so an apostrophe inside the folder's name survives.
    const size_t quote = line.find("folder '");
    if (quote != std::string::npos) {
      folder = line.substr(quote + 8, line.rfind('\'') - quote - 8);
    } else if (!line.empty() && line[0] == '#') {
      std::istringstream words(line);
      std::string number, name;
      // The name is read as one word, so files put on a test card must have names without spaces.
      words >> number >> name;
      // The top folder is "/" itself. It is dropped here so that its files come out as "/TOP.JPG"
      // and not "//TOP.JPG".
      files.push_back((folder == "/" ? "" : folder) + "/" + name);
    }
  }
  return files;
}

// Keeps the progress values in the order they were shown, for the tests to look at afterwards. The
// other calls are accepted and ignored.
class Panes : public IStatusPanes {
 public:
  std::vector<int64_t> percents;
  int ClientWidth() const override { return 400; }
  void SetPaneText(int, const std::string&) override {}
  void SetPaneWidth(int, int) override {}
  void SetPaneTextColor(int, plat::ColorRef) override {}
  void EnablePaneProgressBar(int, int64_t, bool) override {}
  void SetPaneProgress(int, int64_t value) override { percents.push_back(value); }
  void UpdateStatusBar(int, plat::ColorRef) override {}
};

// The second download reports 40 % before it starts, as a camera would.
class ReportingSource : public COlympusSource {
 public:
  using COlympusSource::COlympusSource;
  bool CopyFile(const std::string& source, const std::string& target) override {
    // Finished() is 1 exactly between the end of the first picture and that of the second, so the
    // extra report falls at the start of the second download.
    if (Finished() == 1) OnCameraProgress(40);
    return COlympusSource::CopyFile(source, target);
  }
};

// A card with twelve files in two folders, an empty target folder and the environment that leads a
// source to them. env points at members of the same object, so a CameraDir must not be copied or
// moved, and the tests declare it before the source so that it outlives it.
struct CameraDir {
  std::string dir, out;
  testenv::RecordingStore settings;
  testenv::ScriptedPrompter prompter;
  Panes panes;
  CCameraEnv env;
  camerafake::Tree tree;
  camerafake::List list;

  explicit CameraDir(const std::string& name) {
    dir = testenv::TempFolder(name + "/card");
    out = testenv::TempFolder(name + "/out");
    fs::create_directories(dir + "/DCIM/100OLYMP");
    fs::create_directories(dir + "/DCIM/101OLYMP");
    for (const char* p : kPictures) fs::copy_file(Samples() + "/" + p, dir + "/DCIM/100OLYMP/" + p);
    // A backslash is an ordinary character in a Linux file name, so gphoto2 lists this file while
    // the source has to leave it out.
    fs::copy_file(Samples() + "/Canon_40D.jpg", dir + "/DCIM/101OLYMP/IMG\\x.jpg");
    fs::copy_file(Samples() + "/Nikon_D70.jpg", dir + "/DCIM/101OLYMP/NIKON.JPG");
    settings.values[{"Options", "CameraPort"}] = "disk:" + dir;
    env.settings = &settings;
    env.prompter = &prompter;
    env.status = &panes;
  }
  // The pictures of one folder, selected.
  void Show(COlympusSource& source, const std::string& folder) {
    // The order matters: the list is filled from the folder selected in the tree, and SelectAll
    // can only mark what is already in the list.
    source.SelectPath(tree, source.RootPath() + folder);
    source.FillList(tree, list);
    list.SelectAll();
  }
};

// cmp is needed as well as gphoto2, for the byte comparison of downloaded files.
#define REQUIRE_CAMERA()                         \
  KALVERO_REQUIRE_CORPUS();                      \
  KALVERO_REQUIRE_TOOL(kGphoto, "cmp")

}  // namespace

TEST(CameraFileName, RefusesNamesThatAreNoPlainFileName) {
  const struct {
    // A std::string, so that one case can hold a NUL in the middle. It is built with its length of
    // 7, as a plain literal would end at the NUL and pass as the harmless "a". Leading dots are no
    // reason to refuse: "..x.jpg" is a valid name, while ".." is not.
    std::string name;
    bool safe;
  } cases[] = {{"P1010001.JPG", true}, {"..x.jpg", true},      {"", false},          {".", false},
               {"..", false},          {"..\\x.jpg", false},  {"DCIM/x.jpg", false}, {"/etc", false},
               {std::string("a\0b.jpg", 7), false}};
  for (const auto& c : cases) EXPECT_EQ(IsSafeCameraFileName(c.name), c.safe) << c.name;
  EXPECT_EQ(ExtensionForMimeType("image/jpeg"), ".jpg");
  EXPECT_EQ(ExtensionForMimeType("image/x-ms-bmp"), ".bmp");
  EXPECT_EQ(ExtensionForMimeType("image/png"), ".png");
  EXPECT_EQ(ExtensionForMimeType("image/tiff"), ".tif");
  // A type without a known picture extension gives an empty string.
  EXPECT_EQ(ExtensionForMimeType("video/mpeg"), "");
}

TEST(GPhotoSource, ChoosesTheCameraBySettings) {
  const std::vector<CCameraId> detected = {{"Nikon DSC D70", "usb:001,005"}, {"Canon PowerShot", "serial:/dev/ttyS2"},
                                           {"Olympus C-8080", "usb:002,003"}};
  const struct {
    int olymposPort;
    std::string cameraPort;
    CCameraId expected;
  } cases[] = {
      {0, "", detected[0]},
      {3, "", {"Canon PowerShot", "serial:/dev/ttyS2"}},
      {1, "", {"", "serial:/dev/ttyS0"}},
      {5, "", detected[0]},
      {7, "", detected[0]},
      {0, "disk:/media/card", {"Directory Browse", "disk:/media/card"}},
      {2, "usb:002,003", {"Olympus C-8080", "usb:002,003"}},
      {0, "usb:009,009|Canon EOS 5D", {"Canon EOS 5D", "usb:009,009"}},
  };
  // A non-empty CameraPort wins over the number, as the case with 2 and a USB port shows. It may
  // carry its model after a "|"; otherwise the model is looked up among the detected cameras by
  // port. Without it, number 3 means /dev/ttyS2 and 1 means /dev/ttyS0, one less than the number.
  // A serial port where nothing was detected still gets chosen, with an empty model.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cameraPort + " " + std::to_string(c.olymposPort));
    EXPECT_EQ(COlympusSource::ChooseCamera(c.olymposPort, c.cameraPort, detected), c.expected);
  }
  // With number 5 a camera on a serial port is passed over, so a list holding just that one gives
  // no camera at all.
  EXPECT_EQ(COlympusSource::ChooseCamera(5, "", {detected[1]}), CCameraId{});
  EXPECT_EQ(COlympusSource::ChooseCamera(0, "", {}), CCameraId{});
}

TEST(GPhotoSource, ListsAsGphoto2DoesAndDownloadsTheFilesUnchanged) {
  REQUIRE_CAMERA();
  CameraDir cam("gp-list");
  COlympusSource source(cam.env);
  ASSERT_TRUE(source.Open(cam.tree));
  EXPECT_EQ(source.RootPath(), kModel);
  std::vector<std::string> expected;
  for (const std::string& f : GphotoList(cam.dir))
    if (f.find('\\') == std::string::npos) expected.push_back(std::string(kModel) + f);
  // Twelve files on the card less the one with the backslash. The count is checked first so that
  // an empty listing on both sides could not pass as equal.
  ASSERT_EQ(expected.size(), 11u);
  EXPECT_EQ(source.Files(), expected);
  // The digit after the colon tells whether a folder has pictures of its own and is no count:
  // 100OLYMP holds ten and still shows 1.
  EXPECT_EQ(cam.tree.Lines(), (std::vector<std::string>{"Directory Browse:0", "Directory Browse|DCIM:0",
                                                         "Directory Browse|DCIM|100OLYMP:1",
                                                         "Directory Browse|DCIM|101OLYMP:1"}));

  cam.Show(source, "/DCIM/101OLYMP");
  ASSERT_EQ(cam.list.Count(), 1);  // "IMG\x.jpg" is not offered
  cam.Show(source, "/DCIM/100OLYMP");
  ASSERT_EQ(cam.list.Count(), 10);
  // The last argument is false for a copy and true for a move.
  EXPECT_TRUE(source.CopyOrMoveTo(cam.list, cam.out, false));
  for (const char* p : kPictures)
    EXPECT_EQ(testenv::RunTool({std::string("cmp"), cam.dir + "/DCIM/100OLYMP/" + p, cam.out + "/" + p}), 0) << p;
  EXPECT_EQ(cam.panes.percents.back(), 100);

  // The preview is the EXIF thumbnail; without one the picture itself.
  for (size_t i = 0; i < source.Files().size(); ++i) {
    const std::string name = source.GetFileName(int(i));
    if (name != "canon-ixus.jpg" && name != "11-tests.jpg") continue;
    SCOPED_TRACE(name);
    // GetThumbnail answers only with a thumbnail embedded in the file, so it gives null for
    // "11-tests.jpg". GetCachedThumbnail still has a picture for that one, with a longer side of
    // 160.
    std::unique_ptr<CDib> preview = source.GetThumbnail(int(i));
    if (name == "11-tests.jpg") {
      EXPECT_FALSE(preview);
      const CDib* thumb = source.GetCachedThumbnail(int(i));
      ASSERT_TRUE(thumb);
      EXPECT_EQ(std::max(thumb->Width(), thumb->Lines()), 160);
      continue;
    }
    ASSERT_TRUE(preview);
    std::vector<uint8_t> bytes;
    // ExifTool cuts the embedded JPEG out byte for byte. Both sides then decode the same data,
    // which is why the largest difference allowed is 0.
    ASSERT_EQ(testenv::RunTool({std::string(testenv::tools::kExiftool), "-b", "-ThumbnailImage", cam.dir + "/DCIM/100OLYMP/" + name},
                               &bytes),
              0);
    testenv::WriteBytes(testenv::TempPath("gp-list/thumb.jpg"), bytes);
    CDib oracle(testenv::TempPath("gp-list/thumb.jpg").c_str());
    EXPECT_EQ(testenv::MaxDiff(*preview, oracle), 0);
  }
}

TEST(GPhotoSource, DeletesFromTheLastPictureAndStopsAtAFailure) {
  REQUIRE_CAMERA();
  CameraDir cam("gp-delete");
  COlympusSource source(cam.env);
  ASSERT_TRUE(source.Open(cam.tree));
  ASSERT_GE(source.Files().size(), 9u);
  // GetFileName counts from 0 while DeleteFiles takes numbers from 1 as text, so index 1 is "2", 4
  // is "5" and 8 is "9". The names are read before anything is deleted.
  const std::string second = source.GetFileName(1), fifth = source.GetFileName(4), ninth = source.GetFileName(8);
  const size_t before = GphotoList(cam.dir).size();
  fs::remove(cam.dir + "/DCIM/100OLYMP/" + fifth);  // gone behind the source's back: its delete fails
  // Work runs from the highest number down: 9 is deleted, 5 fails, and 2 is not reached. Going
  // from the end keeps the lower numbers valid while files disappear.
  EXPECT_FALSE(source.DeleteFiles({"2", "5", "9"}));
  const std::vector<std::string> left = GphotoList(cam.dir);

  auto has = [&](const std::string& name) {
    return std::find(left.begin(), left.end(), "/DCIM/100OLYMP/" + name) != left.end();
  };
  EXPECT_FALSE(has(ninth));
  EXPECT_TRUE(has(second));
  // Two files are gone: the ninth, and the fifth that the test removed itself.
  EXPECT_EQ(left.size(), before - 2);

  // A fresh source, because the first one's list was read before the files went away. Its numbers
  // 1 and 3 refer to the card as it is now.
  COlympusSource again(cam.env);
  ASSERT_TRUE(again.Open(cam.tree));
  const std::string first = again.GetFileName(0), third = again.GetFileName(2);
  EXPECT_TRUE(again.DeleteFiles({"1", "3"}));
  EXPECT_EQ(GphotoList(cam.dir).size(), before - 4);
  EXPECT_FALSE(fs::exists(cam.dir + "/DCIM/100OLYMP/" + first));
  EXPECT_FALSE(fs::exists(cam.dir + "/DCIM/100OLYMP/" + third));
  // Numbers start at 1, so "0" is refused, and so is text that is no number.
  EXPECT_FALSE(again.DeleteFiles({"0"}));
  EXPECT_FALSE(again.DeleteFiles({"x"}));
}

TEST(GPhotoSource, ProgressCountsHundredthsOfPictures) {
  REQUIRE_CAMERA();
  CameraDir cam("gp-progress");
  ReportingSource source(cam.env);
  ASSERT_TRUE(source.Open(cam.tree));
  cam.Show(source, "/DCIM/100OLYMP");
  // Cuts the selection of ten down to the first three, which gives round sums: three pictures make
  // a total of 300 hundredths.
  cam.list.selected.resize(3);
  std::vector<std::string> sources, targets;
  ASSERT_EQ(source.GetSelection(cam.list, cam.out, sources, targets), 3);
  EXPECT_EQ(sources, (std::vector<std::string>{"1", "2", "3"}));
  // Sets the total that the percentages are worked out from, so it has to come before Transfer.
  source.PrepareTransfer(sources);
  EXPECT_EQ(source.Total(), 300u);
  EXPECT_TRUE(source.Transfer(sources, targets, false));
  // The camera's own reports of each download, and 40 % of the second
  // (hundredths 140 of 300) between the first's end and the second's.
  std::vector<int64_t> shown = cam.panes.percents;
  // 140 of 300 is 46.7 %, shown as 47. The value before it must be 33, the 100 of 300 reached when
  // the first picture ended.
  const auto at = std::find(shown.begin(), shown.end(), 47);
  ASSERT_NE(at, shown.end());
  ASSERT_NE(at, shown.begin());
  EXPECT_EQ(*(at - 1), 33);
  // The camera's real reports for the second picture start again below 47, so the values would
  // step back there. With the added report taken out, the rest must rise or stay level. The erase
  // also ends the use of the iterator.
  shown.erase(at);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(shown.back(), 100);
}

TEST(GPhotoSource, NoCameraFailsTheOpen) {
  CCameraEnv env;
  testenv::RecordingStore settings;
  // Both halves are wrong on purpose: the folder does not exist, and the model after the "|" is
  // none that libgphoto2 knows.
  settings.values[{"Options", "CameraPort"}] = "disk:" + testenv::TempFolder("gp-none") + "/missing|No Such Model";
  env.settings = &settings;
  COlympusSource source(env);
  camerafake::Tree tree;
  EXPECT_FALSE(source.Open(tree));
  // The second argument replaces the detection of cameras, here with one that finds none. This
  // covers the case of no port set and nothing plugged in.
  COlympusSource nothing(CCameraEnv{}, [] { return std::vector<CCameraId>(); });
  EXPECT_FALSE(nothing.Open(tree));
  // Asking a source that was not opened for a thumbnail must give null and not reach for a camera.
  EXPECT_EQ(nothing.GetThumbnail(0), nullptr);
}

TEST(GPhotoSource, AFileAbove2GiBIsNotFetched) {
  REQUIRE_CAMERA();
  const std::string dir = testenv::TempFolder("gp-big/card");
  fs::create_directories(dir + "/DCIM/100");
  fs::copy_file(Samples() + "/Canon_40D.jpg", dir + "/DCIM/100/A.JPG");
  // One byte over the limit, 2147483649. The shift is done in 64 bits because 2 << 30 does not fit
  // an int. The file takes hardly any disk space, as the added part is a hole.
  fs::resize_file(fs::path(dir + "/DCIM/100/A.JPG"), (uint64_t(2) << 30) + 1);  // sparse
  camerafake::DiskCamera camera(dir);
  COlympusSource source(camera.env);
  camerafake::Tree tree;
  ASSERT_TRUE(source.Open(tree));
  ASSERT_EQ(source.Files().size(), 1u);
  const std::string target = testenv::TempFolder("gp-big/out") + "/A.JPG";
  EXPECT_FALSE(source.CopyFile("1", target));
  // A refused download must not leave an empty or partial file behind.
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(source.LoadImage(0), nullptr);
}

// A folder's own pictures show beside its subfolders, the camera's top
// level too, as gphoto2 lists them.
TEST(GPhotoSource, AFolderShowsItsOwnPicturesBesideItsSubfolders) {
  REQUIRE_CAMERA();
  const std::string dir = testenv::TempFolder("gp-top/card");
  fs::create_directories(dir + "/DCIM/100");
  fs::copy_file(Samples() + "/Canon_40D.jpg", dir + "/TOP.JPG");
  fs::copy_file(Samples() + "/Nikon_D70.jpg", dir + "/DCIM/MID.JPG");
  fs::copy_file(Samples() + "/Canon_40D.jpg", dir + "/DCIM/100/LOW.JPG");
  camerafake::DiskCamera camera(dir);
  COlympusSource source(camera.env);
  camerafake::Tree tree;
  ASSERT_TRUE(source.Open(tree));
  std::vector<std::string> expected;
  for (const std::string& f : GphotoList(dir)) expected.push_back(std::string(kModel) + f);
  std::vector<std::string> files = source.Files();
  // Both lists are sorted because only the set of files matters here, not the order in which
  // folders and their pictures are visited.
  std::sort(files.begin(), files.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
  EXPECT_EQ(tree.Lines(), (std::vector<std::string>{"Directory Browse:1", "Directory Browse|DCIM:1",
                                                     "Directory Browse|DCIM|100:1"}));
  camerafake::List list;
  source.SelectPath(tree, source.RootPath());
  // The top folder offers its one picture only; those in DCIM and DCIM/100 do not count towards
  // it.
  ASSERT_EQ(source.FillList(tree, list), 1);
  EXPECT_EQ(source.GetFileName(list.items[0]), "TOP.JPG");
}

// The pane's move onto a card that does not tell DUP.JPG from dup.jpg:
// both arrive (the second as dup_1.jpg, said in the summary by its place
// on the camera) with no question, and both go on the camera.
TEST(GPhotoSource, TwoPicturesOfOneNameOnADiskThatIgnoresCaseBothArrive) {
  REQUIRE_CAMERA();
  testenv::FatDisk disk("gp-fat");
  KALVERO_REQUIRE_FAT(disk);
  const std::string dir = testenv::TempFolder("gp-case/card");
  fs::create_directories(dir + "/DCIM/100");
  fs::copy_file(Samples() + "/Canon_40D.jpg", dir + "/DCIM/100/DUP.JPG");
  fs::copy_file(Samples() + "/Nikon_D70.jpg", dir + "/DCIM/100/dup.jpg");
  camerafake::DiskCamera camera(dir);  // every question: its default answer
  testenv::ScriptedPrompter& prompter = camera.prompter;
  COlympusSource source(camera.env);
  camerafake::Tree tree;
  camerafake::List list;
  ASSERT_TRUE(source.Open(tree));
  source.SelectPath(tree, source.RootPath() + "/DCIM/100");
  ASSERT_EQ(source.FillList(tree, list), 2);
  list.SelectAll();
  // Which of the two names comes first depends on the camera's listing, so the expected names are
  // taken from the list and not fixed. They have to be read before the move empties the camera.
  const std::string first = source.GetFileName(list.items[0]), second = source.GetFileName(list.items[1]);
  // The later picture gets "_1" between stem and extension and keeps its own case: "dup.jpg"
  // becomes "dup_1.jpg", "DUP.JPG" would become "DUP_1.JPG".
  const std::string renamed = fs::path(second).stem().string() + "_1" + fs::path(second).extension().string();
  EXPECT_TRUE(source.CopyOrMoveTo(list, disk.Path(), true));
  std::vector<std::string> arrived;
  for (const auto& e : fs::directory_iterator(disk.Path())) arrived.push_back(e.path().filename().string());
  std::sort(arrived.begin(), arrived.end());
  std::vector<std::string> want{first, renamed};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(arrived, want);
  // The two cards' files come from different samples, so comparing bytes shows that neither
  // picture was written over the other or swapped with it.
  const auto sample = [](const std::string& name) {
    return testenv::ReadBytes(Samples() + (name == "DUP.JPG" ? "/Canon_40D.jpg" : "/Nikon_D70.jpg"));
  };
  EXPECT_EQ(testenv::ReadBytes(disk.Path() + "/" + first), sample(first));
  EXPECT_EQ(testenv::ReadBytes(disk.Path() + "/" + renamed), sample(second));
  ASSERT_EQ(prompter.asked.size(), 1u);  // the summary, no question
  EXPECT_EQ(prompter.asked[0].text, KalveroStrings().Format(67202, {2, 2, disk.Path()}) + "\n\n" +
                                        KalveroStrings().Format(67250, {1}) + "\n" +
                                        KalveroStrings().Format(67251, {"/DCIM/100/" + second, renamed}));
  EXPECT_TRUE(fs::is_empty(dir + "/DCIM/100"));
}

// A move takes a picture off the camera only while its own copy is there
// whole: one whose copy changed after it arrived stays on the camera.
TEST(GPhotoSource, AMoveKeepsThePictureWhoseCopyChanged) {
  REQUIRE_CAMERA();
  // Damages one copy between the end of the transfer and the deletion from the camera. The base
  // class goes first, so the cut falls after its own work on the finished transfer.
  class CuttingSource : public COlympusSource {
   public:
    using COlympusSource::COlympusSource;
    std::string cut;  // the copy to cut once every picture arrived
   protected:
    void TransferEnded() override {
      COlympusSource::TransferEnded();
      testenv::WriteBytes(cut, {'c', 'u', 't'});
    }
  };
  const std::string dir = testenv::TempFolder("gp-move-cut/card");
  const std::string out = testenv::TempFolder("gp-move-cut/out");
  fs::create_directories(dir + "/DCIM/100");
  fs::copy_file(Samples() + "/Canon_40D.jpg", dir + "/DCIM/100/A.JPG");
  fs::copy_file(Samples() + "/Nikon_D70.jpg", dir + "/DCIM/100/B.JPG");
  camerafake::DiskCamera camera(dir);
  CuttingSource source(camera.env);
  source.cut = out + "/B.JPG";
  camerafake::Tree tree;
  camerafake::List list;
  ASSERT_TRUE(source.Open(tree));
  source.SelectPath(tree, source.RootPath() + "/DCIM/100");
  ASSERT_EQ(source.FillList(tree, list), 2);
  list.SelectAll();
  // Keeping a picture back does not make the move fail: the result is still true, A.JPG is gone
  // and B.JPG remains with its bytes unchanged.
  EXPECT_TRUE(source.CopyOrMoveTo(list, out, true));
  EXPECT_FALSE(fs::exists(dir + "/DCIM/100/A.JPG"));
  EXPECT_EQ(testenv::ReadBytes(dir + "/DCIM/100/B.JPG"), testenv::ReadBytes(Samples() + "/Nikon_D70.jpg"));
}

// A camera script that changes each copy as it arrives (turns it, tags it)
// makes the copy the picture's own: a move still takes the pictures off
// the camera.
TEST(GPhotoSource, AMoveWithACameraScriptThatChangesTheCopiesEmptiesTheCamera) {
  REQUIRE_CAMERA();
  // Stands in for a script engine: it makes each copy one byte longer and ignores the script's
  // path. The copy then no longer matches the camera's file in size, which must not be taken for
  // damage.
  struct Tagging : ICameraScript {
    bool Run(const std::string& file, const std::string&) override {
      std::vector<uint8_t> bytes = testenv::ReadBytes(file);
      bytes.push_back(0);
      return testenv::WriteBytes(file, bytes);
    }
  } tagging;
  const std::string dir = testenv::TempFolder("gp-move-script/card");
  const std::string out = testenv::TempFolder("gp-move-script/out");
  const std::string script = testenv::TempFolder("gp-move-script") + "/tag.vbs";
  // A lone apostrophe is an empty comment in VBScript, so the file exists and has content but does
  // nothing.
  testenv::WriteBytes(script, {'\''});
  fs::create_directories(dir + "/DCIM/100");
  fs::copy_file(Samples() + "/Canon_40D.jpg", dir + "/DCIM/100/A.JPG");
  fs::copy_file(Samples() + "/Nikon_D70.jpg", dir + "/DCIM/100/B.JPG");
  camerafake::DiskCamera camera(dir);
  camera.settings.values[{"Options", "UseCameraScript"}] = "1";
  camera.settings.values[{"Options", "CameraScript"}] = script;
  camera.env.script = &tagging;
  COlympusSource source(camera.env);
  camerafake::Tree tree;
  camerafake::List list;
  ASSERT_TRUE(source.Open(tree));
  source.SelectPath(tree, source.RootPath() + "/DCIM/100");
  ASSERT_EQ(source.FillList(tree, list), 2);
  list.SelectAll();
  EXPECT_TRUE(source.CopyOrMoveTo(list, out, true));
  // Exactly one byte more shows that the script ran once on this copy, so the empty camera below
  // is not just the result of a move without a script.
  EXPECT_EQ(testenv::ReadBytes(out + "/A.JPG").size(), fs::file_size(Samples() + "/Canon_40D.jpg") + 1);
  EXPECT_TRUE(fs::is_empty(dir + "/DCIM/100"));
}
