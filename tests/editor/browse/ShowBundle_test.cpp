#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <fstream>
#include <set>

#include "editor/browse/CDWriter.h"
#include "editor/browse/ShowBundle.h"
#include "editor/browse/ShowBundleExport.h"
#include "editor/shell/KalveroStrings.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

// A file of size bytes (a repeating pattern, so misplaced blocks show).
std::string MakeFile(const std::string& path, size_t size) {
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  EXPECT_TRUE(testenv::WriteBytes(path, bytes));
  return path;
}

bool SameFile(const std::string& a, const std::string& b) { return testenv::RunTool({"cmp", "-s", a, b}) == 0; }

// The answers of the user and what was asked.
struct FakeAsk : IShowBundleAsk {
  std::string folder;     // empty: cancelled
  std::string name = "Holiday";
  std::string imageFile;  // empty: cancelled
  int choice = 0;
  std::vector<std::string> prompts, titles;
  std::vector<std::vector<std::string>> selections;
  int calls = 0;
  bool ChooseFolder(const std::string& title, const std::string&, std::string* out) override {
    ++calls;
    titles.push_back(title);
    *out = folder;
    return !folder.empty();
  }
  bool AskText(const std::string& prompt, std::string* text) override {
    ++calls;
    prompts.push_back(prompt);
    *text = name;
    return true;
  }
  int SelectItem(const std::string& title, const std::vector<std::string>& lines) override {
    ++calls;
    titles.push_back(title);
    selections.push_back(lines);
    return choice;
  }
  std::string ChooseImageFile() override {
    ++calls;
    return imageFile;
  }
};

struct ShowFixture : ::testing::Test {
  // A program folder with a 100,000-byte stand-in viewer that records its
  // folder and arguments into "ran.txt" of its current folder.
  void SetUp() override {
    static int n = 0;
    base = testenv::TempFolder("show" + std::to_string(++n));
    program = base + "/program";
    QDir().mkpath(QString::fromStdString(program));
    std::string script = "#!/bin/sh\necho \"$PWD\" \"$@\" > ran.txt\n";
    script.resize(100000, '#');
    script.back() = '\n';
    testenv::WriteBytes(program + "/kvshow", std::vector<uint8_t>(script.begin(), script.end()));
    chmod((program + "/kvshow").c_str(), 0755);
    ctx.prompter = &prompter;
    ctx.ask = &ask;
    ctx.programFolder = program;
    ctx.scanDrives = false;
  }
  std::vector<std::string> Slides(int count, size_t size) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
      out.push_back(MakeFile(base + "/pics/" + std::to_string(2000 + i) + "/a.jpg", size));
    return out;
  }
  std::string base, program;
  testenv::ScriptedPrompter prompter;
  FakeAsk ask;
  ShowExportContext ctx;
};

TEST(ShowBundle, PlanTable) {
  std::string error;
  EXPECT_EQ(CShowBundle::RelativeSlidePath("/p/2003/a.jpg", &error), "p/2003/a.jpg");
  EXPECT_EQ(CShowBundle::RelativeSlidePath("/q/2003/a.jpg", &error), "q/2003/a.jpg");
  EXPECT_EQ(CShowBundle::RelativeSlidePath("/p/x/../../q//./a.jpg", &error), "q/a.jpg");
  // Relative paths (a loaded ".dia") are taken from the current folder.
  const std::string cwd = QDir::currentPath().toStdString();
  EXPECT_EQ(CShowBundle::RelativeSlidePath("b/../c.jpg", &error), cwd.substr(1) + "/c.jpg");
  for (const char* bad : {"", "/", "/a\nb.jpg", "/a\rb.jpg"}) {
    error.clear();
    EXPECT_EQ(CShowBundle::RelativeSlidePath(bad, &error), "") << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }

  for (const char* typed : {"Holiday", "Holiday.doc", "Holiday.txt"}) EXPECT_EQ(CShowBundle::ListName(typed), "Holiday.txt");
  EXPECT_EQ(CShowBundle::ListName("my.show.v2"), "my.show.txt");
  for (const char* bad : {"", ".", "..", "a/b", "../x", "say \"hi\"", "a\nb"}) EXPECT_EQ(CShowBundle::ListName(bad), "") << bad;

  EXPECT_EQ(CShowBundle::AutorunText("Holiday.txt", 4), "[AutoRun]\r\nopen=Kvshow.exe \"Holiday.txt\" /t4\r\n");
  struct {
    int sharp;
    const char* batch;
    const char* launch;
  } rows[] = {
      {0, "@echo off\r\nKvshow.exe \"Holiday.txt\" /t4\r\nexit\r\n",
       "#!/bin/sh\ncd \"$(dirname \"$0\")\" && exec ./kvshow \"Holiday.txt\" /t4\n"},
      {40, "@echo off\r\nKvshow.exe \"Holiday.txt\" /t4 /s40\r\nexit\r\n",
       "#!/bin/sh\ncd \"$(dirname \"$0\")\" && exec ./kvshow \"Holiday.txt\" /t4 /s40\n"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(CShowBundle::BatchText("Holiday.txt", 4, r.sharp), r.batch);
    EXPECT_EQ(CShowBundle::LauncherText("Holiday.txt", 4, r.sharp), r.launch);
  }
  // Shell characters of a name stay literal in the launcher.
  EXPECT_EQ(CShowBundle::LauncherText("$(rm) `x` \\.txt", 1, 0),
            "#!/bin/sh\ncd \"$(dirname \"$0\")\" && exec ./kvshow \"\\$(rm) \\`x\\` \\\\.txt\" /t1\n");
}

TEST_F(ShowFixture, PlanOrderAndTotals) {
  const std::vector<std::string> slides = Slides(3, 1000000);
  EXPECT_EQ(CShowBundle::Total(slides, program), 3100000u);
  // The prompt's figure is the slides and the viewer only: 2 MB.
  ask.folder = base + "/out";
  ASSERT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Folder);
  ASSERT_EQ(ask.prompts.size(), 1u);
  EXPECT_EQ(ask.prompts[0], "Name of the dia-show (2 MB):");
  EXPECT_EQ(ask.titles.front(), "Select path for dia-CD");

  ShowInput in{slides, "Holiday.doc", 4, 0, program};
  CShowBundle bundle;
  ASSERT_TRUE(bundle.Make(in));
  std::vector<std::string> paths;
  for (const ShowEntry& e : bundle.Entries()) paths.push_back(e.path);
  const std::string root = base.substr(1) + "/pics/";
  EXPECT_EQ(paths, (std::vector<std::string>{root + "2000/a.jpg", root + "2001/a.jpg", root + "2002/a.jpg", "kvshow",
                                             "Autorun.inf", "Holiday.txt", "Holiday.bat", "Holiday.sh"}));
  EXPECT_EQ(bundle.Entries()[5].text, root + "2000/a.jpg\r\n" + root + "2001/a.jpg\r\n" + root + "2002/a.jpg\r\n");
  EXPECT_TRUE(bundle.Failures().empty());

  // A slide on one of the show's own names is left out and named.
  ASSERT_TRUE(bundle.Make({{"/Holiday.txt", "/kvshow", slides[0]}, "Holiday", 4, 0, program}));
  EXPECT_EQ(bundle.ListLines(), std::vector<std::string>{root + "2000/a.jpg"});
  EXPECT_EQ(bundle.Failures().size(), 2u);
}

TEST_F(ShowFixture, FolderModeWritesThePlan) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kFind, testenv::tools::kOd);
  std::vector<std::string> slides = Slides(2, 70000);
  const std::string out = base + "/out";
  ask.folder = out;
  const std::string cwd = QDir::currentPath().toStdString();
  ASSERT_EQ(WriteShowBundle(ctx, slides, "4", "40"), ShowExportResult::Folder);
  EXPECT_EQ(QDir::currentPath().toStdString(), cwd);
  EXPECT_TRUE(prompter.asked.empty());

  CShowBundle bundle;
  ASSERT_TRUE(bundle.Make({slides, "Holiday", 4, 40, program}));
  std::vector<uint8_t> listing;
  ASSERT_EQ(testenv::RunTool({"find", out, "-type", "f", "-printf", "%P\\n"}, &listing), 0);
  std::vector<std::string> found = Lines(Text(listing)), planned;
  for (const ShowEntry& e : bundle.Entries()) {
    planned.push_back(e.path);
    const std::string target = out + "/" + e.path;
    if (!e.source.empty()) EXPECT_TRUE(SameFile(e.source, target)) << e.path;
    else EXPECT_EQ(Text(testenv::ReadBytes(target)), e.text) << e.path;
  }
  std::sort(found.begin(), found.end());
  std::sort(planned.begin(), planned.end());
  EXPECT_EQ(found, planned);

  // Every text line of the Windows files ends with CR LF.
  std::vector<uint8_t> dump;
  ASSERT_EQ(testenv::RunTool({"od", "-An", "-c", "-w1000", out + "/Holiday.bat"}, &dump), 0);
  EXPECT_NE(Text(dump).find("o   f   f  \\r  \\n   K"), std::string::npos) << Text(dump);
  EXPECT_NE(Text(dump).find("4   0  \\r  \\n   e   x   i   t  \\r  \\n"), std::string::npos) << Text(dump);
  struct stat st {};
  ASSERT_EQ(stat((out + "/Holiday.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // The launcher starts the viewer in the show's root with the list and flags.
  ASSERT_EQ(testenv::RunTool({"sh", out + "/Holiday.sh"}), 0);
  const std::string realOut = QDir(QString::fromStdString(out)).canonicalPath().toStdString();
  EXPECT_EQ(Text(testenv::ReadBytes(out + "/ran.txt")), realOut + " Holiday.txt /t4 /s40\n");
}

TEST_F(ShowFixture, FolderModeNamesEveryFailure) {
  std::vector<std::string> slides = Slides(1, 1000);
  const std::string missing = base + "/pics/gone.jpg";
  slides.push_back(missing);
  slides.push_back("/../../x.jpg");  // cleaned to /x.jpg, which does not exist either
  ask.folder = base + "/out";
  EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Failed);
  ASSERT_EQ(prompter.asked.size(), 1u);
  const std::string& msg = prompter.asked[0].text;
  EXPECT_EQ(msg.rfind("The dia-show is not complete:\n", 0), 0u) << msg;
  EXPECT_NE(msg.find(missing + ": "), std::string::npos) << msg;
  EXPECT_NE(msg.find("x.jpg"), std::string::npos) << msg;
  // The rest of the show is there.
  EXPECT_TRUE(SameFile(slides[0], base + "/out/" + slides[0].substr(1)));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(base + "/out/Holiday.sh")));
  // A name that is no file name writes nothing.
  ask.name = "../evil";
  prompter.asked.clear();
  EXPECT_EQ(WriteShowBundle(ctx, {slides[0]}, "4", "0"), ShowExportResult::Failed);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(base + "/evil.txt")));
  EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(ShowFixture, NothingWithoutSlidesOrViewer) {
  EXPECT_EQ(WriteShowBundle(ctx, {}, "4", "0"), ShowExportResult::Nothing);
  ctx.programFolder = base + "/empty";
  EXPECT_EQ(WriteShowBundle(ctx, Slides(1, 10), "4", "0"), ShowExportResult::Nothing);
  EXPECT_EQ(ask.calls, 0);
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(ShowFixture, ImageFileThroughThePseudoDrive) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kXorriso, testenv::tools::kIsoinfo);
  std::vector<std::string> slides = Slides(3, 300000);
  // A slide of a name only Joliet and Rock Ridge keep.
  slides.push_back(MakeFile(base + "/pics/Long name with spaces, äöü.jpeg", 5000));
  ask.imageFile = base + "/show.iso";
  prompter.answers = {plat::IDYES};  // write directly
  ASSERT_EQ(WriteShowBundle(ctx, slides, "4", "40"), ShowExportResult::Disc);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "Write dia-show directly to CD?");
  EXPECT_TRUE(ask.selections.empty());  // one recorder: no choice

  CShowBundle bundle;
  ASSERT_TRUE(bundle.Make({slides, "Holiday", 4, 40, program}));
  std::set<std::string> planned;
  for (const ShowEntry& e : bundle.Entries()) planned.insert("/" + e.path);

  std::vector<uint8_t> out;
  ASSERT_EQ(testenv::RunTool({"xorriso", "-indev", ask.imageFile, "-find", "/", "-type", "f", "--"}, &out), 0);
  std::set<std::string> found;
  for (std::string line : Lines(Text(out))) {
    // xorriso quotes each path: '/a/b'
    if (line.size() > 2 && line.front() == '\'') found.insert(line.substr(1, line.size() - 2));
  }
  EXPECT_EQ(found, planned);

  const std::string extracted = base + "/extracted";
  ASSERT_EQ(testenv::RunTool({"xorriso", "-osirrox", "on", "-indev", ask.imageFile, "-extract", "/", extracted}), 0);
  for (const ShowEntry& e : bundle.Entries()) {
    const std::string target = extracted + "/" + e.path;
    if (!e.source.empty()) EXPECT_TRUE(SameFile(e.source, target)) << e.path;
    else EXPECT_EQ(Text(testenv::ReadBytes(target)), e.text) << e.path;
  }
  struct stat st {};
  ASSERT_EQ(stat((extracted + "/Holiday.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0111u);

  // The Joliet tree holds the same names (isoinfo prints them in Latin-1).
  ASSERT_EQ(testenv::RunTool({"isoinfo", "-J", "-j", "iso8859-1", "-f", "-i", ask.imageFile}, &out), 0);
  const std::vector<std::string> joliet = Lines(Text(out));
  for (const std::string& p : planned) {
    const std::string latin1 = QString::fromStdString(p).toLatin1().toStdString();
    EXPECT_NE(std::find(joliet.begin(), joliet.end(), latin1), joliet.end()) << p << "\n" << Text(out);
  }
  // Nothing is left beside the image.
  EXPECT_EQ(testenv::ListFiles(base, {".iso"}).size(), 1u);
  EXPECT_EQ(QDir(QString::fromStdString(base)).entryList({"show.iso.*"}).size(), 0);
}

TEST_F(ShowFixture, TooLittleSpaceAndAFailedRecording) {
  struct statvfs fs {};
  ASSERT_EQ(statvfs(base.c_str(), &fs), 0);
  const uint64_t free = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  const std::string iso = base + "/full.iso";
  testenv::WriteBytes(iso, {'o', 'l', 'd'});
  CCDWriter::Ui ui;
  ui.prompter = &prompter;
  ui.chooseImageFile = [&] { return iso; };
  CCDWriter writer(ui, false);
  // Beyond 4 GiB on top of the free space: the check must not wrap.
  EXPECT_FALSE(writer.Prepare(free + (uint64_t{5} << 30)));
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "The CD-R is full.");
  EXPECT_TRUE(writer.Prepare(1000));

  // A slide that vanished ends the recording; the old image stays.
  std::vector<std::string> slides = Slides(1, 100);
  CShowBundle bundle;
  ASSERT_TRUE(bundle.Make({slides, "Holiday", 4, 0, program}));
  unlink(slides[0].c_str());
  std::string error;
  EXPECT_FALSE(writer.Record(bundle, &error));
  EXPECT_NE(error.find(slides[0]), std::string::npos) << error;
  EXPECT_EQ(Text(testenv::ReadBytes(iso)), "old");
  EXPECT_EQ(QDir(QString::fromStdString(base)).entryList({"full.iso.*"}).size(), 0);
}

TEST_F(ShowFixture, RecorderChoice) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kXorriso);
  const std::string second = base + "/second.iso";
  ctx.extraRecorders = {{"TESTV", "Second drive", "stdio:" + second}};
  ask.choice = 1;
  prompter.answers = {plat::IDYES};
  ASSERT_EQ(WriteShowBundle(ctx, Slides(1, 2000), "3", "0"), ShowExportResult::Disc);
  ASSERT_EQ(ask.selections.size(), 1u);
  EXPECT_EQ(ask.titles.front(), "Select CD-recorder");
  EXPECT_EQ(ask.selections[0], (std::vector<std::string>{"Kalvero: ISO image file (stdio:)",
                                                          "TESTV: Second drive (stdio:" + second + ")"}));
  EXPECT_EQ(testenv::RunTool({"xorriso", "-indev", second, "-find", "/Autorun.inf"}), 0);
  // Cancelling the choice falls back to the folder.
  ask.choice = -1;
  ask.folder.clear();
  EXPECT_EQ(WriteShowBundle(ctx, Slides(1, 2000), "3", "0"), ShowExportResult::Cancelled);
  EXPECT_EQ(ask.titles.back(), "Select path for dia-CD");
}

#ifdef KALVERO_KVSHOW
// The real viewer's runtime: our libraries beside it, found through $ORIGIN
// when the files stand in a folder of their own.
TEST(ShowBundle, RuntimeOfTheRealViewer) {
  const std::string folder = QFileInfo(KALVERO_KVSHOW).path().toStdString();
  const std::vector<std::string> files = CShowBundle::RuntimeFiles(folder);
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files[0], folder + "/kvshow");
  std::set<std::string> libs;
  for (size_t i = 1; i < files.size(); ++i) libs.insert(QFileInfo(QString::fromStdString(files[i])).fileName().toStdString());
  EXPECT_TRUE(libs.count("librastel.so") && libs.count("librastel_ui.so")) << files.size();

  const std::string copy = testenv::TempFolder("runtime");
  for (const std::string& f : files)
    ASSERT_EQ(testenv::RunTool({"cp", f, copy + "/"}), 0);
  std::vector<uint8_t> out;
  ASSERT_EQ(testenv::RunTool({"ldd", copy + "/kvshow"}, &out), 0);
  for (const std::string& lib : libs)
    EXPECT_NE(Text(out).find(lib + " => " + copy + "/" + lib), std::string::npos) << Text(out);
}
#endif

}  // namespace
