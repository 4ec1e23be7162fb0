#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "editor/browse/CDWriter.h"
#include "editor/browse/ShowBundle.h"
#include "editor/browse/ShowBundleExport.h"
#include "editor/browse/ShowRuntime.h"
#include "imagelib/core/Dib.h"
#include "editor/shell/KalveroStrings.h"
#include "tests/support/NoRootOverride.h"
#include "tests/support/ScratchDisk.h"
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
  std::vector<std::string> prompts, titles, starts;
  std::vector<std::vector<std::string>> selections;
  int calls = 0;
  bool ChooseFolder(const std::string& title, const std::string& start, std::string* out) override {
    ++calls;
    titles.push_back(title);
    starts.push_back(start);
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
  const std::string launch =
      "#!/bin/sh\ncd \"$(dirname \"$0\")\" || exit 1\n"
      "LD_LIBRARY_PATH=\"$PWD/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}\" QT_PLUGIN_PATH=\"$PWD/plugins\" exec ./kvshow ";
  struct {
    int sharp;
    const char* batch;
    std::string launch;
  } rows[] = {
      {0, "@echo off\r\nKvshow.exe \"Holiday.txt\" /t4\r\nexit\r\n", launch + "\"Holiday.txt\" /t4\n"},
      {40, "@echo off\r\nKvshow.exe \"Holiday.txt\" /t4 /s40\r\nexit\r\n", launch + "\"Holiday.txt\" /t4 /s40\n"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(CShowBundle::BatchText("Holiday.txt", 4, r.sharp), r.batch);
    EXPECT_EQ(CShowBundle::LauncherText("Holiday.txt", 4, r.sharp), r.launch);
  }
  // Shell characters of a name stay literal in the launcher.
  EXPECT_EQ(CShowBundle::LauncherText("$(rm) `x` \\.txt", 1, 0), launch + "\"\\$(rm) \\`x\\` \\\\.txt\" /t1\n");

  // Names that clash, in any case, get a number before the extension.
  std::set<std::string> taken;
  const char* given[] = {"a.jpg", "A.JPG", "a.jpg", "a (2).jpg", "b", "b", ".hidden", ".hidden"};
  const char* made[] = {"a.jpg", "A (2).JPG", "a (3).jpg", "a (2) (2).jpg", "b", "b (2)", ".hidden", ".hidden (2)"};
  for (size_t i = 0; i < std::size(given); ++i) EXPECT_EQ(CShowBundle::FreeName(given[i], taken), made[i]) << i;
}

// The sizes in the show's messages: MB of 1,048,576 bytes, one decimal
// below 100 MB, whole from there; the need rounded up, the free space down.
TEST(ShowBundle, MegabytesOfTheMessages) {
  struct Case {
    uint64_t bytes;
    const char* up;
    const char* down;
  };
  for (const Case& c : std::vector<Case>{{0, "0.0", "0.0"},
                                         {1, "0.1", "0.0"},
                                         {104857, "0.1", "0.0"},
                                         {104858, "0.2", "0.1"},
                                         {1044480, "1.0", "0.9"},  // 1,020 KB
                                         {1048576, "1.0", "1.0"},
                                         {1300300, "1.3", "1.2"},
                                         {104857599, "100.0", "99.9"},
                                         {104857600, "100", "100"},
                                         {104857601, "101", "100"},
                                         {uint64_t(5) << 30, "5120", "5120"},
                                         {~uint64_t(0), "17592186044416", "17592186044415"}}) {
    EXPECT_EQ(ShowMegabytes(c.bytes, true), c.up) << c.bytes;
    EXPECT_EQ(ShowMegabytes(c.bytes, false), c.down) << c.bytes;
  }
}

TEST(ShowRuntime, LddLinesAndTheMachinesLibraries) {
  const std::string ldd =
      "\tlinux-vdso.so.1 (0x00007ffd1a5f2000)\n"
      "\tlibrastel.so => /opt/k/bin/librastel.so (0x00007f0c1a000000)\n"
      "\tlibQt6Core.so.6 => /lib/x86_64-linux-gnu/libQt6Core.so.6 (0x00007f0c19800000)\n"
      "\tlibgone.so.1 => not found\n"
      "\t/lib64/ld-linux-x86-64.so.2 (0x00007f0c1a400000)\n";
  using Found = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(showruntime::ParseLdd(ldd), (Found{{"librastel.so", "/opt/k/bin/librastel.so"},
                                               {"libQt6Core.so.6", "/lib/x86_64-linux-gnu/libQt6Core.so.6"},
                                               {"ld-linux-x86-64.so.2", "/lib64/ld-linux-x86-64.so.2"}}));
  for (const char* machine : {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2", "libstdc++.so.6", "libgcc_s.so.1",
                              "libGLX.so.0", "libEGL.so.1", "libGLdispatch.so.0", "libdrm.so.2", "libX11.so.6",
                              "libxcb.so.1", "libXau.so.6", "libnss_files.so.2"})
    EXPECT_TRUE(showruntime::IsSystemLibrary(machine)) << machine;
  for (const char* carried : {"librastel.so", "libQt6Gui.so.6", "libxcb-icccm.so.4", "libXext.so.6", "libjpeg.so.62",
                              "libmd4c.so.0", "libcrypto.so.3", "libxkbcommon-x11.so.0"})
    EXPECT_FALSE(showruntime::IsSystemLibrary(carried)) << carried;
}

TEST_F(ShowFixture, PlanOrderAndTotals) {
  const std::vector<std::string> slides = Slides(3, 1000000);
  // The prompt's figure is what the show holds: the slides, the viewer
  // (this one has no libraries) and the texts, 2 MB.
  ask.folder = base + "/out";
  ASSERT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Folder);
  ASSERT_EQ(ask.prompts.size(), 1u);
  EXPECT_EQ(ask.prompts[0], "Name of the dia-show (2 MB):");
  EXPECT_EQ(ask.titles.front(), "Select path for dia-CD");

  ShowInput in{slides, "Holiday.doc", 4, 0, program};
  CShowBundle bundle;
  ASSERT_TRUE(bundle.Make(in));
  uint64_t texts = 0;
  for (const ShowEntry& e : bundle.Entries()) texts += e.text.size();
  EXPECT_GT(texts, 0u);
  EXPECT_EQ(bundle.Bytes(), 3100000u + texts);
  std::vector<std::string> paths;
  for (const ShowEntry& e : bundle.Entries()) paths.push_back(e.path);
  // Three pictures of one name from three folders: one folder of the show.
  EXPECT_EQ(paths, (std::vector<std::string>{"Holiday/a.jpg", "Holiday/a (2).jpg", "Holiday/a (3).jpg", "kvshow",
                                             "Autorun.inf", "Holiday.txt", "Holiday.bat", "Holiday.sh"}));
  EXPECT_EQ(bundle.Entries()[5].text, "Holiday/a.jpg\r\nHoliday/a (2).jpg\r\nHoliday/a (3).jpg\r\n");
  EXPECT_TRUE(bundle.Failures().empty());

  // A picture listed twice is one file, listed twice; pictures named like
  // the show's own files stay in the picture folder.
  ASSERT_TRUE(bundle.Make({{"/Holiday.txt", "/kvshow", slides[0], slides[0]}, "Holiday", 4, 0, program}));
  EXPECT_EQ(bundle.ListLines(),
            (std::vector<std::string>{"Holiday/Holiday.txt", "Holiday/kvshow", "Holiday/a.jpg", "Holiday/a.jpg"}));
  EXPECT_EQ(bundle.SlideCount(), 3u);
  EXPECT_TRUE(bundle.Failures().empty());
  // A show named like a runtime folder gets a numbered picture folder.
  ASSERT_TRUE(bundle.Make({{slides[0]}, "Lib", 4, 0, program}));
  EXPECT_EQ(bundle.PictureFolder(), "Lib (2)");
  EXPECT_EQ(bundle.ListLines(), std::vector<std::string>{"Lib (2)/a.jpg"});
}

TEST_F(ShowFixture, FolderModeWritesThePlan) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kFind, testenv::tools::kOd);
  std::vector<std::string> slides = Slides(2, 70000);
  const std::string out = base + "/out";
  ask.folder = out;
  const std::string cwd = QDir::currentPath().toStdString();
  ASSERT_EQ(WriteShowBundle(ctx, slides, "4", "40"), ShowExportResult::Folder);
  EXPECT_EQ(QDir::currentPath().toStdString(), cwd);
  // The one message says that the show is done, and where.
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "The dia-show has been written to:\n" + out);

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
  EXPECT_NE(msg.find("/gone.jpg: "), std::string::npos) << msg;
  EXPECT_NE(msg.find("x.jpg"), std::string::npos) << msg;
  // The rest of the show is there.
  EXPECT_TRUE(SameFile(slides[0], base + "/out/Holiday/a.jpg"));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(base + "/out/Holiday.sh")));
  // A name that is no file name writes nothing.
  ask.name = "../evil";
  prompter.asked.clear();
  EXPECT_EQ(WriteShowBundle(ctx, {slides[0]}, "4", "0"), ShowExportResult::Failed);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(base + "/evil.txt")));
  EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(ShowFixture, FolderStepStartsWhereTheUserCanWrite) {
  const std::string list = testenv::TempFolder("liste"), home = QDir::homePath().toStdString();
  // A folder the user may look into but not write into, by its mode and
  // by its disk.
  const std::string locked = testenv::TempFolder("liste-locked");
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  testenv::ScratchDisk disk("liste-ro", "64k");
  const std::string readOnly = disk.Mounted() && disk.MakeReadOnly() ? disk.Path() : std::string();
  const struct {
    std::string given;
    std::string start;
  } cases[] = {{list, list}, {"", home}, {base + "/gone", home}, {locked, home}, {readOnly, home}};
  const std::vector<std::string> slides = Slides(1, 10);
  for (const auto& c : cases) {
    ctx.startFolder = c.given;
    ask.starts.clear();
    {
      testenv::NoRootOverride asUser;
      EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Cancelled);
    }
    ASSERT_EQ(ask.starts.size(), 1u);
    EXPECT_EQ(ask.starts[0], c.start) << c.given;
  }
}

// The root of the file system and the system's folders, by their paths and
// through links, are refused before the show's name is asked; folders
// beside them are not. (The name prompt cancels, so a folder let through
// is not written into.)
TEST_F(ShowFixture, TheRootAndTheSystemsFoldersAreRefused) {
  struct CancelName : FakeAsk {
    bool AskText(const std::string& prompt, std::string* text) override {
      FakeAsk::AskText(prompt, text);
      return false;
    }
  } cancelName;
  ctx.ask = &cancelName;
  const std::string toRoot = base + "/to-root";
  ASSERT_TRUE(QFile::link("/", QString::fromStdString(toRoot)));
  const struct {
    std::string folder;
    bool refused;
  } cases[] = {{"/", true},           {"/lib", true},           {"/usr/lib/x86_64-linux-gnu", true},
               {"/usr", true},        {"/etc", true},           {"/var", true},
               {"/opt", true},        {"/boot", true},          {"/tmp/../bin", true},
               {"/usr/local/shows", true}, {"/proc/self", true}, {toRoot, true},
               {toRoot + "/etc", true},    {toRoot + "/usr/new-shows", true}, {"/tmp", false},      {"/var/tmp", false},
               {"/opt/shows", false},      {"/media", false},    {base + "/out", false}};
  const std::vector<std::string> slides = Slides(1, 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    prompter.asked.clear();
    cancelName.prompts.clear();
    cancelName.folder = c.folder;
    EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), c.refused ? ShowExportResult::Failed : ShowExportResult::Cancelled);
    EXPECT_EQ(cancelName.prompts.size(), c.refused ? 0u : 1u);
    if (c.refused) {
      ASSERT_EQ(prompter.asked.size(), 1u);
      EXPECT_EQ(prompter.asked[0].text,
                c.folder + " is the root or a system folder of the computer.\nThe dia-show is not written there.");
    } else {
      EXPECT_TRUE(prompter.asked.empty());
    }
  }
}

// A system folder is refused also when the user goes on: a name given and
// Yes to every question. The refusal is the one message, and nothing of the
// show is there afterwards. (The folders are ones no process may write
// into, the superuser's neither, so a refusal let through writes nothing.)
TEST_F(ShowFixture, ASystemFolderIsRefusedWhateverTheUserAnswers) {
  const std::string toRoot = base + "/to-root";
  ASSERT_TRUE(QFile::link("/", QString::fromStdString(toRoot)));
  const std::vector<std::string> slides = Slides(2, 1000);
  for (const std::string& folder : {std::string("/proc/self"), std::string("/sys"), toRoot + "/proc/self"}) {
    SCOPED_TRACE(folder);
    prompter.asked.clear();
    prompter.answers = {plat::IDYES, plat::IDYES, plat::IDYES};
    ask.folder = folder;
    EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Failed);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              folder + " is the root or a system folder of the computer.\nThe dia-show is not written there.");
    for (const char* name : {"Holiday.txt", "Autorun.inf", "kvshow", "lib"})
      EXPECT_FALSE(QFileInfo(QString::fromStdString(folder + "/" + name)).exists()) << name;
  }
}

TEST_F(ShowFixture, AsksBeforeWritingIntoAFolderHoldingTheShowsNames) {
  const std::vector<std::string> slides = Slides(1, 1000);
  // A folder "lib" of the user's; the show's own list; an empty folder.
  const std::string withLib = base + "/withlib", listed = base + "/listed", empty = base + "/empty";
  for (const std::string& d : {withLib + "/lib", listed, empty}) QDir().mkpath(QString::fromStdString(d));
  MakeFile(listed + "/Holiday.txt", 5);
  const struct {
    std::string folder;
    const char* names;  // named in the question; null: no question
    int answer;
    ShowExportResult result;
  } cases[] = {{withLib, "lib", plat::IDNO, ShowExportResult::Cancelled},
               {listed, "Holiday.txt", plat::IDCANCEL, ShowExportResult::Cancelled},
               {listed, "Holiday.txt", plat::IDYES, ShowExportResult::Folder},
               {empty, nullptr, 0, ShowExportResult::Folder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    prompter.asked.clear();
    prompter.answers = {c.answer};
    ask.folder = c.folder;
    EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), c.result);
    ASSERT_FALSE(prompter.asked.empty());
    const std::string& first = prompter.asked[0].text;
    if (c.names) {
      EXPECT_EQ(first, c.folder + " already holds " + c.names + ".\nWrite the dia-show into it?");
      EXPECT_EQ(prompter.asked[0].type & 0xF, plat::MB_YESNO);
    } else {
      EXPECT_EQ(first, "The dia-show has been written to:\n" + c.folder);
    }
    const bool written = c.result == ShowExportResult::Folder;
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(c.folder + "/Holiday.sh")), written);
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(c.folder + "/Holiday/a.jpg")), written);
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(c.folder + "/kvshow")), written);
  }
  EXPECT_TRUE(QDir(QString::fromStdString(withLib + "/lib")).isEmpty());
  EXPECT_EQ(testenv::ReadBytes(listed + "/Holiday.txt").size(), testenv::ReadBytes(empty + "/Holiday.txt").size());
}

// A link where the show puts its picture folder or a file is refused,
// named with its target, before anything is written or asked.
TEST_F(ShowFixture, ALinkInTheChosenFolderIsRefused) {
  const std::vector<std::string> slides = Slides(1, 1000);
  const std::string folder = base + "/linked", pictures = base + "/pictures";
  for (const std::string& d : {folder, pictures}) QDir().mkpath(QString::fromStdString(d));
  const std::string outside = MakeFile(base + "/outside.bin", 10);
  const std::vector<uint8_t> outsideBytes = testenv::ReadBytes(outside);
  ASSERT_TRUE(QFile::link(QString::fromStdString(pictures), QString::fromStdString(folder + "/Holiday")));
  ASSERT_TRUE(QFile::link(QString::fromStdString(outside), QString::fromStdString(folder + "/kvshow")));
  ask.folder = folder;
  prompter.answers = {plat::IDYES};  // to any question
  // The viewer's link is refused before the name is asked; the picture
  // folder's, which the name gives, once it is typed.
  EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Failed);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, folder + " holds links where the dia-show puts its files:\nkvshow: a link to " +
                                        outside + "\nThe dia-show is not written through links.");
  EXPECT_TRUE(ask.prompts.empty()) << "the name was asked before the refusal";
  ASSERT_TRUE(QFile::remove(QString::fromStdString(folder + "/kvshow")));
  prompter.asked.clear();
  EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Failed);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, folder + " holds links where the dia-show puts its files:\nHoliday: a link to " +
                                        pictures + "\nThe dia-show is not written through links.");
  EXPECT_EQ(ask.prompts.size(), 1u);
  EXPECT_EQ(testenv::EntryNames(folder), (std::set<std::string>{"Holiday"}));
  EXPECT_TRUE(testenv::EntryNames(pictures).empty());
  EXPECT_EQ(testenv::ReadBytes(outside), outsideBytes);
}

// The folder writer itself goes through no link below its folder, at any
// depth, for a folder or a file: it names the link and takes away what it
// had written, leaving the folder as it was.
TEST(ShowBundle, TheFolderWriterFollowsNoLink) {
  const std::string base = testenv::TempFolder("show-links");
  const std::string src = MakeFile(base + "/src/a.jpg", 3000);
  const std::vector<ShowEntry> runtime = {{"kvshow", src, {}, true},
                                          {"lib/libx.so.1", src, {}, false},
                                          {"plugins/platforms/libqxcb.so", src, {}, false}};
  CShowBundle bundle;
  ASSERT_TRUE(bundle.Make({{src}, "Holiday", 4, 0, {}}, runtime));
  const auto tree = [](const std::string& dir) {
    std::map<std::string, std::string> out;  // path -> link target or bytes
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string p = e.path().string();
      out[p] = e.is_symlink() ? "-> " + std::filesystem::read_symlink(e.path()).string()
               : e.is_regular_file() ? Text(testenv::ReadBytes(p)) : "/";
    }
    return out;
  };
  const struct {
    const char* link;
    const char* realFolder;  // made by the user before
    bool toFolder;
  } cases[] = {{"lib", "", true},
               {"plugins/platforms", "plugins", true},
               {"lib/libx.so.1", "lib", false},
               {"Holiday.sh", "", false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string folder = base + "/out" + std::to_string(++n), outside = base + "/outside" + std::to_string(n);
    QDir().mkpath(QString::fromStdString(folder + "/" + c.realFolder));
    if (c.toFolder) QDir().mkpath(QString::fromStdString(outside));
    else MakeFile(outside, 10);
    ASSERT_TRUE(QFile::link(QString::fromStdString(outside), QString::fromStdString(folder + "/" + c.link)));
    const auto before = tree(folder);
    const std::vector<uint8_t> outsideBytes = c.toFolder ? std::vector<uint8_t>() : testenv::ReadBytes(outside);

    const std::vector<ShowLink> links = ShowLinks(bundle, folder);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].path, c.link);
    EXPECT_EQ(links[0].target, outside);
    std::vector<std::string> failures;
    WriteShowFolder(bundle, folder, {}, failures);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], std::string(c.link) + ": a link to " + outside);
    EXPECT_EQ(tree(folder), before);
    if (c.toFolder) EXPECT_TRUE(testenv::EntryNames(outside).empty());
    else EXPECT_EQ(testenv::ReadBytes(outside), outsideBytes);
  }
}

// A folder typed that is not there yet, with its missing folders above it
// and a slash at its end, is made for the show.
TEST(ShowBundle, AMissingFolderIsMadeForTheShow) {
  const std::string base = testenv::TempFolder("show-new");
  const std::string src = MakeFile(base + "/src/a.jpg", 300);
  CShowBundle bundle;
  ASSERT_TRUE(bundle.Make({{src}, "Holiday", 4, 0, {}}, {{"kvshow", src, {}, true}}));
  std::vector<std::string> failures;
  WriteShowFolder(bundle, base + "/new/deeper/", {}, failures);
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_TRUE(SameFile(src, base + "/new/deeper/Holiday/a.jpg"));
  EXPECT_TRUE(SameFile(src, base + "/new/deeper/kvshow"));
}

// A show that can't be written into its folder takes away the files and
// folders that run made, and only those; a folder that can't be made is
// named once, with the reason.
TEST_F(ShowFixture, AFailedShowTakesAwayWhatItMade) {
  // Room for the show's bytes (checked before the name is asked), not for
  // all its files: seven inodes, the disk's root, the user's three, and the
  // show's picture folder and pictures; the viewer finds none.
  testenv::ScratchDisk disk("show-undo", "1m,nr_inodes=7");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  const std::string out = disk.Path() + "/out";
  // The user's own: a file and an empty "lib".
  QDir().mkpath(QString::fromStdString(out + "/lib"));
  MakeFile(out + "/keep.txt", 100);
  ask.folder = out;
  prompter.answers = {plat::IDYES};  // into the folder holding "lib"
  // Two pictures fit, the viewer does not.
  EXPECT_EQ(WriteShowBundle(ctx, Slides(2, 20000), "4", "0"), ShowExportResult::Failed);
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[1].text, "The dia-show is not complete:\n" + out + "\nkvshow: The disk is full.");
  EXPECT_EQ(testenv::EntryNames(disk.Path()), std::set<std::string>{"out"});
  EXPECT_EQ(testenv::EntryNames(out), (std::set<std::string>{"keep.txt", "lib"}));
  EXPECT_TRUE(testenv::EntryNames(out + "/lib").empty());
  EXPECT_EQ(testenv::ReadBytes(out + "/keep.txt").size(), 100u);

  // A folder the user can't write into: the show's folder is named once.
  const std::string locked = base + "/locked";
  QDir().mkpath(QString::fromStdString(locked));
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  prompter.asked.clear();
  ask.folder = locked;
  const std::vector<std::string> slides = Slides(3, 100);
  {
    testenv::NoRootOverride asUser;
    EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Failed);
  }
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "The dia-show is not complete:\n" + locked +
                                        "\nHoliday: There is no permission to write into the folder <" + locked +
                                        ">.");
  EXPECT_TRUE(testenv::EntryNames(locked).empty());
}

TEST_F(ShowFixture, AFailureNamesTheFolderFirstAndFitsTheScreen) {
  std::vector<std::string> slides = Slides(1, 1000);
  for (int i = 0; i < 30; ++i) slides.push_back(base + "/pics/gone" + std::to_string(i) + ".jpg");
  ask.folder = base + "/out";
  EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Failed);
  ASSERT_EQ(prompter.asked.size(), 1u);
  const QStringList lines = QString::fromStdString(prompter.asked[0].text).split('\n');
  ASSERT_EQ(lines.size(), 13) << prompter.asked[0].text;
  EXPECT_EQ(lines[0], "The dia-show is not complete:");
  EXPECT_EQ(lines[1].toStdString(), ask.folder);
  // A long path is cut in its middle: its start and its name stay.
  EXPECT_TRUE(lines[2].startsWith(QString::fromStdString(base.substr(0, 20)))) << lines[2].toStdString();
  EXPECT_TRUE(lines[2].contains("gone0.jpg: ")) << lines[2].toStdString();
  EXPECT_FALSE(lines[2].endsWith(": ")) << lines[2].toStdString();
  EXPECT_EQ(lines[12], "and 20 more");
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
  {
    // Written on a machine with no language set (the image library takes
    // its locale from the environment): the names stay whole all the same.
    const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
    ShowExportResult written;
    {
      const testenv::ScopedEnv c("LC_ALL", "C");
      std::setlocale(LC_CTYPE, "C");
      written = WriteShowBundle(ctx, slides, "4", "40");
    }
    std::setlocale(LC_CTYPE, ctype.c_str());
    ASSERT_EQ(written, ShowExportResult::Disc);
  }
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[0].text, "Write dia-show directly to CD?");
  EXPECT_EQ(prompter.asked[1].text, "The dia-show has been written to:\n" + ask.imageFile);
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

// The pictures lie in the show's folder, whatever folders they came from:
// the same pictures from elsewhere make the same disc.
TEST_F(ShowFixture, TheDiscIsTheSameWhereverThePicturesCameFrom) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kXorriso, testenv::tools::kIsoinfo);
  const std::vector<std::string> first = {MakeFile(base + "/pics/2003/Harbour.jpg", 3000),
                                          MakeFile(base + "/pics/2004/harbour.jpg", 4000),
                                          MakeFile(base + "/pics/2004/deep/er/Meadow.jpg", 5000)};
  std::vector<std::string> second;
  for (const std::string& f : first) {
    const std::string copy = base + "/elsewhere/else" + f.substr(base.size());
    QDir().mkpath(QFileInfo(QString::fromStdString(copy)).path());
    ASSERT_TRUE(QFile::copy(QString::fromStdString(f), QString::fromStdString(copy)));
    second.push_back(copy);
  }
  std::vector<std::string> listings, joliets, lists;
  for (const std::vector<std::string>* slides : {&first, const_cast<const std::vector<std::string>*>(&second)}) {
    ask.imageFile = base + "/show" + std::to_string(listings.size()) + ".iso";
    prompter.answers = {plat::IDYES};
    ASSERT_EQ(WriteShowBundle(ctx, *slides, "4", "0"), ShowExportResult::Disc);
    std::vector<uint8_t> out;
    ASSERT_EQ(testenv::RunTool({"xorriso", "-indev", ask.imageFile, "-find", "/", "-type", "f", "--"}, &out), 0);
    listings.push_back(Text(out));
    ASSERT_EQ(testenv::RunTool({"isoinfo", "-J", "-f", "-i", ask.imageFile}, &out), 0);
    joliets.push_back(Text(out));
    const std::string extracted = base + "/x" + std::to_string(lists.size());
    ASSERT_EQ(testenv::RunTool({"xorriso", "-osirrox", "on", "-indev", ask.imageFile, "-extract", "/", extracted}), 0);
    lists.push_back(Text(testenv::ReadBytes(extracted + "/Holiday.txt")));
    // Each listed picture is the file it came from.
    const std::vector<std::string> lines = Lines(lists.back());
    ASSERT_EQ(lines.size(), slides->size());
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_TRUE(SameFile((*slides)[i], extracted + "/" + lines[i].substr(0, lines[i].size() - 1))) << lines[i];
  }
  EXPECT_EQ(lists[0], "Holiday/Harbour.jpg\r\nHoliday/harbour (2).jpg\r\nHoliday/Meadow.jpg\r\n");
  EXPECT_EQ(listings[0], listings[1]);
  EXPECT_EQ(joliets[0], joliets[1]);
  EXPECT_EQ(lists[0], lists[1]);
  for (const std::string& listing : listings) {
    EXPECT_EQ(listing.find("pics"), std::string::npos) << listing;
    EXPECT_NE(listing.find("'/Holiday/harbour (2).jpg'"), std::string::npos) << listing;
  }
  for (const std::string& joliet : joliets) {
    EXPECT_NE(joliet.find("/Holiday/Harbour.jpg\n"), std::string::npos) << joliet;
    EXPECT_NE(joliet.find("/Holiday/harbour (2).jpg\n"), std::string::npos) << joliet;
  }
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
  // Beyond 4 GiB on top of the free space: the check must not wrap. The
  // message names the need (whole MB, up) and what the disk has (down).
  const uint64_t need = free + (uint64_t{5} << 30);
  EXPECT_FALSE(writer.Prepare(need));
  ASSERT_EQ(prompter.asked.size(), 1u);
  const std::string head = iso + ": The dia-show needs " + std::to_string((need + 1048575) / 1048576) +
                           " MB and the disk has ", tail = " MB free.";
  const std::string& text = prompter.asked[0].text;
  ASSERT_EQ(text.substr(0, head.size()), head) << text;
  ASSERT_GT(text.size(), head.size() + tail.size()) << text;
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  const std::string has = text.substr(head.size(), text.size() - head.size() - tail.size());
  EXPECT_LT(std::stoull(has), need / 1048576) << text;
  EXPECT_GT(std::stoull(has), 0u) << text;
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

// The show is measured against the image file's disk before anything is
// asked or written: one that doesn't fit says so and falls back to a folder.
TEST_F(ShowFixture, AShowTheDiscCantHoldIsRefusedBeforeItIsWritten) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kXorriso);
  testenv::ScratchDisk disk("show-disk", "1m");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  ask.imageFile = disk.Path() + "/show.iso";
  // 1.3 MB with the viewer: more than the disk holds.
  EXPECT_EQ(WriteShowBundle(ctx, Slides(3, 400000), "4", "0"), ShowExportResult::Cancelled);
  ASSERT_EQ(prompter.asked.size(), 1u);
  // 1,300,000 bytes and the texts, rounded up; 1,048,576 free.
  EXPECT_EQ(prompter.asked[0].text, ask.imageFile + ": The dia-show needs 1.3 MB and the disk has 1.0 MB free.");
  EXPECT_EQ(ask.titles, std::vector<std::string>{"Select path for dia-CD"});
  EXPECT_TRUE(testenv::EntryNames(disk.Path()).empty());
}

// The show into a folder and into an image file on a full disk and on a
// read-only one: the program's reason, not the system's words; an old
// image stays as it was and nothing is left beside it.
TEST_F(ShowFixture, AFullOrReadOnlyDiskIsNamedAsSuch) {
  testenv::ScratchDisk disk("show-reason", "1m");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  const std::string iso = disk.Path() + "/show.iso";
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  ASSERT_TRUE(testenv::WriteBytes(iso, old));
  const std::vector<std::string> slides = Slides(3, 400000);  // more than the disk holds
  const auto expectNoSystemWords = [](const std::string& text) {
    EXPECT_EQ(text.find("No space left"), std::string::npos) << text;
    EXPECT_EQ(text.find("Read-only file system"), std::string::npos) << text;
  };
  // A recording that runs out of room after the space was checked.
  {
    CCDWriter::Ui ui;
    ui.prompter = &prompter;
    ui.chooseImageFile = [&] { return iso; };
    CCDWriter writer(ui, false);
    ASSERT_TRUE(writer.Prepare(1000));
    ASSERT_TRUE(disk.Fill());
    CShowBundle bundle;
    ASSERT_TRUE(bundle.Make({{MakeFile(base + "/pics/small.jpg", 100)}, "Holiday", 4, 0, program}));
    std::string error;
    EXPECT_FALSE(writer.Record(bundle, &error));
    EXPECT_EQ(error, iso + ": The disk is full.");
    EXPECT_EQ(testenv::ReadBytes(iso), old);
    EXPECT_EQ(testenv::EntryNames(disk.Path()), (std::set<std::string>{"filler", "show.iso"}));
  }
  ASSERT_EQ(::unlink((disk.Path() + "/filler").c_str()), 0);
  for (const bool readOnly : {false, true}) {
    if (readOnly) {
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    // The disk of 1 MB holds the old image, a page of 4 KB: 1,020 KB free.
    const std::string why = readOnly ? "The file system is mounted read-only."
                                     : "The dia-show needs 1.3 MB and the disk has 0.9 MB free.";
    SCOPED_TRACE(why);
    // The image file: refused before anything is written, then the folder is asked.
    prompter.asked.clear();
    ask.imageFile = iso;
    ask.folder.clear();
    EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Cancelled);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, iso + ": " + why);
    EXPECT_EQ(testenv::ReadBytes(iso), old);
    // The folder: refused with the reason before the name is asked.
    prompter.asked.clear();
    ask.imageFile.clear();
    ask.prompts.clear();
    ask.folder = disk.Path() + "/out";
    EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Failed);
    ASSERT_EQ(prompter.asked.size(), 1u);
    const std::string& text = prompter.asked[0].text;
    EXPECT_EQ(text, ask.folder + ": " + why);
    EXPECT_TRUE(ask.prompts.empty()) << "the name was asked before the refusal";
    expectNoSystemWords(text);
    EXPECT_EQ(testenv::ReadBytes(iso), old);
    std::error_code ec;
    if (!readOnly) std::filesystem::remove_all(disk.Path() + "/out", ec);
  }
}

// A show written again into its folder on a full disk fails and leaves
// every file of the show before it as it was, none cut or emptied.
TEST_F(ShowFixture, AShowWrittenAgainOntoAFullDiskKeepsTheOldShow) {
  testenv::ScratchDisk disk("show-again", "1m");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  const std::vector<std::string> slides = Slides(2, 5000);
  ask.folder = disk.Path() + "/out";
  const auto files = [&] {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(ask.folder))
      if (e.is_regular_file()) out[e.path().string()] = testenv::ReadBytes(e.path().string());
    return out;
  };
  ASSERT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Folder);
  const auto before = files();
  ASSERT_GE(before.size(), 6u);
  ASSERT_TRUE(disk.Fill());
  prompter.asked.clear();
  ask.prompts.clear();
  prompter.answers = {plat::IDYES};  // into the folder that holds the show
  EXPECT_EQ(WriteShowBundle(ctx, slides, "8", "40"), ShowExportResult::Failed);
  EXPECT_EQ(files(), before);
  ASSERT_EQ(prompter.asked.size(), 1u);
  // The pictures' folder and the files named by the show's name count as
  // new (the name is not known yet), the viewer's copy beside the old one:
  // 135,168 bytes.
  EXPECT_EQ(prompter.asked.back().text, ask.folder + ": The dia-show needs 0.2 MB and the disk has 0.0 MB free.");
  EXPECT_TRUE(ask.prompts.empty()) << "the name was asked before the refusal";
}

// A folder whose disk can't take the show is refused before the name is
// asked, and nothing is written there; one that can takes it whole.
TEST_F(ShowFixture, AFolderTooSmallForTheShowIsRefusedBeforeTheName) {
  testenv::ScratchDisk disk("show-small", "1m");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  ask.folder = disk.Path() + "/out";
  QDir().mkpath(QString::fromStdString(ask.folder));
  EXPECT_EQ(WriteShowBundle(ctx, Slides(3, 400000), "4", "0"), ShowExportResult::Failed);
  ASSERT_EQ(prompter.asked.size(), 1u);
  // 1,327,104 bytes in blocks of 4 KB (the pictures, the viewer, four
  // texts, a folder) on an empty disk of 1 MB.
  EXPECT_EQ(prompter.asked[0].text, ask.folder + ": The dia-show needs 1.3 MB and the disk has 1.0 MB free.");
  EXPECT_TRUE(ask.prompts.empty()) << "the name was asked before the refusal";
  EXPECT_TRUE(testenv::EntryNames(ask.folder).empty());
  prompter.asked.clear();
  EXPECT_EQ(WriteShowBundle(ctx, Slides(2, 300000), "4", "0"), ShowExportResult::Folder);
  EXPECT_EQ(ask.prompts.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(ask.folder + "/Holiday.txt")));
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
  EXPECT_EQ(prompter.asked.back().text, "The dia-show has been written to:\nTESTV: Second drive (stdio:" + second + ")");
  // Cancelling the choice falls back to the folder.
  ask.choice = -1;
  ask.folder.clear();
  EXPECT_EQ(WriteShowBundle(ctx, Slides(1, 2000), "3", "0"), ShowExportResult::Cancelled);
  EXPECT_EQ(ask.titles.back(), "Select path for dia-CD");
}

#ifdef KALVERO_KVSHOW
// The libraries a file resolves with only the show's "lib" on the library
// path, as the launcher sets it: name -> path ("" when not found).
std::map<std::string, std::string> ResolvedInShow(const std::string& root, const std::string& file) {
  std::vector<uint8_t> out;
  EXPECT_EQ(testenv::RunTool({"env", "-i", "PATH=/usr/bin:/bin", "LD_LIBRARY_PATH=" + root + "/lib", "ldd", file}, &out), 0)
      << file;
  std::map<std::string, std::string> found;
  for (const std::string& line : Lines(Text(out))) {
    const size_t arrow = line.find(" => ");
    if (arrow == std::string::npos) continue;
    const std::string name = QString::fromStdString(line.substr(0, arrow)).trimmed().toStdString();
    const std::string rest = line.substr(arrow + 4);
    found[name] = rest.rfind("not found", 0) == 0 ? std::string() : rest.substr(0, rest.find(' '));
  }
  return found;
}

// The real viewer's show into a folder: the name prompt gives the
// megabytes that land there (the viewer's libraries are most of them), and
// the last message names the folder.
TEST(ShowBundle, TheRealShowsSizeAndWhereItWent) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kFind);
  const std::string base = testenv::TempFolder("realsize");
  std::vector<std::string> slides;
  for (int i = 0; i < 3; ++i)
    slides.push_back(MakeFile(base + "/pics/" + std::to_string(i) + "/slide.jpg", 700000 + size_t(i) * 1000));
  testenv::ScriptedPrompter prompter;
  FakeAsk ask;
  ask.name = "show";
  ask.folder = base + "/out";
  ShowExportContext ctx;
  ctx.prompter = &prompter;
  ctx.ask = &ask;
  ctx.programFolder = QFileInfo(KALVERO_KVSHOW).path().toStdString();
  ctx.scanDrives = false;
  ASSERT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Folder);
  std::vector<uint8_t> sizes;
  ASSERT_EQ(testenv::RunTool({"find", ask.folder, "-type", "f", "-printf", "%s\\n"}, &sizes), 0);
  uint64_t written = 0;
  for (const std::string& line : Lines(Text(sizes))) written += std::stoull(line);
  EXPECT_GT(written, uint64_t{20} << 20) << "the libraries are in the show";
  ASSERT_EQ(ask.prompts.size(), 1u);
  EXPECT_EQ(ask.prompts[0], "Name of the dia-show (" + std::to_string(written / 1048576) + " MB):");
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "The dia-show has been written to:\n" + ask.folder);
  QDir(QString::fromStdString(base)).removeRecursively();
}

// The real viewer's show, written as a disc image, extracted and started
// through its launcher where neither the build's folder nor a library path
// leads to anything but the show's own files.
TEST(ShowBundle, TheRealShowRunsFromTheExtractedDisc) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kXorriso);
  const std::string program = QFileInfo(KALVERO_KVSHOW).path().toStdString();
  const std::string base = testenv::TempFolder("realshow");
  std::vector<std::string> slides;
  for (int i = 0; i < 2; ++i) {
    CDib dib;
    ASSERT_TRUE(dib.Create(320, 240, 24, nullptr));
    dib.Clear(i ? 0x2060A0 : 0xA06020);
    slides.push_back(base + "/pics/" + std::to_string(i) + "/slide.jpg");
    QDir().mkpath(QFileInfo(QString::fromStdString(slides.back())).path());
    ASSERT_EQ(dib.SaveFile(slides.back().c_str(), 0, 90), 1);
  }
  testenv::ScriptedPrompter prompter;
  prompter.answers = {plat::IDYES};
  FakeAsk ask;
  ask.imageFile = base + "/show.iso";
  ShowExportContext ctx;
  ctx.prompter = &prompter;
  ctx.ask = &ask;
  ctx.programFolder = program;
  ctx.scanDrives = false;
  ASSERT_EQ(WriteShowBundle(ctx, slides, "1", "0"), ShowExportResult::Disc);
  const std::string root = base + "/disc";
  ASSERT_EQ(testenv::RunTool({"xorriso", "-osirrox", "on", "-indev", ask.imageFile, "-extract", "/", root}), 0);

  // Our libraries, Qt's and its platform plug-ins are on the disc; the C
  // library and the graphics drivers are the machine's.
  const QDir lib(QString::fromStdString(root + "/lib"));
  for (const char* name : {"librastel.so", "librastel_ui.so", "libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6",
                           "libQt6XcbQpa.so.6", "libxcb-icccm.so.4", "libjpeg.so.62"})
    EXPECT_TRUE(lib.exists(name)) << name;
  for (const char* name : {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2", "libGLX.so.0", "libEGL.so.1", "libX11.so.6"})
    EXPECT_FALSE(lib.exists(name)) << name;
  const std::string xcb = root + "/plugins/platforms/libqxcb.so", offscreen = root + "/plugins/platforms/libqoffscreen.so";
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(xcb)));
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(offscreen)));
  EXPECT_TRUE(QFileInfo::exists(
      QString::fromStdString(root + "/plugins/platforminputcontexts/libcomposeplatforminputcontextplugin.so")));
  // Qt looks for plug-ins in the show only.
  EXPECT_EQ(Text(testenv::ReadBytes(root + "/qt.conf")), "[Paths]\nPlugins = plugins\n");

  // Every library but the machine's resolves inside the show.
  for (const std::string& file : {root + "/kvshow", xcb, offscreen}) {
    const std::map<std::string, std::string> found = ResolvedInShow(root, file);
    EXPECT_GT(found.size(), 3u) << file;
    for (const auto& [name, path] : found) {
      EXPECT_FALSE(path.empty()) << file << ": " << name << " not found";
      if (!showruntime::IsSystemLibrary(name)) {
        EXPECT_EQ(path.rfind(root + "/lib/", 0), 0u) << file << ": " << name << " => " << path;
      }
    }
  }

  // The launcher starts the show from the disc's folder with nothing of the
  // build's environment; it runs until it waits in its event loop.
  const std::string home = base + "/home";
  QDir().mkpath(QString::fromStdString(home));
  QProcess show;
  QProcessEnvironment env;
  env.insert("PATH", "/usr/bin:/bin");
  env.insert("HOME", QString::fromStdString(home));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/.config"));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  show.setProcessEnvironment(env);
  show.setWorkingDirectory(QString::fromStdString(base));
  show.start("sh", {QString::fromStdString(root + "/Holiday.sh")});
  ASSERT_TRUE(show.waitForStarted(10000));
  const QString proc = QString("/proc/%1/").arg(show.processId());
  auto read = [&](const char* what) {
    QFile f(proc + what);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  bool waiting = false;
  QString maps;
  for (QElapsedTimer t; !t.isValid() || t.elapsed() < 60000; QThread::msleep(20)) {
    if (!t.isValid()) t.start();
    if (show.state() != QProcess::Running) break;
    maps = read("maps");
    if (maps.contains(QString::fromStdString(offscreen)) && read("wchan").startsWith("do_sys_poll")) {
      waiting = true;
      break;
    }
  }
  EXPECT_TRUE(waiting) << "the show did not start: " << show.readAllStandardError().toStdString();
  // What it loaded, apart from the machine's libraries, came from the show.
  for (const QString& line : maps.split('\n')) {
    const QString path = line.section(' ', -1);
    if (!path.endsWith(".so") && !path.contains(".so.")) continue;
    if (!showruntime::IsSystemLibrary(QFileInfo(path).fileName().toStdString())) {
      EXPECT_TRUE(path.startsWith(QString::fromStdString(root + "/"))) << path.toStdString();
    }
  }
  show.terminate();
  EXPECT_TRUE(show.waitForFinished(10000));
  QDir(QString::fromStdString(base)).removeRecursively();
}
#endif

}  // namespace

// Cancel in the name prompt ends the export: nothing is written, to the
// folder or to the disc's image, and nothing more is asked or said.
TEST_F(ShowFixture, CancelInTheNamePromptWritesNothing) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kXorriso);
  // The name is typed, then Cancel pressed.
  struct CancelName : FakeAsk {
    bool AskText(const std::string& prompt, std::string* text) override {
      FakeAsk::AskText(prompt, text);
      return false;
    }
  } cancelName;
  cancelName.folder = base + "/out";
  cancelName.imageFile = base + "/show.iso";
  ctx.ask = &cancelName;
  for (const bool disc : {false, true}) {
    SCOPED_TRACE(disc ? "to the disc" : "to a folder");
    prompter.asked.clear();
    prompter.answers = {disc ? plat::IDYES : plat::IDNO};
    EXPECT_EQ(WriteShowBundle(ctx, Slides(2, 2000), "4", "0"), ShowExportResult::Cancelled);
    EXPECT_EQ(prompter.asked.size(), 1u) << "said more than the disc question";
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(cancelName.imageFile)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(cancelName.folder + "/Holiday.txt")));
    EXPECT_EQ(QDir(QString::fromStdString(base)).entryList({".kx-*"}, QDir::Hidden | QDir::Files).size(), 0);
  }
}

// No to "Write dia-show directly to CD?" writes the show into a folder
// chosen then, and nothing onto the disc.
TEST_F(ShowFixture, NoToTheDiscQuestionWritesAFolder) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kXorriso);
  // The image file's temporary is gone once the disc is declined: none
  // beside it while the folder is chosen and the show written there.
  struct Watching : FakeAsk {
    std::string watched;
    std::vector<int> temps;
    bool ChooseFolder(const std::string& title, const std::string& start, std::string* out) override {
      temps.push_back(QDir(QString::fromStdString(watched)).entryList({".kx-*"}, QDir::Hidden | QDir::Files).size());
      return FakeAsk::ChooseFolder(title, start, out);
    }
  } watching;
  watching.watched = base;
  ctx.ask = &watching;
  FakeAsk& ask = watching;
  ask.imageFile = base + "/show.iso";
  ask.folder = base;
  prompter.answers = {plat::IDNO};
  ASSERT_EQ(WriteShowBundle(ctx, Slides(2, 2000), "4", "0"), ShowExportResult::Folder);
  EXPECT_EQ(watching.temps, std::vector<int>{0});
  EXPECT_EQ(prompter.asked.front().text, "Write dia-show directly to CD?");
  EXPECT_EQ(ask.titles, std::vector<std::string>{"Select path for dia-CD"});
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(ask.folder + "/Holiday.txt")));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ask.imageFile)));
  EXPECT_EQ(QDir(QString::fromStdString(base)).entryList({".kx-*"}, QDir::Hidden | QDir::Files), QStringList());
}

// A show written again over itself gives back the old files' room only once
// each is replaced: the largest one's copy must fit beside it, else the
// folder is refused before the name and the old show stays whole.
TEST_F(ShowFixture, AShowWrittenOverItselfNeedsRoomForItsLargestFileBesideIt) {
  testenv::ScratchDisk disk("show-again", "1m");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  ask.folder = disk.Path() + "/out";
  QDir().mkpath(QString::fromStdString(ask.folder));
  // A 600,000-byte viewer: the show's largest file, and one that keeps its
  // name whatever the show is called.
  std::vector<uint8_t> viewer = testenv::ReadBytes(program + "/kvshow");
  viewer.resize(600000, '#');
  viewer.back() = '\n';
  ASSERT_TRUE(testenv::WriteBytes(program + "/kvshow", viewer));
  const std::vector<std::string> slides = Slides(1, 1000);
  ASSERT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Folder);
  struct statvfs vfs {};
  ASSERT_EQ(statvfs(ask.folder.c_str(), &vfs), 0);
  ASSERT_LT(uint64_t(vfs.f_bavail) * vfs.f_frsize, 600000u) << "the disk keeps room for the viewer's copy";
  const auto files = [&] {
    std::map<std::string, std::vector<uint8_t>> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(ask.folder))
      if (e.is_regular_file()) all[e.path().string()] = testenv::ReadBytes(e.path().string());
    return all;
  };
  const auto before = files();
  prompter.asked.clear();
  ask.prompts.clear();
  EXPECT_EQ(WriteShowBundle(ctx, slides, "4", "0"), ShowExportResult::Failed);
  ASSERT_EQ(prompter.asked.size(), 1u);
  const std::string has = ShowMegabytes(uint64_t(vfs.f_bavail) * vfs.f_frsize, false);
  // 622,592 bytes: the new files in 4 KB blocks less the old ones, and the
  // viewer's copy beside the old viewer.
  EXPECT_EQ(prompter.asked[0].text, ask.folder + ": The dia-show needs 0.6 MB and the disk has " + has + " MB free.");
  EXPECT_TRUE(ask.prompts.empty()) << "the name was asked before the refusal";
  EXPECT_EQ(files(), before);
}
