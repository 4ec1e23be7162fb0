/*
 * Runs picture batches on real files in fresh folders and judges them by what lies in the
 * destination afterwards: names, pixel sizes, bytes, times and metadata, partly read back with
 * external tools. A case builds its source pictures, joins them with a step list in a Batch,
 * adjusts the job, the settings or the scripted answers, and then starts the run. The result code,
 * the error text, the questions asked and the report are compared with what the folder shows.
 * Settings and asker belong to the Batch and are reached by the run through pointers, so they must
 * be set before it starts. Other cases interfere while a run is going on, through the callback
 * that announces each file.
 */
#include "editor/automation/BatchRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>

#include "editor/automation/RenamePattern.h"
#include "editor/automation/StepTable.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/File.h"
#include "platform/WriterTemp.h"
#include "tests/editor/automation/StepFixtures.h"
#include "tests/support/ScratchDisk.h"
#include "tests/support/StoredThumb.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;
using steptest::Pattern;
using steptest::SamePixels;

namespace {
// Stands in for the user at overwrite questions. Answers are taken from the front of the queue,
// one a question, and the names are kept in the order asked. The cases below use 1 for Yes, 7 for
// No, 2 for Cancel and 4 for All. With the queue {1, 7, 4} a fourth file that exists is written
// without a question, so asked ends with three names.
class ScriptedAsker : public IOverwriteAsker {
 public:
  std::deque<int> answers;  // empty: No
  std::vector<std::string> asked;
  int AskOverwrite(const std::string& name, const std::string&) override {
    asked.push_back(name);
    // An unplanned question gets No, so a run that asks too often leaves the existing file alone
    // and doesn't wait for input; the surplus name still shows in asked.
    if (answers.empty()) return 7;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
};

// A fresh folder for one case.
std::string Folder(const std::string& name) {
  // Emptying comes before creating: files left from an earlier run would raise overwrite questions
  // and upset the counts of files. Asking for the same name twice therefore wipes the first
  // folder, which loops over several cases rely on.
  const std::string path = testenv::TempPath("batch/" + name);
  fs::remove_all(path);
  fs::create_directories(path);
  return path;
}

// Writes a test pattern and returns its path. The size serves as a mark: cases give sources and
// existing targets different widths, then tell from a result's width which picture it was made
// from. The default is wider than high, so that a quarter turn shows as 48 x 64.
std::string Picture(const std::string& folder, const std::string& file, int w = 64, int h = 48) {
  const std::string path = folder + "/" + file;
  CDib pic = Pattern(w, h);
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and can't stand in
  // a function that returns a string.
  EXPECT_TRUE(pic.SaveFile(path.c_str(), 0, 90)) << path;
  return path;
}

// Gives a tool's output as text without its closing line breaks, so that it can be compared with a
// plain literal. A tool that fails gives "<failed>" and not an empty string: the checks that
// expect no output, such as a PNG without an artist, would otherwise pass when the tool didn't
// run.
std::string Tool(const std::vector<std::string>& argv) {
  std::vector<uint8_t> out;
  if (testenv::RunTool(argv, &out) != 0) return "<failed>";
  std::string s(out.begin(), out.end());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Builds a step from its code and arguments, with the text made by the program's own FormatStep,
// so that the cases needn't spell out the text form. Steps without arguments are also written
// directly as a code with its StepName.
Step MakeStep(int code, const std::vector<StepArg>& args) { return {code, FormatStep(code, args)}; }

// One batch with what it needs around it. The environment points at the settings and the asker in
// the same object, so a Batch has to stay where it was built: a copy would still point into the
// first one. Job and environment stay open to changes until Run.
struct Batch {
  CProgramSettings settings;
  ScriptedAsker asker;
  BatchEnv env;
  BatchJob job;
  std::string why;
  Batch(const std::string& dest, std::vector<std::string> files, std::vector<Step> steps) {
    // The run and its steps get the same settings object, so a switch such as KeepFileDate that a
    // case sets afterwards holds for both.
    env.settings = &settings;
    env.steps.settings = &settings;
    env.asker = &asker;
    job.files = std::move(files);
    job.steps = std::move(steps);
    job.destination = dest;
  }
  // The reason for a failure goes to why, which the cases print with their checks. Cases that also
  // need the report or a handle for cancelling call RunBatch or CBatchRun themselves with the same
  // job and environment.
  BatchResult Run() { return RunBatch(job, env, &why); }
};

// Reads a result back for comparison, brought to 24 bits so that pictures stored at different
// depths can be compared pixel by pixel. Conversion is tried only when there are pixels. The load
// itself isn't checked here; the callers check the size or the pixels.
CDib Load(const std::string& path) {
  CDib d;
  d.LoadFile(path.c_str());
  if (d.Adr() && d.Bits() != 24) d.Convert(24);
  return d;
}
}  // namespace

// Takes a JPEG and a PNG through the same quarter turn. The JPEG must match what jpegtran makes of
// the source, which turns the coefficients without decoding; the PNG must match the pixels of
// Rotate90.
TEST(BatchRunner, RotationIsLosslessForJpegsAndDecodesTheRest) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kJpegtran, testenv::tools::kIdentify);
  const std::string src = Folder("rot-src"), dest = Folder("rot-dest");
  // Both sides of the 64 x 48 pictures are multiples of 16, so the JPEG consists of whole blocks,
  // and a lossless turn has no partial blocks at the edge to deal with.
  const std::string jpg = Picture(src, "a.jpg"), png = Picture(src, "b.png");
  Batch b(dest, {jpg, png}, {{13, StepName(13)}});
  ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
  // The oracle goes into the destination only after the run, so it can't get in the batch's way.
  const std::string oracle = dest + "/oracle.jpg";
  ASSERT_EQ(testenv::RunTool({testenv::tools::kJpegtran, "-rotate", "90", "-copy", "all", "-outfile", oracle, jpg}), 0);
  const CDib ours = Load(dest + "/a.jpg"), theirs = Load(oracle);
  EXPECT_EQ(ours.Width(), 48);
  EXPECT_TRUE(SamePixels(ours, theirs));
  EXPECT_EQ(Tool({testenv::tools::kIdentify, "-format", "%m %w %h", dest + "/b.png"}), "PNG 48 64");
  CDib24Work ops;
  CDib original = Load(png);
  std::unique_ptr<CDib> turned = ops.Rotate90(original);
  EXPECT_TRUE(SamePixels(Load(dest + "/b.png"), *turned));
  // The sources stay as they were.
  EXPECT_EQ(Load(jpg).Width(), 64);
}

// A lossless turn in place keeps the picture's times with Keep file date:
// the file list's thumbnail of the old pixels would match it, so the turn
// takes it out of the cache, also when a later step of the file fails (the
// run then never reaches the file's last restoring of the times).
TEST(BatchRunner, ALosslessTurnInPlaceTakesTheOldThumbnail) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kJpegtran);
  const std::string src = Folder("turn-thumb");
  const std::string jpg = Picture(src, "a.jpg");
  CThumbCache cache;
  ASSERT_EQ(cache.Open(testenv::TempPath("turn-thumb-cache/KXThumb").c_str()), 1);
  for (const bool laterStepFails : {false, true}) {
    SCOPED_TRACE(laterStepFails ? "a later step fails" : "the run ends well");
    // Stored anew in each pass, because the pass before took the entry out and turned the picture
    // on the disk.
    testenv::StoreThumb(cache, jpg);
    // A failed ASSERT inside StoreThumb leaves only that helper, so the test has to look for it
    // and stop itself.
    if (HasFatalFailure()) return;
    // Measured in each pass, since the file is turned in place. The first pass starts at 64 x 48
    // and expects a height of 64; the second starts from the result, 48 x 64, and expects a height
    // of 48.
    const int wide = Load(jpg).Width();
    std::vector<Step> steps = {{13, StepName(13)}};
    // A new name with a slash is refused, so this step fails after the turn has already changed
    // the file.
    if (laterStepFails) steps.push_back(MakeStep(15, {std::string("a/b")}));
    Batch b(src, {jpg}, steps);
    b.settings.KeepFileDate = 1;
    b.env.cache = &cache;
    // The picture is its own target here, so any question about replacing it is answered with All.
    b.asker.answers = {4};
    EXPECT_EQ(b.Run(), laterStepFails ? BatchResult::Error : BatchResult::Done) << b.why;
    EXPECT_EQ(Load(jpg).Height(), wide) << "not turned";
    EXPECT_FALSE(cache.Has(jpg.c_str())) << "the thumbnail of the unturned picture is kept";
  }
}

// A step on the pixels followed by a change of format. The names take the new extension, and
// identify looks at the content, so a JPEG merely renamed to .png would be found out.
TEST(BatchRunner, ConvertWritesEveryFileInTheTargetFormatAtTheQuality) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  const std::string src = Folder("conv-src"), dest = Folder("conv-dest");
  Batch b(dest, {Picture(src, "a.jpg"), Picture(src, "b.bmp")},
          {MakeStep(0, {1.2, 0}), MakeStep(16, {std::string(".png")})});
  ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
  EXPECT_EQ(Tool({testenv::tools::kIdentify, "-format", "%m", dest + "/a.png"}), "PNG");
  EXPECT_EQ(Tool({testenv::tools::kIdentify, "-format", "%m", dest + "/b.png"}), "PNG");

  const std::string q = Folder("quality-dest");
  Batch b2(q, {Picture(src, "c.png")}, {MakeStep(0, {1.2, 0}), MakeStep(16, {std::string(".jpg")})});
  b2.job.quality = 80;
  ASSERT_EQ(b2.Run(), BatchResult::Done) << b2.why;
  // If the tool fails, atoi makes 0 of "<failed>", which the range check below refuses.
  const int quality = std::atoi(Tool({testenv::tools::kIdentify, "-format", "%Q", q + "/c.jpg"}).c_str());
  // A JPEG doesn't store its quality; identify estimates it from the quantisation tables, hence
  // the margin of 2.
  EXPECT_NEAR(quality, 80, 2);
}

// The three JPEGs already lie in the destination and are changed where they are; the PNG comes
// from another folder and is copied. The names cover three extensions, one in capitals, since a
// JPEG has to be known by more than ".jpg".
TEST(BatchRunner, ExifTextsInPlaceOnEveryJpegExtensionAndNoneOnPng) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string dest = Folder("exif-dest"), src = Folder("exif-src");
  std::vector<std::string> jpegs;
  for (const char* name : {"a.jpg", "b.jpeg", "c.JPE"}) {
    jpegs.push_back(Picture(dest, name));
    // Gives each JPEG an EXIF block before the run, so the artist has to be added to metadata that
    // is already there.
    ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original", "-Make=Test", jpegs.back()}),
              0);
  }
  const std::string png = Picture(src, "d.png");
  Batch b(dest, {jpegs[0], jpegs[1], jpegs[2], png}, {MakeStep(17, {std::string("Ann Example")})});
  ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
  for (const std::string& f : jpegs) {
    EXPECT_EQ(Tool({testenv::tools::kExiftool, "-s3", "-Artist", f}), "Ann Example") << f;
    // For binary values exiftool prints a note that begins with "(Binary data", so the first six
    // characters show that the file holds a thumbnail, without depending on its size.
    EXPECT_EQ(Tool({testenv::tools::kExiftool, "-s3", "-ThumbnailImage", f}).substr(0, 6), "(Binar") << f;
  }
  ASSERT_TRUE(fs::exists(dest + "/d.png"));
  EXPECT_EQ(Tool({testenv::tools::kExiftool, "-s3", "-Artist", dest + "/d.png"}), "");
  // An artist step has nothing to write into a PNG, so the copy must equal the source byte for
  // byte and not be a newly encoded picture.
  EXPECT_EQ(testenv::ReadBytes(dest + "/d.png"), testenv::ReadBytes(png));
}

TEST(BatchRunner, IptcKeywordsSurviveTheStepsThatMakeANewPicture) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string src = Folder("iptc-src"), dest = Folder("iptc-dest");
  const std::string jpg = Picture(src, "k.jpg");
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original", "-IPTC:Keywords=alpha",
                              "-IPTC:Keywords=beta", "-DateTimeOriginal=2004:07:15 10:20:30", jpg}),
            0);
  // Each step makes a new picture; the file's keywords go with the last.
  for (const Step& step : {MakeStep(0, {1.2, 0}), MakeStep(11, {32, 0}), Step{12, StepName(12)}}) {
    SCOPED_TRACE(step.text);
    Batch b(dest, {jpg}, {step});
    // The second and third steps find k.jpg from the step before in the same destination; All lets
    // them replace it, so that the checks read the newest result.
    b.asker.answers = {4};
    ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
    EXPECT_EQ(Tool({testenv::tools::kExiftool, "-s3", "-sep", ",", "-IPTC:Keywords", dest + "/k.jpg"}), "alpha,beta");
    EXPECT_EQ(Tool({testenv::tools::kExiftool, "-s3", "-DateTimeOriginal", dest + "/k.jpg"}), "2004:07:15 10:20:30");
  }
}

// Covers the tokens of a rename pattern with one file that has an EXIF date and one that has only
// its file time, then the check that a result is a plain file name.
TEST(RenamePattern, Tokens) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string folder = Folder("rename-tokens");
  const std::string dated = Picture(folder, "DSC0001.jpg");
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original",
                              "-DateTimeOriginal=2004:07:15 10:20:30", dated}),
            0);
  const std::string plain = Picture(folder, "Holiday.png");
  // Only the modification time is set; UTIME_OMIT leaves the access time alone. The PNG has no
  // EXIF date, so %date% has to fall back on this time.
  struct timespec times[2] = {{0, UTIME_OMIT}, {}};
  struct tm t {};
  // tm counts months from 0, so 2 is March, and years from 1900. With tm_isdst at -1 mktime works
  // out summer time itself, so the expected 2011-03-04_05-06-07 holds as local time in whatever
  // zone the test runs.
  t.tm_year = 2011 - 1900, t.tm_mon = 2, t.tm_mday = 4, t.tm_hour = 5, t.tm_min = 6, t.tm_sec = 7, t.tm_isdst = -1;
  times[1].tv_sec = mktime(&t);
  ASSERT_EQ(utimensat(AT_FDCWD, plain.c_str(), times, 0), 0);
  struct Case {
    const std::string& path;
    const char* pattern;
    int number;
    const char* name;
  };
  // Some rows mark edges. %num3% pads 7 to 007 but doesn't cut 1234. %name:4:10% on "Holiday"
  // starts at the fifth letter and gives the three that are left, "day". An empty search text in
  // %namep::x% leaves the name as it is. After a %name:0:3% a plain %name% stays as typed, and so
  // does %NAME%, since tokens are in lower case.
  const Case cases[] = {
      {plain, "IMG_%num3%", 7, "IMG_007"},
      {plain, "IMG_%num3%", 1234, "IMG_1234"},
      {plain, "%num1%-%num6%", 42, "42-000042"},
      {dated, "%namep:DSC:Photo%", 1, "Photo0001"},
      {dated, "%namep::x%_%name%", 1, "DSC0001_DSC0001"},
      {plain, "%name:0:3%", 1, "Hol"},
      {plain, "%name:4:10%!", 1, "day!"},
      {plain, "%name:0:3%_%name%", 1, "Hol_%name%"},
      {plain, "%name%_%num2%", 3, "Holiday_03"},
      {dated, "%date_year%-%date_month%", 1, "2004-07"},
      {dated, "%date%", 1, "2004-07-15_10-20-30"},
      {dated, "%date_day%", 1, "15"},
      {plain, "%date%", 1, "2011-03-04_05-06-07"},
      {plain, "%NAME%", 1, "%NAME%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RenamePattern(c.path, std::string("Rename ") + c.pattern, c.number), c.name) << c.pattern;
  // A file that doesn't exist has neither an EXIF date nor a file time: the token vanishes and the
  // text around it stays.
  EXPECT_EQ(RenamePattern(folder + "/gone.jpg", "Rename x%date%y", 1), "xy");
  for (const char* bad : {"", ".", "..", "a/b", "../x"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  // Two dots are refused as a whole name or as part of a path, not as the start of a longer name.
  EXPECT_TRUE(IsPlainFileName("..x"));
}

TEST(BatchRunner, RenameNumbersFromTheStartAndStaysInTheDestination) {
  const std::string src = Folder("ren-src"), dest = Folder("ren-dest");
  std::vector<std::string> files = {Picture(src, "x.jpg"), Picture(src, "y.jpg"), Picture(src, "z.png")};
  Batch b(dest, files, {MakeStep(15, {std::string("IMG_%num3%")})});
  // The number belongs to the file's place in the list: starting at 7, the three files become 007,
  // 008 and 009, across both formats.
  b.job.startNumber = 7;
  ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
  for (const char* name : {"IMG_007.jpg", "IMG_008.jpg", "IMG_009.png"})
    EXPECT_TRUE(fs::exists(dest + "/" + name)) << name;
  EXPECT_FALSE(fs::exists(dest + "/x.jpg"));
  EXPECT_TRUE(fs::exists(files[0]));

  // A start number of 0 counts as 1, so the single file becomes N1.jpg.
  Batch zero(Folder("ren-zero"), {files[0]}, {MakeStep(15, {std::string("N%num1%")})});
  zero.job.startNumber = 0;
  ASSERT_EQ(zero.Run(), BatchResult::Done);
  EXPECT_TRUE(fs::exists(zero.job.destination + "/N1.jpg"));

  for (const char* bad : {"../x", "a/b", ".."}) {
    const std::string d = Folder("ren-bad");
    // Each bad name is tried at file level and, with a pixel step put in front, on a decoded
    // picture, since the two ways place their results differently and both have to refuse it.
    for (bool decoded : {false, true}) {
      std::vector<Step> steps = {MakeStep(15, {std::string(bad)})};
      if (decoded) steps.insert(steps.begin(), MakeStep(0, {1.2, 0}));
      Batch r(d, {files[0]}, steps);
      EXPECT_EQ(r.Run(), BatchResult::Error) << bad;
      EXPECT_NE(r.why.find("x.jpg"), std::string::npos) << r.why;
    }
    // "../x" would land in the parent folder, and "a/b" would need a folder a in the destination;
    // neither may exist after the refusal.
    EXPECT_FALSE(fs::exists(fs::path(d).parent_path() / "x.jpg")) << bad;
    EXPECT_FALSE(fs::exists(d + "/a"));
  }
}

// The blocks share one destination and build on each other: after the first block b.png is still
// the old 8-pixel picture, which the Cancel block then uses.
TEST(BatchRunner, OverwriteQuestions) {
  const std::string src = Folder("ow-src"), dest = Folder("ow-dest");
  std::vector<std::string> files;
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
    files.push_back(Picture(src, name));
    // The targets are 8 pixels wide and the sources 64, so the width of a file tells whether it
    // was replaced.
    Picture(dest, name, 8, 8);  // existing targets
  }
  const std::vector<Step> gamma = {MakeStep(0, {1.2, 0})};
  auto width = [&](const char* name) { return Load(dest + "/" + name).Width(); };
  {  // Yes, No, All: a written, b kept, c and d written without asking.
    Batch b(dest, files, gamma);
    b.asker.answers = {1, 7, 4};
    ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
    EXPECT_EQ(b.asker.asked, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(width("a.png"), 64);
    EXPECT_EQ(width("b.png"), 8);
    EXPECT_EQ(width("c.png"), 64);
    EXPECT_EQ(width("d.png"), 64);
  }
  {  // Cancel ends the run at once.
    // b.png comes first because it is the one still unreplaced; a.png after it must not even be
    // asked about.
    Batch b(dest, {files[1], files[0]}, gamma);
    b.asker.answers = {2};
    EXPECT_EQ(b.Run(), BatchResult::Cancelled);
    EXPECT_EQ(b.asker.asked.size(), 1u);
    EXPECT_EQ(width("b.png"), 8);
  }
  {  // An artist-only run asks before the copy; No leaves both files.
    const std::string jpg = Picture(src, "e.jpg");
    const std::string existing = Picture(dest, "e.jpg", 8, 8);
    const std::vector<uint8_t> before = testenv::ReadBytes(existing), source = testenv::ReadBytes(jpg);
    Batch b(dest, {jpg}, {MakeStep(17, {std::string("Ann")})});
    ASSERT_EQ(b.Run(), BatchResult::Done);
    EXPECT_EQ(b.asker.asked, (std::vector<std::string>{"e.jpg"}));
    EXPECT_EQ(testenv::ReadBytes(existing), before);
    EXPECT_EQ(testenv::ReadBytes(jpg), source);
  }
  {  // The rename of an undecoded file onto an existing name asks; No keeps it.
    const std::string jpg = Picture(dest, "f.jpg");
    const std::string taken = Picture(dest, "g.jpg", 8, 8);
    // No answers are queued, so the asker says No. The file already lies in the destination, so
    // the step is a pure rename there, and after No both names must remain.
    Batch b(dest, {jpg}, {MakeStep(15, {std::string("g")})});
    ASSERT_EQ(b.Run(), BatchResult::Done);
    EXPECT_EQ(b.asker.asked, (std::vector<std::string>{"g.jpg"}));
    EXPECT_EQ(Load(taken).Width(), 8);
    EXPECT_TRUE(fs::exists(jpg));
    // The same rename again, now with Yes: g.jpg has become the 64-pixel picture and f.jpg is
    // gone, as the file was moved and not copied.
    Batch yes(dest, {jpg}, {MakeStep(15, {std::string("g")})});
    yes.asker.answers = {1};
    ASSERT_EQ(yes.Run(), BatchResult::Done);
    EXPECT_EQ(Load(taken).Width(), 64);
    EXPECT_FALSE(fs::exists(jpg));
  }
}

TEST(BatchRunner, RefusalsAndFailures) {
  const std::string src = Folder("fail-src");
  const std::string jpg = Picture(src, "a.jpg");
  {
    Batch b(src + "/missing", {jpg}, {MakeStep(0, {1.2, 0})});
    EXPECT_EQ(b.Run(), BatchResult::Error);
    EXPECT_NE(b.why.find("/missing"), std::string::npos);
  }
  {
    // A run without files or without steps is reported as Nothing, which is neither success nor an
    // error.
    Batch none(src, {}, {MakeStep(0, {1.2, 0})});
    EXPECT_EQ(none.Run(), BatchResult::Nothing);
    Batch empty(src, {jpg}, {});
    EXPECT_EQ(empty.Run(), BatchResult::Nothing);
  }
  {  // A file that can't be decoded, and a failing step, name the file.
    const std::string junk = testenv::WriteTemp("batch/fail-src/junk.jpg", {1, 2, 3});
    const std::string dest = Folder("fail-dest");
    // The good file comes first, so the case can also show that a later error doesn't undo what
    // was written before it.
    Batch b(dest, {jpg, junk}, {MakeStep(0, {1.2, 0})});
    EXPECT_EQ(b.Run(), BatchResult::Error);
    EXPECT_NE(b.why.find("junk.jpg"), std::string::npos);
    EXPECT_TRUE(fs::exists(dest + "/a.jpg"));  // files before the error stay written
    Batch s(dest, {jpg}, {MakeStep(34, {0})});
    EXPECT_EQ(s.Run(), BatchResult::Error);
  }
  {  // The same folder through another name is the same folder: no copy.
    const std::string link = testenv::TempPath("batch/fail-link");
    fs::remove(link);
    fs::create_directory_symlink(src, link);
    const std::vector<uint8_t> before = testenv::ReadBytes(jpg);
    // Reached through the link, the destination is the folder the file lies in. The turn must
    // therefore change the file itself, which shows in its bytes.
    Batch b(link, {jpg}, {MakeStep(14, {})});
    ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
    EXPECT_NE(testenv::ReadBytes(jpg), before);  // turned in place
    EXPECT_EQ(fs::directory_iterator(src) != fs::directory_iterator(), true);
  }
  {  // A folder that differs only in case is another folder: the original stays.
    // Comparing folder names without regard to case would take these two for one and turn the
    // original in place.
    const std::string lower = Folder("case/photos"), upper = Folder("case/Photos");
    const std::string pic = Picture(lower, "p.jpg");
    const std::vector<uint8_t> before = testenv::ReadBytes(pic);
    Batch b(upper, {pic}, {MakeStep(14, {})});
    ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
    EXPECT_EQ(testenv::ReadBytes(pic), before);
    EXPECT_TRUE(fs::exists(upper + "/p.jpg"));
  }
}

TEST(BatchRunner, KeepFileDateGivesTheSourcesTimes) {
  const std::string src = Folder("keep-src"), dest = Folder("keep-dest");
  const std::vector<std::string> files = {Picture(src, "a.jpg"), Picture(src, "b.jpg")};
  // The first entry is the access time, the second the modification time. Both lie far in the
  // past, so a target that simply got the time of writing can't match.
  struct timespec times[2] = {{1000000000, 0}, {1100000000, 123456789}};
  for (const std::string& f : files) ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
  // One list decodes and saves the picture, the other turns a JPEG losslessly; the times have to
  // be restored on both ways. The second round finds the files of the first, hence the answer All.
  for (const std::vector<Step>& steps : {std::vector<Step>{MakeStep(0, {1.2, 0})},
                                         std::vector<Step>{MakeStep(13, {})}}) {
    Batch b(dest, files, steps);
    b.settings.KeepFileDate = 1;
    b.asker.answers = {4};
    ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
    for (const char* name : {"a.jpg", "b.jpg"}) {
      struct stat st;
      ASSERT_EQ(stat((dest + "/" + name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mtim.tv_sec, 1100000000) << name;
    }
  }
}

namespace {
// The names and bytes of every file of a folder.
std::map<std::string, std::vector<uint8_t>> Contents(const std::string& folder) {
  // Hidden names are included, so a forgotten temporary file shows up. The map sorts by name, so
  // two folders can be compared whatever order the file system lists them in.
  std::map<std::string, std::vector<uint8_t>> out;
  for (const auto& e : fs::directory_iterator(folder))
    out[e.path().filename().string()] = testenv::ReadBytes(e.path().string());
  return out;
}

std::string Corpus(const std::string& name) { return testenv::CorpusDir() + "/" + name; }

// A corpus file copied under another name.
std::string CopyAs(const std::string& from, const std::string& to) {
  // The file keeps its bytes, metadata included, under a name the case can foresee; the corpus
  // itself is never worked on.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  return to;
}
}  // namespace

// Runs the same twelve files with one worker and then with six, and expects the same names and
// bytes. Names contain a running number, so files finished out of order would show as wrong
// numbers.
TEST(BatchRunner, ParallelFilesGiveTheBytesNamesAndCountersOfASerialRun) {
  KALVERO_REQUIRE_CORPUS();
  const std::string src = Folder("par-src");
  std::vector<std::string> files;
  const char* camera[] = {"jpeg/camera/exif-samples/Nikon_D70.jpg", "jpeg/camera/exiv2/exiv2-bug443.jpg",
                          "jpeg/camera/exiv2/exiv2-bug855.jpg", "jpeg/iptc/exiv2/Reagan.jpg"};
  // Files 2, 5, 8 and 11 are PNGs of different widths and the other eight are camera JPEGs, two
  // copies of each. The mix makes the files take different times, which gives parallel workers a
  // chance to finish out of order.
  for (int i = 0; i < 12; ++i) {
    const std::string name = "f" + std::to_string(i);
    if (i % 3 == 2)
      files.push_back(Picture(src, name + ".png", 90 + i, 70));
    else
      files.push_back(CopyAs(Corpus(camera[i % 4]), src + "/" + name + ".jpg"));
  }
  const std::vector<Step> steps = {MakeStep(11, {60, 0}), MakeStep(8, {40}), MakeStep(15, {std::string("p_%num2%_%name%")}),
                                   MakeStep(16, {std::string(".jpg")})};
  std::map<std::string, std::vector<uint8_t>> serial;
  // The single worker has to come first: its result is what the six workers are compared with.
  for (const int workers : {1, 6}) {
    const std::string dest = Folder("par-dest-" + std::to_string(workers));
    Batch b(dest, files, steps);
    b.env.workers = workers;
    b.job.quality = 85;
    b.job.startNumber = 7;
    std::vector<std::string> order;
    b.env.onFile = [&](int n, int total, const std::string& file) {
      EXPECT_EQ(total, 12);
      // Files are announced in list order and counted from 1, also when several workers run; order
      // grows by one with each call, so a skipped or doubled number fails here.
      EXPECT_EQ(n, int(order.size()) + 1);
      order.push_back(file);
    };
    BatchReport report;
    ASSERT_EQ(RunBatch(b.job, b.env, &b.why, &report), BatchResult::Done) << b.why;
    EXPECT_EQ(report.written, 12);
    ASSERT_EQ(order.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(order[i], fs::path(files[i]).filename().string());
    const auto got = Contents(dest);
    ASSERT_EQ(got.size(), 12u);
    for (int i = 0; i < 12; ++i) {
      char name[32];
      // Counting starts at 7, so file 0 becomes p_07_f0.jpg and file 11 becomes p_18_f11.jpg.
      std::snprintf(name, sizeof name, "p_%02d_f%d.jpg", 7 + i, i);
      EXPECT_EQ(got.count(name), 1u) << name;
    }
    if (workers == 1) {
      serial = got;
    } else {
      EXPECT_TRUE(got == serial);
    }
  }
}

TEST(BatchRunner, CancelKeepsTheFinishedFilesAndNoHalfWrittenOnes) {
  const std::string src = Folder("stop-src"), dest = Folder("stop-dest");
  std::vector<std::string> files;
  for (int i = 0; i < 10; ++i) files.push_back(Picture(src, "s" + std::to_string(i) + ".png", 300, 200));
  Batch b(dest, files, {MakeStep(0, {1.2, 0}), MakeStep(16, {std::string(".jpg")})});
  b.env.workers = 4;
  // The callback has to be in the environment before the run object is built, but needs that
  // object to cancel it. The pointer closes the circle; it is set after construction and before
  // Run, when the first call can come.
  CBatchRun* run = nullptr;
  b.env.onFile = [&](int n, int, const std::string&) {
    if (n == 4) run->Cancel();  // the fourth is the current file: three are done
  };
  CBatchRun third(b.job, b.env);
  run = &third;
  BatchReport report;
  EXPECT_EQ(third.Run(&b.why, &report), BatchResult::Stopped);
  EXPECT_EQ(report.written, 3);
  const auto got = Contents(dest);
  // With four workers, files after the third may already be in work when Cancel comes. None of
  // them may appear, and the three must be the first of the list, not any three.
  EXPECT_EQ(got.size(), 3u);
  for (const char* name : {"s0.jpg", "s1.jpg", "s2.jpg"}) EXPECT_EQ(got.count(name), 1u) << name;
  // Nothing else in the folder: no temporary file is left behind.
  for (const auto& [name, bytes] : got) EXPECT_NE(name[0], '.') << name;
}

// Each written file lets go of its temporary's lock and descriptor: a long
// batch would otherwise run out of descriptors.
TEST(BatchRunner, WrittenFilesKeepNoLockOrDescriptor) {
  const std::string src = Folder("held-src"), dest = Folder("held-dest");
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) files.push_back(Picture(src, "h" + std::to_string(i) + ".png", 40, 30));
  // What each open descriptor names: one opened after the start and still
  // open is the run's (one that closes meanwhile is no matter).
  const auto descriptors = [] {
    std::map<std::string, std::string> named;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
      // A descriptor may close between the listing and this call. With the error code read_symlink
      // then gives an empty path and doesn't throw.
      const std::string name = fs::read_symlink(e.path(), ec).string();
      if (name.rfind("/proc/", 0) != 0) named[e.path().filename().string()] = name;  // not the listing's own
    }
    return named;
  };
  // Both measures are taken before the run and compared, not expected to be zero, because earlier
  // tests and the test program itself may hold some.
  const int held = plat::HeldWriterTemps();
  const auto open = descriptors();
  Batch b(dest, files, {MakeStep(0, {1.2, 0}), MakeStep(16, {std::string(".jpg")})});
  b.env.workers = 4;
  ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
  EXPECT_EQ(Contents(dest).size(), files.size());
  EXPECT_EQ(plat::HeldWriterTemps(), held);
  for (const auto& [fd, name] : descriptors()) {
    // Number and name must both match: a number that was free or has been reused for another file
    // counts as left open by the run.
    const auto was = open.find(fd);
    EXPECT_TRUE(was != open.end() && was->second == name) << "descriptor " << fd << " open on " << name;
  }
}

namespace {
// A JPEG segment's payloads as our reader keeps them.
std::vector<uint8_t> ExifBlock(const std::string& path) {
  // The block is compared raw, without being parsed, because the pictures it is used for have EXIF
  // data that can't be read to its end.
  CDib d;
  d.LoadFile(path.c_str());
  return d.m_App1;
}
}  // namespace

// Camera files whose EXIF block our reader can't take apart to its end
// (a bad Interop directory, a value offset outside the block).
TEST(BatchRunner, AnUnreadableExifBlockIsCarriedAndItsDateNamesTheFile) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string src = Folder("rawexif-src"), dest = Folder("rawexif-dest");
  const std::string kodak = CopyAs(Corpus("jpeg/camera/exiv2/exiv2-bug443.jpg"), src + "/kodak.jpg");
  const std::string pentax = CopyAs(Corpus("jpeg/camera/exiv2/exiv2-bug855.jpg"), src + "/pentax.jpg");
  for (const std::string& f : {kodak, pentax}) {
    CExif exif;
    // The file must be readable and yet give no usable EXIF. If the reader learnt to parse these
    // files, the checks below would pass by the ordinary way and prove nothing.
    ASSERT_TRUE(exif.Read(f.c_str()));
    ASSERT_FALSE(exif.HasExif()) << f;  // else this test shows nothing
  }
  Batch b(dest, {kodak, pentax}, {MakeStep(0, {1.2, 0}), MakeStep(15, {std::string("%date%")})});
  ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
  // The names come from the pictures' own dates: 2012:01:22 01:54:26 becomes 2012-01-22_01-54-26.
  // Had the date been missed, the token would have given the time of the fresh copy.
  const std::string outKodak = dest + "/2003-07-27_16-22-28.jpg", outPentax = dest + "/2012-01-22_01-54-26.jpg";
  ASSERT_TRUE(fs::exists(outKodak));
  ASSERT_TRUE(fs::exists(outPentax));
  EXPECT_EQ(ExifBlock(outKodak), ExifBlock(kodak));
  EXPECT_EQ(ExifBlock(outPentax), ExifBlock(pentax));
  EXPECT_EQ(Tool({testenv::tools::kExiftool, "-s3", "-Model", outKodak}), "KODAK DX3600 DIGITAL CAMERA");
  EXPECT_EQ(Tool({testenv::tools::kExiftool, "-s3", "-DateTimeOriginal", outPentax}), "2012:01:22 01:54:26");
}

// A JPEG segment holds less than 64 KB, so the large profile has to be split over several when the
// picture is saved and come out whole and in order again. It is read back with two independent
// tools.
TEST(BatchRunner, ColourProfilesSurviveImageSteps) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool, testenv::tools::kMagick);
  const std::string src = Folder("icc-src"), dest = Folder("icc-dest");
  // One profile in one segment, and one of 400 KB in several.
  const std::vector<std::string> files = {CopyAs(Corpus("jpeg/iptc/exiv2/Reagan.jpg"), src + "/one.jpg"),
                                          CopyAs(Corpus("jpeg/codec/pillow/icc_profile_big.jpg"), src + "/big.jpg")};
  Batch b(dest, files, {MakeStep(0, {1.2, 0})});
  ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
  for (const std::string& f : files) {
    const std::string out = dest + "/" + fs::path(f).filename().string();
    std::vector<uint8_t> theirs, ours;
    ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-b", "-ICC_Profile", f}, &theirs), 0);
    ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-b", "-ICC_Profile", out}, &ours), 0);
    // Guards the comparison below: two empty outputs would be equal as well.
    ASSERT_GT(theirs.size(), 100u) << f;
    EXPECT_TRUE(ours == theirs) << out;
    // ImageMagick finds the same profile.
    std::vector<uint8_t> icc;
    ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, out, "icc:-"}, &icc), 0);
    EXPECT_TRUE(icc == theirs) << out;
  }
}

// Only the last dot begins the extension. With %name%_x the new name is "holiday.2024_x", and
// ".2024_x" must not be taken for an extension and replaced.
TEST(BatchRunner, ANameWithTwoDotsKeepsItsFirstPartAndItsExif) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string src = Folder("dots-src");
  const std::string photo = CopyAs(Corpus("jpeg/camera/exif-samples/Nikon_D70.jpg"), src + "/holiday.2024.jpg");
  const std::string date = Tool({testenv::tools::kExiftool, "-s3", "-DateTimeOriginal", photo});
  ASSERT_FALSE(date.empty());
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* out;
  };
  // The first row renames without decoding; the other two change or rewrite the format first. The
  // extension is then put after the whole name.
  const Case cases[] = {
      {"rename", {MakeStep(15, {std::string("%name%_x")})}, "holiday.2024_x.jpg"},
      {"convert", {MakeStep(16, {std::string(".png")}), MakeStep(15, {std::string("%name%")})}, "holiday.2024.png"},
      {"both", {MakeStep(16, {std::string(".jpg")}), MakeStep(15, {std::string("%name%_%num1%")})},
       "holiday.2024_1.jpg"},
  };
  for (const Case& c : cases) {
    const std::string dest = Folder(std::string("dots-") + c.name);
    Batch b(dest, {photo}, c.steps);
    ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
    const auto got = Contents(dest);
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got.begin()->first, c.out);
    // The date is looked for only in the JPEG results; for the PNG just the name is checked.
    if (std::string(c.out).ends_with(".jpg")) {
      EXPECT_EQ(Tool({testenv::tools::kExiftool, "-s3", "-DateTimeOriginal", dest + "/" + c.out}), date) << c.name;
    }
  }
}

TEST(BatchRunner, ATargetThatAppearsDuringTheRunIsNeverReplacedWithoutTheQuestion) {
  // Each way a run places a file: a decoded picture saved, an untouched file
  // copied into the destination, a file renamed where it lies. The target
  // appears after the run began, when its file comes up.
  struct Case {
    const char* what;
    std::string file;  // the source's name
    bool inPlace;
    std::vector<Step> steps;
    std::string target;  // its name in the destination
  };
  const std::vector<Case> cases = {
      {"saved", "a.png", false, {MakeStep(0, {1.2, 0})}, "a.png"},
      {"copied", "b.jpg", false, {MakeStep(17, {std::string("Ann")})}, "b.jpg"},
      {"renamed", "c.jpg", true, {MakeStep(15, {std::string("late")})}, "late.jpg"},
  };
  for (const Case& c : cases) {
    for (const int answer : {7, 1}) {
      const std::string src = Folder(std::string("late-src-") + c.what);
      // Built anew for each answer, since the run before has renamed the source or written the
      // target. For the in-place case source and destination are one folder, which must not be
      // emptied a second time after the picture is in it.
      const std::string dest = c.inPlace ? src : Folder(std::string("late-dest-") + c.what);
      const std::string file = Picture(src, c.file);
      const std::string target = dest + "/" + c.target;
      // Six bytes that aren't a picture: after No they must be there unchanged, and after Yes a
      // picture 64 pixels wide must load in their place.
      const std::vector<uint8_t> theirs = {'t', 'h', 'e', 'i', 'r', 's'};
      Batch b(dest, {file}, c.steps);
      b.env.workers = 1;
      b.asker.answers = {answer};
      // The file is put there once the run has started, so a check for existing targets made only
      // at the beginning would miss it.
      b.env.onFile = [&](int, int, const std::string&) { ASSERT_TRUE(testenv::WriteBytes(target, theirs)); };
      ASSERT_EQ(b.Run(), BatchResult::Done) << c.what << ": " << b.why;
      EXPECT_EQ(b.asker.asked, (std::vector<std::string>{c.target})) << c.what;
      if (answer == 7) {
        EXPECT_EQ(testenv::ReadBytes(target), theirs) << c.what << ": replaced after No";
      } else {
        EXPECT_EQ(Load(target).Width(), 64) << c.what << ": kept after Yes";
      }
      for (const auto& e : fs::directory_iterator(dest))
        EXPECT_NE(e.path().filename().string()[0], '.') << c.what << ": " << e.path();
    }
  }
}

// Makes saving fail in two ways and expects a message that begins with the source, names the
// target and gives the cause in the program's own words. Nothing half written may remain.
TEST(BatchRunner, AFileThatCannotBeSavedNamesTheCause) {
  const std::string src = Folder("cause-src");
  const std::string png = Picture(src, "a.png");
  struct Case {
    const char* what;
    bool atStart;  // before the run (its worker begins at once), else when the file comes up
    std::function<void(const std::string& dest)> make;
    std::function<std::string(const std::string& dest)> reason;
  } cases[] = {
      {"a full disk", true,
       [](const std::string&) { plat::SetFileFault(plat::FileFault::kWrite, ENOSPC); },
       [](const std::string&) { return KalveroStrings().Get(66214); }},
      {"a folder gone", false, [](const std::string& dest) { fs::remove_all(dest); },
       [](const std::string& dest) { return KalveroStrings().Format(66211, {dest}); }},
  };
  for (const Case& c : cases) {
    const std::string dest = Folder("cause-dest");
    Batch b(dest, {png}, {MakeStep(0, {1.2, 0})});
    b.env.workers = 1;
    if (c.atStart)
      c.make(dest);
    else
      b.env.onFile = [&](int, int, const std::string&) { c.make(dest); };
    const BatchResult result = b.Run();
    // The write failure would otherwise last into the next case and the following tests. It is
    // lifted right after the run, before any check that could leave the test.
    plat::SetFileFault(plat::FileFault::kNone);
    EXPECT_EQ(result, BatchResult::Error) << c.what;
    EXPECT_EQ(b.why.find(png + ": can't be saved "), 0u) << c.what << ": " << b.why;
    EXPECT_NE(b.why.find(dest + "/a.png"), std::string::npos) << c.what << ": " << b.why;
    EXPECT_NE(b.why.find(c.reason(dest)), std::string::npos) << c.what << ": " << b.why;
    EXPECT_TRUE(!fs::exists(dest) || fs::is_empty(dest)) << c.what;
  }
}

// A folder of the result's name in the destination: no overwrite is
// offered (nothing may replace a folder); the run stops naming that folder,
// which stays.
TEST(BatchRunner, AFolderInTheWayIsNotOfferedForOverwriting) {
  const std::string src = Folder("infolder-src");
  const std::string png = Picture(src, "a.png");
  const std::string dest = Folder("infolder-dest");
  fs::create_directory(dest + "/a.png");
  Batch b(dest, {png}, {MakeStep(0, {1.2, 0})});
  b.env.workers = 1;
  // Yes is ready, so a question asked here would be agreed to: the folder's survival then doesn't
  // depend on a refusal by the user.
  b.asker.answers = {1};
  EXPECT_EQ(b.Run(), BatchResult::Error);
  EXPECT_TRUE(b.asker.asked.empty()) << "asked to overwrite the folder " << b.asker.asked.front();
  EXPECT_NE(b.why.find("<" + dest + "/a.png> is a folder."), std::string::npos) << b.why;
  EXPECT_TRUE(fs::is_directory(dest + "/a.png"));
}

// A destination on a full disk, then on one mounted read-only: each way the
// batch writes there (a decoded result, a copy, EXIF in place) names the
// file and the reason File/Save as gives, and leaves the disk as it was.
TEST(BatchRunner, AFullOrReadOnlyDestinationIsNamedAsSuch) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  testenv::ScratchDisk disk("batch-disk");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  const std::string src = Folder("disk-src"), dest = disk.Path();
  // Everything that needs writing on the scratch disk is done before it is filled, and the sources
  // of the other two cases lie on another disk.
  const std::string inPlace = Picture(dest, "c.jpg");
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original", "-Make=Test", inPlace}), 0);
  const std::vector<uint8_t> before = testenv::ReadBytes(inPlace);
  const struct {
    const char* what;
    std::string file;
    std::vector<Step> steps;
  } cases[] = {
      {"a decoded result", Picture(src, "a.png"), {MakeStep(0, {1.2, 0})}},
      {"a copy", Picture(src, "b.jpg"), {MakeStep(17, {std::string("Ann")})}},
      {"EXIF in place", inPlace, {MakeStep(17, {std::string("Ann")})}},
  };
  ASSERT_TRUE(disk.Fill());
  for (const bool readOnly : {false, true}) {
    if (readOnly) {
      // The filler has to go while the disk can still be written. With room free again, the second
      // round can fail only because the disk is read-only, so the two reasons can't be confused.
      ASSERT_EQ(::unlink((dest + "/filler").c_str()), 0);
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    const std::string reason = readOnly ? "The file system is mounted read-only." : "The disk is full.";
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (readOnly ? ", read-only" : ", full"));
      Batch b(dest, {c.file}, c.steps);
      b.env.workers = 1;
      EXPECT_EQ(b.Run(), BatchResult::Error);
      EXPECT_EQ(b.why.find(c.file + ": "), 0u) << b.why;
      EXPECT_NE(b.why.find(reason), std::string::npos) << b.why;
      EXPECT_EQ(testenv::ReadBytes(inPlace), before);
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator(dest)) left.push_back(e.path().filename().string());
      std::sort(left.begin(), left.end());
      const std::vector<std::string> kept = {"c.jpg", "filler"};
      // On the full disk c.jpg and the filler remain, on the read-only one c.jpg alone; anything
      // more would be a leftover of the failed write.
      EXPECT_EQ(left, std::vector<std::string>(kept.begin(), kept.begin() + (readOnly ? 1 : 2)));
    }
  }
}

TEST(BatchRunner, AFileReplacedByTheOneBeforeItIsWorkedOnFromItsNewContent) {
  // In place, a.png's result is named b.png, the next file: b is then worked
  // on from that result, as a serial run would, whichever worker began it.
  for (const int workers : {1, 4}) {
    const std::string dir = Folder("redo-next-" + std::to_string(workers));
    // Widths 64 and 32 tell the two apart: a result 32 pixels wide would have been made from the
    // old b.png, for instance by a worker that read it before a.png's result took its place.
    const std::vector<std::string> files = {Picture(dir, "a.png", 64, 48), Picture(dir, "b.png", 32, 24)};
    Batch b(dir, files, {MakeStep(0, {1.2, 0}), MakeStep(15, {std::string("b")})});
    b.env.workers = workers;
    b.asker.answers = {4};  // All
    ASSERT_EQ(b.Run(), BatchResult::Done) << b.why;
    EXPECT_EQ(Load(dir + "/b.png").Width(), 64) << workers << " workers";
    // b's own result, named b too, arrives beside it, made from a's.
    EXPECT_EQ(Load(dir + "/b_1.png").Width(), 64) << workers << " workers";
  }
}

// No to the question about a file of the destination keeps it, and the
// run's later file of that name is not asked about (Yes would have
// replaced the kept file): it arrives under a name of its own, said in
// the report. Decoded and file-level runs alike.
TEST(BatchRunner, AKeptNameIsAskedAboutOnceAndALaterFileOfItArrivesRenamed) {
  // Three widths mark where a picture comes from: 64 for the first source, 16 for the second and 8
  // for the file that was in the destination.
  const std::string one = Folder("kept-one"), two = Folder("kept-two");
  const std::string first = Picture(one, "a.jpg", 64, 48), second = Picture(two, "a.jpg", 16, 12);
  for (const Step& step : {MakeStep(0, {1.2, 0}), MakeStep(17, {std::string("Ann")})}) {
    SCOPED_TRACE(step.text);
    const std::string dest = Folder("kept-dest-" + std::to_string(step.code));
    const std::vector<uint8_t> own = testenv::ReadBytes(Picture(dest, "a.jpg", 8, 8));
    Batch b(dest, {first, second}, {step});
    b.asker.answers = {7, 1};  // No, then Yes if asked again
    BatchReport report;
    ASSERT_EQ(RunBatch(b.job, b.env, &b.why, &report), BatchResult::Done) << b.why;
    EXPECT_EQ(b.asker.asked, std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(testenv::ReadBytes(dest + "/a.jpg"), own);
    EXPECT_EQ(Load(dest + "/a_1.jpg").Width(), 16);
    // Just the kept a.jpg and the new a_1.jpg: the first source was skipped after No and must not
    // turn up under another name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dest), fs::directory_iterator()), 2);
    EXPECT_EQ(report.written, 1);
    EXPECT_EQ(report.skipped, 1);
    ASSERT_EQ(report.renamed.size(), 1u);
    EXPECT_EQ(report.renamed[0].file, second);
    EXPECT_EQ(report.renamed[0].as, "a_1.jpg");
  }
}

// Two files of one run that come to one name both arrive: the second as
// "<stem>_1<ext>" (said in the report), with no question; only a file that
// was in the destination before the run is asked about.
TEST(BatchRunner, TwoFilesOfOneNameBothArrive) {
  const std::string one = Folder("dup-one"), two = Folder("dup-two");
  const std::string jpgA = Picture(one, "a.jpg", 64, 48), jpgB = Picture(one, "b.jpg", 32, 24);
  const std::string jpgTwo = Picture(two, "a.jpg", 16, 12), png = Picture(one, "a.png", 40, 30);
  const Step gamma = MakeStep(0, {1.2, 0}), same = MakeStep(15, {std::string("same")});
  const struct {
    const char* name;
    std::vector<std::string> files;
    std::vector<Step> steps;
    std::vector<std::string> before;  // in the destination before the run
    std::vector<std::pair<std::string, int>> after;  // name, width
    std::vector<std::string> asked;
  } cases[] = {
      {"rename", {jpgA, jpgB}, {same}, {}, {{"same.jpg", 64}, {"same_1.jpg", 32}}, {}},
      {"rename-decoded", {jpgA, jpgB}, {gamma, same}, {}, {{"same.jpg", 64}, {"same_1.jpg", 32}}, {}},
      {"two-folders", {jpgA, jpgTwo}, {MakeStep(17, {std::string("Ann")})}, {}, {{"a.jpg", 64}, {"a_1.jpg", 16}}, {}},
      {"two-folders-decoded", {jpgA, jpgTwo}, {gamma}, {}, {{"a.jpg", 64}, {"a_1.jpg", 16}}, {}},
      {"convert", {png, jpgB}, {gamma, MakeStep(16, {std::string(".jpg")}), same}, {},
       {{"same.jpg", 40}, {"same_1.jpg", 32}}, {}},
      {"there-before",
       {jpgA, jpgB, jpgTwo},
       {same},
       {"same.jpg", "same_1.jpg"},
       {{"same.jpg", 64}, {"same_1.jpg", 8}, {"same_2.jpg", 32}, {"same_3.jpg", 16}},
       {"same.jpg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dest = Folder(std::string("dup-dest-") + c.name);
    for (const std::string& name : c.before) Picture(dest, name, 8, 8);
    Batch b(dest, c.files, c.steps);
    // Needed by the last case alone. In the others a question would be answered Yes and be noticed
    // in asked, which they expect to be empty.
    b.asker.answers = {1};  // Yes
    BatchReport report;
    ASSERT_EQ(RunBatch(b.job, b.env, &b.why, &report), BatchResult::Done) << b.why;
    EXPECT_EQ(b.asker.asked, c.asked);
    std::vector<std::pair<std::string, int>> after;
    for (const auto& e : fs::directory_iterator(dest))
      after.emplace_back(e.path().filename().string(), Load(e.path().string()).Width());
    // A directory is listed in no fixed order. Sorted, "same.jpg" comes before "same_1.jpg", as
    // the dot sorts before the underscore, which is the order of the table.
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, c.after);
    // The report names each renamed file; the sources stay.
    EXPECT_EQ(report.written, int(c.files.size()));
    ASSERT_EQ(report.renamed.size(), c.files.size() - 1);
    // The first file gets the wanted name and isn't in the report, so file i is entry i - 1.
    for (size_t i = 1; i < c.files.size(); ++i) {
      EXPECT_EQ(report.renamed[i - 1].file, c.files[i]);
      // In the last case same.jpg is replaced after Yes, and same_1.jpg, there before, is passed
      // over without a question. The second file thus becomes same_2.jpg, at index 2 of the table,
      // and the third same_3.jpg: one place further than in a destination that was empty.
      EXPECT_EQ(report.renamed[i - 1].as, c.after[c.before.empty() ? i : i + 1].first);
    }
    for (const std::string& f : c.files) EXPECT_TRUE(fs::exists(f)) << f;
  }
}
