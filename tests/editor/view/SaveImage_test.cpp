#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <QFile>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>

#include "editor/browse/ThumbCache.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/view/ChildView.h"
#include "editor/view/ImageSaver.h"
#include "platform/File.h"
#include "tests/support/FatDisk.h"
#include "tests/support/NoRootOverride.h"
#include "tests/support/ScratchDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/StoredThumb.h"
#include "tests/support/TestEnv.h"

namespace {

const char kCamera[] = "jpeg/camera/exif-samples/DSCN0021.jpg";  // 640 x 480, NIKON EXIF
const char kPng[] = "png/misc/exiv2/ReaganSmallPng.png";         // 200 x 130

// Answers are taken from the front, one for each call, and an empty queue answers IDCANCEL, so an
// unplanned dialog can't save anything. The path and quality are written only for IDOK; with other
// results the caller keeps its own values.
struct FakeAsker : ISaveAsAsker {
  std::deque<std::pair<int, std::string>> answers;  // result, target
  int quality = 80;
  // Counts each call, including those that find the queue empty, so a test can prove that no
  // dialog was opened.
  int asked = 0;
  int AskSaveTarget(CChildView&, std::string& path, int& q) override {
    ++asked;
    if (answers.empty()) return plat::IDCANCEL;
    const auto [result, target] = answers.front();
    answers.pop_front();
    if (result == plat::IDOK) {
      path = target;
      q = quality;
    }
    return result;
  }
};

// Nothing here runs by itself: SingleShot ignores the delay and stores the function, and a test
// calls it from posted when it wants the later step to happen. The tick count stands still at 0.
struct FakeClock : IClock {
  std::vector<std::function<void()>> posted;
  uint32_t TickCount() override { return 0; }
  void SingleShot(int, std::function<void()> fn) override { posted.push_back(std::move(fn)); }
};

struct SaveFixture : ::testing::Test {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  FakeClock clock;
  FakeAsker asker;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> view;

  void SetUp() override {
    services.settings = &store;
    services.prompter = &prompter;
    services.clock = &clock;
    store.values[{"Options", "ChangeSaveDir"}] = "1";  // saved paths are adopted
    view = std::make_unique<CChildView>(services, settings);
    view->SetSaveAsAsker(&asker);
  }
  // The fault would outlast a test that a failed ASSERT ends early, so it is cleared here for the
  // tests that follow.
  void TearDown() override { plat::SetFileFault(plat::FileFault::kNone); }
  static std::string Corpus(const char* rel) { return testenv::CorpusDir() + "/" + rel; }
  // Removes a file left by an earlier run. Otherwise it could bring up the overwrite question, or
  // be read back as if the save under test had written it.
  static std::string Fresh(const std::string& name) {
    const std::string path = testenv::TempPath(name);
    QFile::remove(QString::fromStdString(path));
    return path;
  }
  // Opens a plain 64 x 48 picture made here (its file removed again).
  void OpenPattern() {
    // An ASSERT inside a helper leaves only the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const std::string picture = testenv::TempPath("pattern.png");
    CDib pattern;
    ASSERT_TRUE(pattern.Create(64, 48, 24));
    pattern.Clear(0x00336699);
    ASSERT_TRUE(pattern.SaveFile(picture.c_str(), 0, 90));
    ASSERT_TRUE(view->OpenImage(picture.c_str()));
    ::unlink(picture.c_str());
  }
  // Opens a corpus file with its EXIF, as the view's open does.
  void Open(const char* rel) {
    ASSERT_TRUE(view->OpenImage(Corpus(rel).c_str()));
    // The result of reading EXIF is not checked here; a test that depends on the block has to ask
    // HasExif itself.
    view->m_Exif.Read(Corpus(rel).c_str());
  }
  // Returns the tool's output unchanged, so expected texts must include the final newline where a
  // tool prints one. A failing tool is reported with EXPECT because ASSERT can't be used in a
  // function that returns a value.
  static std::string Tool(const std::vector<std::string>& argv) {
    std::vector<uint8_t> out;
    EXPECT_EQ(testenv::RunTool(argv, &out), 0) << argv[0];
    return std::string(out.begin(), out.end());
  }
  // The image's pixels as RGB rows from the top, as a PPM decoder gives them.
  static std::vector<uint8_t> Rgb(const CDib& dib) {
    std::vector<uint8_t> out;
    for (int y = 0; y < dib.Lines(); ++y) {
      // A negative height means the rows are stored from the top; otherwise the bottom row comes
      // first. With 130 lines stored bottom first, y = 0 reads row 129 and y = 129 reads row 0.
      const int row = dib.Height() < 0 ? y : dib.Lines() - 1 - y;
      const uint8_t* p = dib.Adr() + size_t(row) * dib.BPL();
      // The three bytes of a pixel are stored as blue, green, red and are swapped here. Rows are
      // found through BPL rather than 3 * width, so padding at a row's end is left out.
      for (int x = 0; x < dib.Width(); ++x) out.insert(out.end(), {p[3 * x + 2], p[3 * x + 1], p[3 * x]});
    }
    return out;
  }
};

// The pixel bytes of a binary PPM (comments in the header skipped).
std::vector<uint8_t> PpmPixels(const std::vector<uint8_t>& ppm, int& w, int& h) {
  // Starts behind the two magic bytes and reads width, height and the maximum value. Without "P6"
  // the result is empty and w and h are not touched, so callers set them to 0 first and their size
  // checks then fail.
  size_t pos = 2;
  int fields[3] = {0, 0, 0};
  if (ppm.size() < 2 || ppm[0] != 'P' || ppm[1] != '6') return {};
  for (int& field : fields) {
    while (pos < ppm.size() && (std::isspace(ppm[pos]) || ppm[pos] == '#')) {
      if (ppm[pos] == '#')
        while (pos < ppm.size() && ppm[pos] != '\n') ++pos;
      else
        ++pos;
    }
    while (pos < ppm.size() && std::isdigit(ppm[pos])) field = field * 10 + (ppm[pos++] - '0');
  }
  w = fields[0];
  h = fields[1];
  // Exactly one byte separates the last header number from the pixels; skipping more could eat
  // pixels that look like white space. The min keeps the start inside the buffer when the file
  // ends with the header.
  return std::vector<uint8_t>(ppm.begin() + std::min(pos + 1, ppm.size()), ppm.end());
}

// Gives the likeness in decibels, with 0 for different sizes or no data and 99 for equal bytes,
// where the division would be by zero. For 200 x 130 pixels, 78000 bytes, a single byte off by one
// gives about 97.05, so a limit of 99 accepts nothing but an exact match.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double e = 0;
  for (size_t i = 0; i < a.size(); ++i) e += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return e == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * a.size() / e);
}

}  // namespace

TEST_F(SaveFixture, EveryFormatReadsBackInOtherDecoders) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kDjpeg, testenv::tools::kOpjDecompress);
  ASSERT_TRUE(view->OpenImage(Corpus(kPng).c_str()));
  // Taken before the first save, so each format is measured against the opened picture.
  const std::vector<uint8_t> ours = Rgb(view->m_Dib);
  settings.Overwrite = 1;
  struct Case {
    const char* name;
    double minPsnr;  // 99: lossless
  };
  // The limits of 35 and 25 leave room for lossy coding.
  for (const Case c : {Case{"rt.jpg", 35}, Case{"rt.png", 99}, Case{"rt.tif", 99}, Case{"rt.bmp", 99},
                       Case{"rt.jp2", 25}}) {
    SCOPED_TRACE(c.name);
    const std::string target = Fresh(c.name);
    view->m_Path = target;
    ASSERT_EQ(view->SaveImage(0), plat::IDYES);
    std::vector<uint8_t> ppm;
    // The last four characters are enough because the names in this table all have a dot and three
    // letters; ".jpeg" would not be recognised.
    const std::string ext = target.substr(target.size() - 4);
    if (ext == ".jpg") {
      ASSERT_EQ(testenv::RunTool({"djpeg", "-pnm", target}, &ppm), 0);
    } else if (ext == ".jp2") {
      // This decoder writes to a named file, so the pixels are read back from there and not from
      // its output.
      const std::string out = Fresh("rt-jp2.ppm");
      ASSERT_EQ(testenv::RunTool({"opj_decompress", "-i", target, "-o", out}), 0);
      ppm = testenv::ReadBytes(out);
    } else {
      // The depth of 8 gives one byte per channel, which PpmPixels relies on: it hands on the
      // bytes without looking at the maximum value.
      ASSERT_EQ(testenv::RunTool({"convert-im6.q16", target, "-depth", "8", "ppm:-"}, &ppm), 0);
    }
    int w = 0, h = 0;
    const std::vector<uint8_t> theirs = PpmPixels(ppm, w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 130);
    EXPECT_GE(Psnr(ours, theirs), c.minPsnr);
  }
  // The default JPEG quality and the JPEG 2000 one written as identify sees it.
  EXPECT_EQ(Tool({"identify-im6.q16", "-format", "%Q", testenv::TempPath("rt.jpg")}), "97");
}

// After a resize, a save as .jpg, here in capitals, must write the new size and a new thumbnail
// into the EXIF block, while a save as .jpeg writes the block unchanged.
TEST_F(SaveFixture, JpgRefreshesExifButJpegDoesNot) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool, testenv::tools::kDjpeg);
  Open(kCamera);
  ASSERT_TRUE(view->m_Exif.HasExif());
  // A resize: the image becomes 320 x 240.
  auto small = std::make_unique<CDib>();
  ASSERT_TRUE(small->Create(320, 240, 24));
  small->Clear(0x00336699);
  // The pointer is released only after Replace has succeeded: on failure the unique_ptr still
  // deletes the new picture, and on success it must not delete what the view's image has taken
  // over.
  ASSERT_TRUE(view->m_Dib.Replace(small.get()));
  small.release();
  settings.Overwrite = 1;

  const std::string upper = Fresh("resized.JPG");
  view->m_Path = upper;
  ASSERT_EQ(view->SaveImage(0), plat::IDYES);
  // The opened file is 640 x 480, so 320 and 240 show that the size tags were rewritten, while the
  // make shows that the rest of the block was carried along.
  EXPECT_EQ(Tool({"exiftool", "-s3", "-ExifImageWidth", "-ExifImageHeight", "-Make", upper}), "320\n240\nNIKON\n");
  const std::string thumb = Fresh("resized-thumb.jpg");
  std::vector<uint8_t> bytes;
  ASSERT_EQ(testenv::RunTool({"exiftool", "-b", "-ThumbnailImage", upper}, &bytes), 0);
  ASSERT_TRUE(testenv::WriteBytes(thumb, bytes));
  std::vector<uint8_t> ppm;
  ASSERT_EQ(testenv::RunTool({"djpeg", "-pnm", thumb}, &ppm), 0);
  int w = 0, h = 0;
  PpmPixels(ppm, w, h);
  EXPECT_EQ(w, 160);  // 320 x 240 fitted into 160 x 160
  EXPECT_EQ(h, 120);

  // ".jpeg" is written as JPEG with the image's EXIF block as it was.
  const std::string jpeg = Fresh("other.jpeg");
  // Reads the camera file's block anew and puts it into the picture, whose own width is 320. The
  // 640 expected below can therefore come only from this block.
  CExif fresh;
  ASSERT_TRUE(fresh.Read(Corpus(kCamera).c_str()));
  ASSERT_TRUE(fresh.Write(view->m_Dib.m_App1));
  view->m_Path = jpeg;
  ASSERT_EQ(view->SaveImage(0), plat::IDYES);
  EXPECT_EQ(Tool({"exiftool", "-s3", "-FileType", "-ExifImageWidth", jpeg}), "JPEG\n640\n");
}

TEST_F(SaveFixture, ExifComesFromTheSideFileWhenTheImageHasNone) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  // The side file: the camera file's EXIF exported beside the target.
  const std::string source = Fresh("side.jpg");
  ASSERT_TRUE(QFile::copy(QString::fromStdString(Corpus(kCamera)), QString::fromStdString(source)));
  CExif exif;
  ASSERT_TRUE(exif.Read(source.c_str()));
  ASSERT_TRUE(exif.Export(source.c_str()));
  ASSERT_TRUE(QFile::exists(QString::fromStdString(testenv::TempPath("side_exif.bin"))));
  // With the JPEG gone, only the exported side file is left beside the target name, and the save
  // makes a new file, so no overwrite question comes up.
  QFile::remove(QString::fromStdString(source));

  ASSERT_TRUE(view->OpenImage(Corpus(kPng).c_str()));
  ASSERT_FALSE(view->m_Exif.HasExif());
  view->m_Path = source;
  ASSERT_EQ(view->SaveImage(0), plat::IDYES);
  EXPECT_TRUE(view->m_Exif.HasExif());
  // The make can only come from the side file, as the PNG had no EXIF, while 200 x 130 is the size
  // of the picture saved and not that of the camera file.
  EXPECT_EQ(Tool({"exiftool", "-s3", "-Make", "-ExifImageWidth", "-ExifImageHeight", source}), "NIKON\n200\n130\n");
}

TEST_F(SaveFixture, OverwriteQuestionGivesItsAnswer) {
  KALVERO_REQUIRE_CORPUS();
  ASSERT_TRUE(view->OpenImage(Corpus(kPng).c_str()));
  const std::string target = Fresh("asked.png");
  ASSERT_TRUE(testenv::WriteBytes(target, {'o', 'l', 'd'}));
  ::chmod(target.c_str(), 0444);
  view->m_Path = target;
  view->m_Modified = true;
  struct Case {
    int answer, result;
  };
  for (const Case c : {Case{plat::IDNO, plat::IDNO}, Case{plat::IDCANCEL, plat::IDCANCEL}}) {
    // One answer for each save: a question too many would show in the count of two after the loop.
    prompter.answers = {c.answer};
    EXPECT_EQ(view->SaveImage(0), c.result);
    EXPECT_EQ(testenv::ReadBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_TRUE(view->m_Modified);
  }
  ASSERT_EQ(prompter.asked.size(), 2u);
  // The target is read-only: the question says so.
  EXPECT_EQ(prompter.asked[0].text,
            KalveroStrings().Format(IDS_CONFIRM_OVERWRITE_READONLY, {"asked.png", testenv::TempDir()}));
  // Asked once Save as has closed: F1 opens the saving's help.
  EXPECT_EQ(prompter.asked[0].help, "Speichern.htm#");
  prompter.answers = {plat::IDYES};
  EXPECT_EQ(view->SaveImage(0), plat::IDYES);
  EXPECT_FALSE(view->m_Modified);
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);  // Yes made it writable
  CDib back;
  ASSERT_TRUE(back.LoadFile(target.c_str()));
  EXPECT_EQ(back.Width(), 200);

  // "Overwrite" on: no question, and a read-only file is not made writable,
  // so the write fails.
  ::chmod(target.c_str(), 0444);
  const std::vector<uint8_t> saved = testenv::ReadBytes(target);
  settings.Overwrite = 1;
  prompter.asked.clear();
  // IDNO is also the result of a failed write, not just of the answer No. The error message goes
  // through the same prompter as the question, so the single entry in asked is the message and
  // proves that no question came first.
  EXPECT_EQ(view->SaveImage(0), plat::IDNO);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "Write error\n<" + target + "> could not be saved:\nThe file is read-only.");
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(testenv::ReadBytes(target), saved);
}

TEST_F(SaveFixture, FailedWriteKeepsTheOldFileAndLeadsToSaveAs) {
  KALVERO_REQUIRE_CORPUS();
  ASSERT_TRUE(view->OpenImage(Corpus(kPng).c_str()));
  settings.Overwrite = 1;
  for (const char* name : {"fails.jpg", "fails.png", "fails.tif", "fails.bmp", "fails.jp2"}) {
    SCOPED_TRACE(name);
    const std::string target = Fresh(name);
    const std::vector<uint8_t> old = {'k', 'e', 'e', 'p'};
    ASSERT_TRUE(testenv::WriteBytes(target, old));
    view->m_Path = target;
    view->m_Modified = true;
    prompter.asked.clear();
    clock.posted.clear();
    // The fault hits the rename, so the old bytes must survive a failure that comes this late,
    // whichever format is written.
    plat::SetFileFault(plat::FileFault::kRename);
    EXPECT_EQ(view->OnFileSave(), plat::IDNO);
    // Cleared at once, so that the file work of the next pass isn't hit by it.
    plat::SetFileFault(plat::FileFault::kNone);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              "Write error\n<" + target + "> could not be saved:\nThe system reports: Input/output error");
    EXPECT_EQ(testenv::ReadBytes(target), old);
    EXPECT_TRUE(view->m_Modified);
    // File/Save then opens Save as.
    ASSERT_EQ(clock.posted.size(), 1u);
    // The counter keeps growing over the five names, so each pass compares with its value just
    // before the call.
    const int before = asker.asked;
    asker.answers = {{plat::IDCANCEL, ""}};
    clock.posted[0]();
    EXPECT_EQ(asker.asked, before + 1);
  }
}

TEST_F(SaveFixture, SaveAsTakesTheDialogsTargetAndQuality) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  ASSERT_TRUE(view->OpenImage(Corpus(kPng).c_str()));
  view->m_Modified = true;
  // The first answer serves OnFileSaveAs, the second SaveImage(1). Both results come back
  // unchanged, and neither may clear the modified flag or post another dialog.
  asker.answers = {{plat::IDCANCEL, ""}, {0, ""}};
  EXPECT_EQ(view->OnFileSaveAs(false), plat::IDCANCEL);
  EXPECT_EQ(view->SaveImage(1), 0);  // the dialog could not start
  EXPECT_TRUE(view->m_Modified);
  EXPECT_TRUE(clock.posted.empty());

  const std::string target = Fresh("chosen.jpg");
  asker.answers = {{plat::IDOK, target}};
  asker.quality = 42;
  EXPECT_EQ(view->OnFileSaveAs(false), plat::IDYES);
  EXPECT_EQ(view->m_Path, target);
  EXPECT_FALSE(view->m_Modified);
  EXPECT_EQ(Tool({"identify-im6.q16", "-format", "%m %w %h %Q", target}), "JPEG 200 130 42");
}

TEST_F(SaveFixture, PrintServiceCopyKeepsPathAndFlag) {
  KALVERO_REQUIRE_CORPUS();
  ASSERT_TRUE(view->OpenImage(Corpus(kPng).c_str()));
  const std::string own = view->m_Path;
  view->m_Modified = true;
  settings.ProviderPath = testenv::TempFolder("provider");
  // The format name becomes a folder below ProviderPath, and the copy in it keeps the picture's
  // own file name.
  view->m_strFormatName = "10x15";
  EXPECT_EQ(view->OnFileSaveAs(true), plat::IDYES);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(settings.ProviderPath + "/10x15/ReaganSmallPng.png")));
  EXPECT_EQ(view->m_Path, own);
  EXPECT_TRUE(view->m_Modified);
  EXPECT_EQ(asker.asked, 0);

  // A format name that would leave the folder is refused.
  for (const char* bad : {"..", "../up", "a/b"}) {
    view->m_strFormatName = bad;
    EXPECT_EQ(view->OnFileSaveAs(true), 0) << bad;
  }
  // This is where "../up" would have led from the provider folder, so it must not have been
  // created.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(testenv::TempDir() + "/up")));
  // Without a pending format Ctrl opens the dialog.
  view->m_strFormatName.clear();
  asker.answers = {{plat::IDCANCEL, ""}};
  EXPECT_EQ(view->OnFileSaveAs(true), plat::IDCANCEL);
  EXPECT_EQ(asker.asked, 1);
}

// The file list around the view, with the thumbnail cache it shows.
struct ThumbBrowse : IViewBrowse {
  // Borrowed, not owned: the test that sets it must keep the cache alive for as long as the view
  // can reach it.
  CThumbCache* cache = nullptr;
  std::string CurrentFolder() override { return ""; }
  void RefreshFileList() override {}
  void SelectFolder(const std::string&) override {}
  CThumbCache* ThumbCache() override { return cache; }
};

using testenv::StoreThumb;

TEST_F(SaveFixture, KeepFileDateGivesTheOldTimesAndANewThumbnail) {
  KALVERO_REQUIRE_CORPUS();
  const std::string own = Fresh("dated.png");
  ASSERT_TRUE(QFile::copy(QString::fromStdString(Corpus(kPng)), QString::fromStdString(own)));
  ASSERT_TRUE(view->OpenImage(own.c_str()));
  // The access time comes first and the modification time second, as utimensat expects. The
  // nanoseconds show whether more than whole seconds is kept.
  const timespec old[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
  // Set after the picture was opened, so the times to be kept are those the file has when it is
  // saved, not those it had on opening.
  ASSERT_EQ(::utimensat(AT_FDCWD, own.c_str(), old, 0), 0);
  CThumbCache cache;
  ASSERT_EQ(cache.Open(testenv::TempPath("keep-thumbs/KXThumb").c_str()), 1);
  ThumbBrowse browse;
  browse.cache = &cache;
  view->m_pBrowse = &browse;
  // Stored after the times were set, so that the entry belongs to the file as it is dated now.
  StoreThumb(cache, own);
  settings.Overwrite = 1;
  settings.KeepFileDate = 1;
  ASSERT_EQ(view->SaveImage(0), plat::IDYES);
  struct stat st;
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, old[1].tv_sec);
  EXPECT_EQ(st.st_mtim.tv_nsec, old[1].tv_nsec);
  EXPECT_EQ(st.st_atim.tv_sec, old[0].tv_sec);
  // The old thumbnail's key would match the rewritten file: it is gone, so
  // the list makes a new one.
  EXPECT_FALSE(cache.Has(own.c_str()));

  // A new name gets the times of the image's own file, and no thumbnail of
  // an earlier file of that name under the same time.
  const std::string other = Fresh("dated-copy.png");
  ASSERT_TRUE(QFile::copy(QString::fromStdString(own), QString::fromStdString(other)));
  ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), old, 0), 0);
  StoreThumb(cache, other);
  asker.answers = {{plat::IDOK, other}};
  // The target exists already, with the same times and a thumbnail of its own. The save must drop
  // that entry too, or the old thumbnail would pass for the new picture.
  ASSERT_EQ(view->SaveImage(1), plat::IDYES);
  ASSERT_EQ(::stat(other.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, old[1].tv_sec);
  EXPECT_FALSE(cache.Has(other.c_str()));

  // Off: the file has the time of the write, and the cache is not touched.
  settings.KeepFileDate = 0;
  StoreThumb(cache, other);
  const size_t entries = cache.Count();
  ASSERT_EQ(view->SaveImage(0), plat::IDYES);
  ASSERT_EQ(::stat(other.c_str(), &st), 0);
  EXPECT_GT(st.st_mtim.tv_sec, old[1].tv_sec);
  EXPECT_EQ(cache.Count(), entries);
  // The cache and the browse object are locals and die at the end of this test, before the fixture
  // destroys the view, so the view must let go of them first.
  view->m_pBrowse = nullptr;
}

// A save that fails names the file and the reason and keeps the old file.
TEST_F(SaveFixture, FailedSaveNamesFileAndReasonAndKeepsTheOldFile) {
  KALVERO_REQUIRE_CORPUS();
  ASSERT_TRUE(view->OpenImage(Corpus(kCamera).c_str()));
  settings.Overwrite = 1;  // no question: straight to the write
  const std::string dir = testenv::TempFolder("save-failures");
  const std::string readOnly = dir + "/read-only.png";
  const std::string closedDir = dir + "/closed";
  const std::string full = dir + "/full";
  const std::string locked = dir + "/locked";  // its folder inside can't be reached
  std::filesystem::create_directories(locked + "/inner");
  std::filesystem::create_directories(closedDir);
  std::filesystem::create_directories(full);
  // A small real disk when this may mount one, else the write fault hook
  // with the error a full disk gives.
  const bool mounted = ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") == 0;
  // Serves as a scope guard: the deleter unmounts however the test is left. A null pointer never
  // calls its deleter, so without a mount nothing happens.
  const std::unique_ptr<const std::string, void (*)(const std::string*)> unmount(
      mounted ? &full : nullptr, [](const std::string* at) { ::umount(at->c_str()); });
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  // The old files must be written before the modes below close the file and the folder to writing.
  for (const std::string& p : {readOnly, closedDir + "/x.png", full + "/big.bmp"}) ASSERT_TRUE(testenv::WriteBytes(p, old));
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(closedDir.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  struct Case {
    std::string path, reason;
    bool exists;
  };
  const Case cases[] = {
      {dir + "/no-such-folder/x.jpg", "The folder <" + dir + "/no-such-folder> does not exist.", false},
      {readOnly, "The file is read-only.", true},
      {closedDir + "/x.png", "There is no permission to write into the folder <" + closedDir + ">.", true},
      {locked + "/inner/x.png", "There is no permission to write into the folder <" + locked + "/inner>.", false},
      {full + "/big.bmp", "The disk is full.", true},
  };
  // Root ignores permission bits, which would let the forbidden saves succeed. This comes after
  // the mount, which needs the privileges, and is destroyed before the guard above unmounts.
  testenv::NoRootOverride asUser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Set for this one case only, since the others must fail for their real reasons.
    if (!mounted && c.path == full + "/big.bmp") plat::SetFileFault(plat::FileFault::kWrite, ENOSPC);
    view->m_szPath = c.path;
    view->m_bModified = true;
    prompter.asked.clear();
    EXPECT_EQ(view->SaveImage(0), plat::IDNO);
    plat::SetFileFault(plat::FileFault::kNone);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Write error\n<" + c.path + "> could not be saved:\n" + c.reason);
    EXPECT_TRUE(view->m_bModified);
    // The cases without an old file have nothing to compare, and listing their folders would
    // throw, as one is missing and the other can't be reached.
    if (!c.exists) continue;
    EXPECT_EQ(testenv::ReadBytes(c.path), old);
    // Nothing half-written is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(c.path).parent_path()))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
  ::chmod(closedDir.c_str(), 0755);
  ::chmod(locked.c_str(), 0755);
}

// A disk of its own, full and then mounted read-only: the message says so,
// whether the save replaces a file or makes a new one, and the old file stays.
TEST_F(SaveFixture, AFullOrReadOnlyDiskIsNamedAsSuch) {
  testenv::ScratchDisk disk("save-disk");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  ASSERT_NO_FATAL_FAILURE(OpenPattern());
  settings.Overwrite = 1;
  const std::string old = disk.Path() + "/old.png", fresh = disk.Path() + "/new.png";
  const std::vector<uint8_t> oldBytes = {'o', 'l', 'd'};
  ASSERT_TRUE(testenv::WriteBytes(old, oldBytes));
  ASSERT_TRUE(disk.Fill());
  // The full disk has to come first: for the second pass the filler is deleted while the disk is
  // still writable, so that lack of space can't be the reason any more.
  for (const bool readOnly : {false, true}) {
    if (readOnly) {
      ::unlink((disk.Path() + "/filler").c_str());
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    for (const std::string& path : {old, fresh}) {
      SCOPED_TRACE(path + (readOnly ? " read-only" : " full"));
      view->m_szPath = path;
      view->m_bModified = true;
      prompter.asked.clear();
      EXPECT_EQ(view->SaveImage(0), plat::IDNO);
      ASSERT_EQ(prompter.asked.size(), 1u);
      EXPECT_EQ(prompter.asked[0].text, "Write error\n<" + path + "> could not be saved:\n" +
                                            (readOnly ? "The file system is mounted read-only." : "The disk is full."));
      // Checked after the save to the new name as well, which must not touch the old file either.
      EXPECT_EQ(testenv::ReadBytes(old), oldBytes);
      EXPECT_FALSE(std::filesystem::exists(fresh));
    }
  }
}

// A FAT volume through FUSE keeps no modes (fchmod answers ENOSYS): new
// files and rewrites of existing ones are saved through the real saver, and
// read back as saved.
TEST_F(SaveFixture, FiveSavesOntoAFatVolume) {
  testenv::FatDisk disk("save-fat");
  KALVERO_REQUIRE_FAT(disk);
  KALVERO_REQUIRE_TOOL(testenv::tools::kIdentify);
  ASSERT_NO_FATAL_FAILURE(OpenPattern());
  settings.Overwrite = 1;
  const std::string existing = disk.Path() + "/existing.jpg";
  ASSERT_TRUE(testenv::WriteBytes(existing, {'o', 'l', 'd'}));
  // The first save makes new.jpg and the second rewrites it; existing.jpg is a file that the saver
  // did not make. The other two are new files in further formats.
  const std::string saves[] = {disk.Path() + "/new.jpg", disk.Path() + "/new.jpg", existing, disk.Path() + "/new.png",
                               disk.Path() + "/new.bmp"};
  for (const std::string& path : saves) {
    SCOPED_TRACE(path);
    view->m_Path = path;
    view->m_Modified = true;
    prompter.asked.clear();
    EXPECT_EQ(view->SaveImage(0), plat::IDYES);
    // The text after << is evaluated only when the check fails, so asked[0] is never read from an
    // empty list.
    EXPECT_TRUE(prompter.asked.empty()) << prompter.asked[0].text;
    EXPECT_EQ(Tool({testenv::tools::kIdentify, "-format", "%wx%h", path}), "64x48");
  }
  // Comparing the whole list also shows that no temporary file stays behind on the volume.
  EXPECT_EQ(testenv::EntryNames(disk.Path()), (std::set<std::string>{"existing.jpg", "new.bmp", "new.jpg", "new.png"}));
}

TEST_F(SaveFixture, TheColourProfileOfTheOpenedJpegSurvivesAnEditAndTheSave) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool, testenv::tools::kMagick);
  const char* kProfiled = "jpeg/iptc/exiv2/Reagan.jpg";  // Adobe RGB (1998)
  Open(kProfiled);
  // An edit replaces the picture by a new one without segments.
  auto edited = std::make_unique<CDib>();
  ASSERT_TRUE(edited->Create(100, 65, 24));
  edited->Clear(0x00336699);
  // The new picture carries no profile, so the one in the saved file must have been kept outside
  // the picture's own data.
  ASSERT_TRUE(view->m_Dib.Replace(edited.get()));
  edited.release();
  settings.Overwrite = 1;
  const std::string out = Fresh("profiled.jpg");
  view->m_Path = out;
  ASSERT_EQ(view->SaveImage(0), plat::IDYES);
  std::vector<uint8_t> theirs, ours;
  ASSERT_EQ(testenv::RunTool({"exiftool", "-b", "-ICC_Profile", Corpus(kProfiled)}, &theirs), 0);
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, out, "icc:-"}, &ours), 0);
  // Two empty outputs would be equal too, so this makes sure there is a profile to compare.
  ASSERT_GT(theirs.size(), 100u);
  // Compared as a plain condition, so a mismatch doesn't print both byte lists.
  EXPECT_TRUE(ours == theirs);
  EXPECT_EQ(Tool({"exiftool", "-s3", "-ProfileDescription", out}), "Adobe RGB (1998)\n");
}
