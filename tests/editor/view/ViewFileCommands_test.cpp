/*
 * Runs the view's file commands on real files in temporary folders and checks the outcome on disk.
 * The EXIF commands are started by number on the files a fake browser reports as selected, and
 * exiftool, an independent reader, confirms what was written. Renaming, e-mail attachments and
 * argument splitting are called directly, while deletion and white balance need a real CChildView
 * from the fixture. Prompts go to a scripted prompter, which records each question and gives
 * prepared answers.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/view/ChildView.h"
#include "editor/view/ExifCommands.h"
#include "editor/view/ViewFileCommands.h"
#include "editor/view/ViewTransforms.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/Paint24.h"
#include "tests/support/FatDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const char kCamera[] = "jpeg/camera/exif-samples/Canon_40D.jpg";  // 100 x 68, DateTimeOriginal 2008:05:30 15:56:01

// Returns what the tool printed, without the line ends at its end. A tool that exits with an error
// gives "<failed>", so comparing with "" proves both that it ran and that it printed nothing.
std::string Out(const std::vector<std::string>& argv) {
  std::vector<uint8_t> out;
  if (testenv::RunTool(argv, &out) != 0) return "<failed>";
  std::string s(out.begin(), out.end());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// A folder of its own for each test, filled with copies of the camera file.
std::string Folder(const std::string& name, const std::vector<std::string>& copies) {
  const std::string dir = testenv::TempFolder(name);
  for (const std::string& c : copies) fs::copy_file(testenv::CorpusDir() + "/" + kCamera, dir + "/" + c);
  return dir;
}

// Stands in for the file browser. DeleteSelected really removes the files but leaves the selection
// as it was, so a test that goes on with a deleted file has to write it again.
struct FakeBrowse : IViewBrowse {
  std::vector<std::string> selected;
  int refreshes = 0;
  int deletes = 0;
  std::string CurrentFolder() override { return ""; }
  void RefreshFileList() override { ++refreshes; }
  void SelectFolder(const std::string&) override {}
  std::vector<std::string> SelectedFiles() override { return selected; }
  void DeleteSelected() override {
    ++deletes;
    for (const std::string& f : selected) fs::remove(f);
  }
};

// EXIF recording dates carry no time zone, so turning one into a file time depends on the local
// zone. Fixing it to Berlin makes the expected times the same on every machine.
struct Tz {
  // Members are set up before the constructor's body runs, so tzset already reads the new TZ.
  Tz() : zone("TZ", "Europe/Berlin") { tzset(); }
  ~Tz() { tzset(); }  // after zone put back the old one
  testenv::ScopedEnv zone;
};

TEST(ExifCommands, ExportCountsJpgFilesAndMatchesExiftool) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string dir = Folder("export", {"a.jpg", "b.jpg", "C.JPG", "d.jpeg"});
  FakeBrowse browse;
  for (const char* n : {"a.jpg", "b.jpg", "C.JPG", "d.jpeg"}) browse.selected.push_back(dir + "/" + n);
  testenv::ScriptedPrompter prompter;
  ASSERT_TRUE(RunExifCommand(1092, browse, &prompter, nullptr));
  ASSERT_EQ(prompter.asked.size(), 1u);
  // The .JPG file counts, whatever its case, but d.jpeg appears in neither number: three files are
  // considered out of the four selected.
  EXPECT_EQ(prompter.asked[0].text, "3 from 3 exif-blocks exported");
  EXPECT_FALSE(fs::exists(dir + "/d_exif.bin"));

  // exiftool gives the block's TIFF data; the side file may carry the
  // "Exif\0\0" header in front of it.
  std::vector<uint8_t> want;
  ASSERT_EQ(testenv::RunTool({"exiftool", "-b", "-exif", dir + "/a.jpg"}, &want), 0);
  for (const char* side : {"a_exif.bin", "b_exif.bin", "C_exif.bin"}) {
    std::vector<uint8_t> got = testenv::ReadBytes(dir + "/" + side);
    // The size is tested first, so that a shorter file is not read past its end. The literal is
    // compared over 6 bytes, which includes both zeros.
    if (got.size() >= 6 && std::equal(got.begin(), got.begin() + 6, "Exif\0\0")) got.erase(got.begin(), got.begin() + 6);
    EXPECT_EQ(got, want) << side;
  }
}

TEST(ExifCommands, ImportRestoresTheExportedBlock) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string dir = Folder("import", {"a.jpg", "b.JPG"});
  FakeBrowse browse;
  browse.selected = {dir + "/a.jpg", dir + "/b.JPG"};
  testenv::ScriptedPrompter prompter;
  ASSERT_TRUE(RunExifCommand(1092, browse, &prompter, nullptr));
  // Taken before the block is stripped, as the text that the import has to bring back.
  const std::string before = Out({"exiftool", "-s", "-Model", "-DateTimeOriginal", "-ExposureTime", dir + "/a.jpg"});
  // Without -overwrite_original exiftool would leave a backup copy beside the picture. The next
  // line makes sure that the block is really gone, since otherwise the import could do nothing and
  // still pass.
  ASSERT_EQ(Out({"exiftool", "-q", "-overwrite_original", "-all=", dir + "/a.jpg"}), "");
  ASSERT_EQ(Out({"exiftool", "-s", "-Model", dir + "/a.jpg"}), "");
  ASSERT_TRUE(RunExifCommand(1093, browse, &prompter, nullptr));
  // The prompter collects over both commands: the export's message is entry 0, the import's entry
  // 1. Only a.jpg was stripped, so b.JPG shows that a file which still has its block is counted as
  // well.
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[1].text, "2 from 2 exif-blocks imported");
  EXPECT_EQ(browse.refreshes, 1);
  EXPECT_EQ(Out({"exiftool", "-s", "-Model", "-DateTimeOriginal", "-ExposureTime", dir + "/a.jpg"}), before);
  EXPECT_EQ(Out({"exiftool", "-s", "-ExifImageWidth", dir + "/a.jpg"}), "ExifImageWidth                  : 100");
}

TEST(ExifCommands, FileDatesFromTheRecordingDate) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  Tz berlin;
  const std::string dir = Folder("dates", {"dated.jpg", "plain.jpg"});
  // This file loses its recording date, so the command has nothing to set its times from.
  ASSERT_EQ(Out({"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=", dir + "/plain.jpg"}), "");
  // utimensat takes the access time first and the modification time second. A known old time makes
  // any change to the file's date visible.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001-09-09
  ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/plain.jpg").c_str(), old, 0), 0);
  FakeBrowse browse;
  // With the dated file first, a date carried over from one file to the next would show up on
  // plain.jpg.
  browse.selected = {dir + "/dated.jpg", dir + "/plain.jpg"};  // the dated one first
  ASSERT_TRUE(RunExifCommand(1094, browse, nullptr, nullptr));
  EXPECT_EQ(browse.refreshes, 1);
  // %y is the modification time and %x the access time; both must be the recording time. The
  // offset is +0200 because Berlin has summer time on 30 May.
  EXPECT_EQ(Out({"stat", "-c", "%y|%x", dir + "/dated.jpg"}),
            "2008-05-30 15:56:01.000000000 +0200|2008-05-30 15:56:01.000000000 +0200");
  // Reading the file may move its access time (relatime); the dates stay.
  EXPECT_EQ(Out({"stat", "-c", "%Y", dir + "/plain.jpg"}), "1000000000");

  // An empty text, a date without a time, a time that is no number and plain words must all be
  // refused rather than give some default time.
  time_t t = 0;
  for (const char* bad : {"", "2008:05:30", "2008:05:30 xx", "not a date at all"})
    EXPECT_FALSE(ExifDateToTime(bad, &t)) << bad;
}

TEST(ExifCommands, CreateEmptyExifOnlyWhereThereIsNone) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string dir = Folder("create", {"bare.jpg", "camera.jpg"});
  // Stripping all metadata gives one file without a block, next to one that keeps the camera's.
  ASSERT_EQ(Out({"exiftool", "-q", "-overwrite_original", "-all=", dir + "/bare.jpg"}), "");
  const std::string camera = Out({"exiftool", "-s", "-Model", dir + "/camera.jpg"});
  FakeBrowse browse;
  browse.selected = {dir + "/bare.jpg", dir + "/camera.jpg"};
  ASSERT_TRUE(RunExifCommand(33276, browse, nullptr, nullptr));
  // The new block gets its size from the picture itself, 100 x 68.
  EXPECT_EQ(Out({"exiftool", "-s", "-ExifImageWidth", "-ExifImageHeight", dir + "/bare.jpg"}),
            "ExifImageWidth                  : 100\nExifImageHeight                 : 68");
  EXPECT_NE(Out({"exiftool", "-s", "-ThumbnailLength", dir + "/bare.jpg"}), "");
  // The camera's model survives, so the existing block was not replaced by an empty one.
  EXPECT_EQ(Out({"exiftool", "-s", "-Model", dir + "/camera.jpg"}), camera);
}


// b.jpg beside taken.jpg: a new name that is another file's in some case
// (one name on a FAT card) is refused naming that file, and nothing moves;
// b.jpg's own name in another case is no clash.
void ExpectCaseBlindClashesRefused(const std::string& dir) {
  // The typed name has no extension, so the file's own is added: TAKEN.jpg meets taken.jpg. The
  // answer is the name as it stands on disk, not as it was typed.
  EXPECT_EQ(viewfile::RenameClash(dir + "/b.jpg", "TAKEN"), "taken.jpg");
  EXPECT_EQ(viewfile::RenameClash(dir + "/b.jpg", "Taken.JPG"), "taken.jpg");
  // B.jpg differs from b.jpg in case alone, so the only file it meets is the one being renamed.
  EXPECT_EQ(viewfile::RenameClash(dir + "/b.jpg", "B"), "");
  EXPECT_EQ(viewfile::RenameClash(dir + "/b.jpg", "b"), "");
  EXPECT_EQ(viewfile::RenameClash(dir + "/b.jpg", "c"), "");
  EXPECT_FALSE(viewfile::RenameFile(dir + "/b.jpg", "TAKEN"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before comparing. The full
  // list also shows that the refused rename left no extra file behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b.jpg", "taken.jpg"}));
}

TEST(ViewFileCommands, RenameKeepsTheExtensionAndRefusesPaths) {
  struct Case {
    const char* name;
    const char* result;  // nullptr: refused
  } cases[] = {{"b.png", "/f/b.jpg"}, {"b", "/f/b.jpg"}, {"b.c.d", "/f/b.c.jpg"}, {"../x", nullptr},
               {"x/y", nullptr},      {"", nullptr},      {".", nullptr},           {"..", nullptr},
               {"...", nullptr},      {".png", nullptr}};
  for (const Case& c : cases) {
    std::string path;
    const bool ok = viewfile::RenamedPath("/f/a.jpg", c.name, &path);
    EXPECT_EQ(ok, c.result != nullptr) << c.name;
    if (c.result && ok) {
      EXPECT_EQ(path, c.result) << c.name;
    }
  }
  std::string path;
  // The length is given because a plain literal would end at the zero byte and arrive as "b",
  // which is a valid name.
  EXPECT_FALSE(viewfile::RenamedPath("/f/a.jpg", std::string("b\0c", 3), &path));

  const std::string dir = testenv::TempFolder("rename");
  // Each file holds the first letter of its name, so its content later tells which file it is.
  for (const char* n : {"a.jpg", "taken.jpg"}) testenv::WriteBytes(dir + "/" + n, {uint8_t(n[0])});
  ASSERT_TRUE(viewfile::RenameFile(dir + "/a.jpg", "b.png", &path));
  EXPECT_EQ(path, dir + "/b.jpg");
  EXPECT_TRUE(fs::exists(dir + "/b.jpg"));
  EXPECT_FALSE(fs::exists(dir + "/a.jpg"));
  EXPECT_FALSE(viewfile::RenameFile(dir + "/b.jpg", "../x"));
  EXPECT_FALSE(viewfile::RenameFile(dir + "/b.jpg", "taken"));  // never over another file
  EXPECT_EQ(testenv::ReadBytes(dir + "/taken.jpg"), std::vector<uint8_t>{'t'});
  EXPECT_TRUE(fs::exists(dir + "/b.jpg"));
  // Where "../x" would have ended up, one folder above.
  EXPECT_FALSE(fs::exists(testenv::TempDir() + "/x.jpg"));
  // Relies on the folder now holding exactly b.jpg and taken.jpg.
  ExpectCaseBlindClashesRefused(dir);
}

// fusefat has no RENAME_NOREPLACE (EINVAL): a rename there still renames,
// and still never replaces another file.
TEST(ViewFileCommands, RenameOnAFatVolume) {
  testenv::FatDisk disk("rename-fat");
  KALVERO_REQUIRE_FAT(disk);
  const std::string dir = disk.Path();
  for (const char* n : {"a.jpg", "taken.jpg"}) ASSERT_TRUE(testenv::WriteBytes(dir + "/" + n, {uint8_t(n[0])}));
  std::string path;
  ASSERT_TRUE(viewfile::RenameFile(dir + "/a.jpg", "b", &path));
  EXPECT_EQ(path, dir + "/b.jpg");
  // The letter 'a' has moved along with the file, so this is a rename of the old file and not a
  // new one.
  EXPECT_EQ(testenv::ReadBytes(dir + "/b.jpg"), std::vector<uint8_t>{'a'});
  EXPECT_FALSE(fs::exists(dir + "/a.jpg"));
  EXPECT_FALSE(viewfile::RenameFile(dir + "/b.jpg", "taken"));
  EXPECT_EQ(testenv::ReadBytes(dir + "/taken.jpg"), std::vector<uint8_t>{'t'});
  EXPECT_EQ(testenv::ReadBytes(dir + "/b.jpg"), std::vector<uint8_t>{'a'});
  ExpectCaseBlindClashesRefused(dir);
}

// $path$ stands for the folder given and $name$ for the last part of the file's path; its
// /elsewhere is dropped. Spaces, semicolons and dollar signs in the inserted values neither split
// an argument nor get expanded again. In $$path$ the first dollar has no partner and stays as
// text. Quotes in the parameters group words and are removed.
TEST(ViewFileCommands, CameraParametersStayArguments) {
  struct Case {
    const char* parameters;
    std::vector<std::string> args;
  } cases[] = {
      {"$path$/$name$", {"/photos/my day/a;b $x.jpg"}},
      {"-d \"$path$\" --name=$name$", {"-d", "/photos/my day", "--name=a;b $x.jpg"}},
      {"\"$path$\" $$path$", {"/photos/my day", "$/photos/my day"}},
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(viewfile::CameraArgs(c.parameters, "/photos/my day", "/elsewhere/a;b $x.jpg"), c.args) << c.parameters;
  // The whole path is one argument, with its quotes, dollar sign and semicolon unchanged, since no
  // shell takes it apart.
  EXPECT_EQ(viewfile::ExternalArgs("/p/it's \"a\" $b;c.jpg"), std::vector<std::string>{"/p/it's \"a\" $b;c.jpg"});
}

// The view is declared last, so it is destroyed first, while the store, prompter, settings and
// services it was built with still exist.
struct FileCommandView : ::testing::Test {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> view;
  void SetUp() override {
    // The services are filled in before the view is constructed from them.
    services.settings = &store;
    services.prompter = &prompter;
    view = std::make_unique<CChildView>(services, settings);
  }
};

TEST_F(FileCommandView, DeleteAsksBeforeDroppingAModifiedImage) {
  const std::string dir = testenv::TempFolder("delete");
  const std::string own = dir + "/own.bmp";
  CDib image;
  ASSERT_TRUE(image.Create(8, 6, 24));
  ASSERT_TRUE(image.SaveFile(own.c_str()));
  ASSERT_EQ(view->OpenImage(own.c_str()), 1);
  view->SaveUndo(0);  // modified, one entry
  FakeBrowse browse;
  browse.selected = {own};

  // Cancel stops the whole command: it returns false, the browser is never asked to delete, and
  // file and image both stay.
  prompter.answers = {plat::IDCANCEL};
  EXPECT_FALSE(viewfile::DeleteSelected(*view, browse));
  EXPECT_EQ(browse.deletes, 0);
  EXPECT_TRUE(fs::exists(own));
  EXPECT_TRUE(view->HasImage());

  // No means don't save, but go on: the file is deleted and the view lets go of its image. The
  // count of 2 covers this question and the cancelled one.
  prompter.answers = {plat::IDNO};
  EXPECT_TRUE(viewfile::DeleteSelected(*view, browse));
  EXPECT_EQ(browse.deletes, 1);
  EXPECT_EQ(prompter.asked.size(), 2u);
  EXPECT_FALSE(view->HasImage());
  EXPECT_EQ(view->m_szPath, own);  // path and undo store stay
  EXPECT_EQ(view->m_Undo.UndoCount(), 1);

  // Another file: no question.
  const std::string other = dir + "/other.bmp";
  ASSERT_TRUE(image.SaveFile(other.c_str()));
  // The deletion above removed this file from disk, so it is written again before it can be
  // opened.
  ASSERT_TRUE(image.SaveFile(own.c_str()));
  ASSERT_EQ(view->OpenImage(own.c_str()), 1);
  // The open image is modified, so the missing question can only come from the selection being a
  // different file.
  view->m_bModified = true;
  browse.selected = {other};
  EXPECT_TRUE(viewfile::DeleteSelected(*view, browse));
  EXPECT_EQ(prompter.asked.size(), 2u);
  EXPECT_TRUE(view->HasImage());
}

TEST(ViewFileCommands, MailAttachmentsAndTheirFolder) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool, testenv::tools::kIdentify);
  const std::string src = testenv::TempFolder("mailsrc");
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "3000x2000", "gradient:red-blue", src + "/big.jpg"}), 0);
  // The tags go in so that the scaled copy can show two things: the model is carried over, while
  // the width of 3000 has to be replaced by the new one.
  ASSERT_EQ(Out({"exiftool", "-q", "-overwrite_original", "-Model=Mailer", "-ExifImageWidth=3000", src + "/big.jpg"}), "");
  // 600 x 400 lies within the 640 x 480 limit, so neither of these two needs scaling.
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "600x400", "gradient:", src + "/fits.jpg"}), 0);
  ASSERT_EQ(testenv::RunTool({"convert-im6.q16", "-size", "600x400", "gradient:", src + "/flat.png"}), 0);

  // The user's own pictures in "eMailDir" stay.
  const std::string base = testenv::TempFolder("maildir");
  testenv::WriteBytes(base + "/mine.jpg", {1, 2, 3});
  viewfile::CMailFolder folder;
  ASSERT_TRUE(folder.Fresh(base));
  // A copy of the path, needed after the next Fresh has moved the folder object on to another
  // folder.
  const std::string first = folder.Path();
  EXPECT_EQ(first.rfind(base + "/", 0), 0u);
  // Group and others have no rights at all on the folder, so the pictures put there can be read by
  // their owner alone.
  EXPECT_EQ(fs::status(first).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

  std::vector<std::string> attachments;
  ASSERT_TRUE(viewfile::MakeMailAttachments({src + "/big.jpg", src + "/fits.jpg", src + "/flat.png"}, 640, 480, 75,
                                            first, nullptr, &attachments));
  ASSERT_EQ(attachments, (std::vector<std::string>{first + "/big.jpg", first + "/fits.jpg", first + "/flat.jpg"}));
  // The tighter side decides: 640 / 3000 is less than 480 / 2000, so the width becomes 640 and the
  // height 2000 * 640 / 3000 = 426.67, rounded to 427.
  EXPECT_EQ(Out({"identify-im6.q16", "-format", "%wx%h", attachments[0]}), "640x427");
  // -s3 prints bare values, one to a line in the order asked.
  EXPECT_EQ(Out({"exiftool", "-s3", "-Model", "-ExifImageWidth", "-ExifImageHeight", attachments[0]}), "Mailer\n640\n427");
  EXPECT_NE(Out({"exiftool", "-s3", "-ThumbnailLength", attachments[0]}), "");
  // A JPEG that already fits is passed on byte for byte, without being compressed a second time.
  EXPECT_EQ(testenv::ReadBytes(attachments[1]), testenv::ReadBytes(src + "/fits.jpg"));
  // The PNG fits too, but is still turned into a JPEG and gets the matching extension.
  EXPECT_EQ(Out({"identify-im6.q16", "-format", "%m %wx%h", attachments[2]}), "JPEG 600x400");

  ASSERT_TRUE(folder.Fresh(base));  // the next e-mail
  // Asking for a fresh folder removes the one before it, along with its attachments.
  EXPECT_FALSE(fs::exists(first));
  folder.Clear();  // the end of the run
  EXPECT_EQ(testenv::ReadBytes(base + "/mine.jpg"), (std::vector<uint8_t>{1, 2, 3}));

  // A file that doesn't load ends the job.
  testenv::WriteBytes(src + "/broken.jpg", {0xFF, 0xD8, 0});
  ASSERT_TRUE(folder.Fresh(base));
  // Emptied first, because the list still holds the three paths of the earlier call.
  attachments.clear();
  EXPECT_FALSE(viewfile::MakeMailAttachments({src + "/broken.jpg"}, 640, 480, 75, folder.Path(), nullptr, &attachments));
  EXPECT_TRUE(attachments.empty());
}

TEST_F(FileCommandView, WhiteBalanceByArea) {
  ASSERT_TRUE(view->m_Image.Create(20, 10, 24));
  view->m_Image.Clear(plat::Rgb(100, 120, 140));
  // No hooks are set: the command has to work without a wait cursor or refresh callback.
  ToolWorkerEnv env;
  // Ctrl before any use: zero offsets, an entry all the same.
  ASSERT_EQ(DoWhiteBalanceArea(*view, nullptr, view->m_Wb, env), 1);
  EXPECT_EQ(view->m_Undo.UndoCount(), 1);
  CPaint24 p;
  ASSERT_TRUE(p.Init(view->m_Image));
  EXPECT_EQ(p.GetPixel(5, 5), plat::Rgb(100, 120, 140));

  CPoly2D square;
  for (plat::Point pt : {plat::Point{2, 2}, plat::Point{8, 2}, plat::Point{8, 8}, plat::Point{2, 8}}) square.Add(pt);
  ASSERT_EQ(DoWhiteBalanceArea(*view, &square, view->m_Wb, env), 1);
  // The area is evenly (100, 120, 140) and is brought to the grey 120: 120 - 100 = 20 for red, 0
  // for green, 120 - 140 = -20 for blue.
  EXPECT_EQ(view->m_Wb.red, 20);
  EXPECT_EQ(view->m_Wb.green, 0);
  EXPECT_EQ(view->m_Wb.blue, -20);
  ASSERT_TRUE(p.Init(view->m_Image));
  // This pixel lies outside the square, which shows that the polygon is just where the colour is
  // measured; the correction goes over the whole image.
  EXPECT_EQ(p.GetPixel(15, 1), plat::Rgb(120, 120, 120));
  // A polygon outside the image counts nothing: no change, no entry.
  CPoly2D outside;
  for (plat::Point pt : {plat::Point{50, 50}, plat::Point{60, 50}, plat::Point{60, 60}}) outside.Add(pt);
  // The image is 20 x 10, so no pixel falls inside this polygon. The offsets of the last good
  // measurement must survive, and the undo count stays at the 2 from the runs above.
  EXPECT_EQ(DoWhiteBalanceArea(*view, &outside, view->m_Wb, env), 0);
  EXPECT_EQ(view->m_Undo.UndoCount(), 2);
  EXPECT_EQ(view->m_Wb.red, 20);
}

}  // namespace
