// Opening, new images, imports and clearing of the view document, with the
// EXIF checked against exiftool and the pictures made by cjpeg and
// ImageMagick.
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>

#include "editor/shell/KalveroStrings.h"
#include "editor/view/ChildView.h"
#include "editor/view/Iptc.h"
#include "editor/view/NewImageNames.h"
#include "tests/support/NoRootOverride.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

using testenv::tools::kCjpeg;
using testenv::tools::kExiftool;
using testenv::tools::kMagick;

// Stands in for the folder browser: it supplies the folder in which new pictures are named, and
// records refreshes and folder changes so that a test can also see that none happened.
struct FakeBrowse : IViewBrowse {
  std::string folder;
  int refreshed = 0;
  std::vector<std::string> selected;
  std::string CurrentFolder() override { return folder; }
  void RefreshFileList() override { ++refreshed; }
  void SelectFolder(const std::string& f) override { selected.push_back(f); }
};

// Keeps every call in order, so a test can tell a pane that was never called from one that was
// told to hide.
struct FakeAux : IAuxImagePane {
  std::vector<bool> shown;  // true: an image, false: hidden
  bool ShowImage(const CDib* image) override {
    shown.push_back(image != nullptr);
    return true;
  }
};

struct OpenFixture : ::testing::Test {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  testenv::ScriptedChooser chooser;
  CProgramSettings settings;
  CServices services;
  FakeBrowse browse;
  FakeAux aux;
  // Declared last and so destroyed first, while the fakes its pointers lead to still exist.
  std::unique_ptr<CChildView> view;

  void SetUp() override {
    services.settings = &store;
    services.prompter = &prompter;
    services.files = &chooser;
    // Set before the view is built. The TIFF test changes ExifFromJPG here later and expects the
    // view to follow, so the view has to work on this object and not on a copy.
    settings.ExifFromJPG = 1;
    settings.LoadFS = 0;
    settings.FitScreen = 0;
    view = std::make_unique<CChildView>(services, settings);
    view->m_pBrowse = &browse;
    view->m_pAux = &aux;
    browse.folder = testenv::TempFolder("current");
    // The counters live outside the fixture and would carry on from an earlier test; the expected
    // names New01 and Scan01 depend on this reset.
    ResetNewImageCounters();
  }

  static std::string Run(const std::vector<std::string>& argv) {
    std::vector<uint8_t> out;
    EXPECT_EQ(testenv::RunTool(argv, &out), 0) << argv[0];
    return std::string(out.begin(), out.end());
  }
  // A JPEG made by ImageMagick + cjpeg, with tags written by exiftool.
  static std::string TaggedJpeg(const std::string& name, bool grey) {
    // The suffix picks the format ImageMagick writes: .pgm has one channel and .ppm three, from
    // which cjpeg makes a grey or a colour JPEG.
    const std::string pnm = testenv::TempPath(name + (grey ? ".pgm" : ".ppm"));
    const std::string jpg = testenv::TempPath(name + ".jpg");
    if (grey)
      Run({kMagick, "-size", "96x64", "gradient:white-black", "-colorspace", "Gray", pnm});
    else
      Run({kMagick, "-size", "96x64", "gradient:red-blue", pnm});
    std::vector<uint8_t> bytes;
    // Given no output file, cjpeg writes the JPEG to standard output, where it is collected.
    EXPECT_EQ(testenv::RunTool({kCjpeg, "-quality", "90", pnm}, &bytes), 0);
    testenv::WriteBytes(jpg, bytes);
    // The resolution is what the open test expects as 300 in m_DpiX, and the keyword gives the
    // file an IPTC block to be found in m_App13.
    Run({kExiftool, "-q", "-overwrite_original", "-Make=Kalvero Test", "-Model=Model 7",
         "-DateTimeOriginal=2024:05:06 07:08:09", "-JFIF:XResolution=300", "-JFIF:YResolution=300", "-JFIF:ResolutionUnit=inches",
         "-IPTC:Keywords=kalvero", jpg});
    return jpg;
  }
  // Strips the line end exiftool adds, so that the value can be compared directly with the text
  // from ViewTag.
  static std::string Tag(const std::string& path, const char* tag) {
    std::string v = Run({kExiftool, "-s3", std::string("-") + tag, path});
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
  }
  std::string ViewTag(int table, int tag) {
    std::string text;
    view->m_Exif.ReadTag(table, tag, text);
    return text;
  }
  // A modified image at a path of its own.
  void ModifiedImage() {
    // A failed ASSERT_ leaves only this helper; the calling test would go on.
    ASSERT_TRUE(view->m_Dib.Create(40, 30, 24));
    view->m_Dib.Clear(0x00336699);
    view->m_Path = testenv::TempPath("before.bmp");
    view->m_Modified = true;
    // Gives the undo list one step, so that a test can see whether an open or a clear emptied the
    // list.
    ASSERT_TRUE(view->m_Undo.Push(view->m_Dib, nullptr, "step"));
  }
};

}  // namespace

TEST_F(OpenFixture, JpegOpensWithItsExif) {
  KALVERO_REQUIRE_TOOL(kMagick, kCjpeg, kExiftool);
  for (bool grey : {false, true}) {
    SCOPED_TRACE(grey ? "grey" : "colour");
    const std::string jpg = TaggedJpeg(grey ? "grey" : "colour", grey);
    ASSERT_EQ(view->OpenImage(jpg.c_str()), 1);
    // The grey file is expected at 24 bits too: the view raises the depth after loading.
    EXPECT_EQ(view->m_Dib.Bits(), 24);
    EXPECT_EQ(view->m_Dib.Width(), 96);
    EXPECT_TRUE(view->m_Exif.HasExif());
    EXPECT_EQ(ViewTag(EXIF_IFD0, 0x010F), Tag(jpg, "Make"));
    EXPECT_EQ(ViewTag(EXIF_IFD0, 0x0110), Tag(jpg, "Model"));
    EXPECT_EQ(ViewTag(EXIF_EXIF, 0x9003), Tag(jpg, "DateTimeOriginal"));
    // The depth change keeps the blocks and the resolution.
    EXPECT_FALSE(view->m_Dib.m_App1.empty());
    EXPECT_EQ(view->m_Dib.m_DpiX, 300);
    EXPECT_FALSE(view->m_Modified);
    // The view keeps the IPTC block in a member of its own, which must match the one in the
    // picture.
    EXPECT_EQ(view->m_Iptc, view->m_Dib.m_App13);
    EXPECT_FALSE(view->m_Iptc.empty());
    // A failed open afterwards keeps all of it.
    EXPECT_EQ(view->OpenImage(testenv::TempPath("missing.jpg").c_str()), 0);
    EXPECT_TRUE(view->m_Exif.HasExif());
    EXPECT_EQ(view->m_Path, jpg);
  }
}

TEST_F(OpenFixture, TiffTakesTheExifOfAJpegBesideIt) {
  KALVERO_REQUIRE_TOOL(kMagick, kCjpeg, kExiftool);
  const std::string jpg = TaggedJpeg("pair", false);
  const std::string tif = testenv::TempPath("pair.tif");
  // -strip removes the metadata, so any EXIF the view shows for the TIFF must come from pair.jpg,
  // the file of the same base name. The IPTC data aren't taken along, as the last check before the
  // setting changes shows.
  Run({kMagick, jpg, "-strip", tif});
  ASSERT_EQ(view->OpenImage(tif.c_str()), 1);
  EXPECT_TRUE(view->m_Exif.HasExif());
  EXPECT_EQ(ViewTag(EXIF_IFD0, 0x010F), "Kalvero Test");
  EXPECT_TRUE(view->m_Iptc.empty());

  settings.ExifFromJPG = 0;
  // The same file again in the same view: the EXIF of the first open must be dropped and not just
  // left unfilled.
  ASSERT_EQ(view->OpenImage(tif.c_str()), 1);
  EXPECT_FALSE(view->m_Exif.HasExif());
}

TEST_F(OpenFixture, DamagedExifIsReportedOnceAndTheImageOpens) {
  KALVERO_REQUIRE_TOOL(kMagick, kCjpeg, kExiftool);
  std::vector<uint8_t> bytes = testenv::ReadBytes(TaggedJpeg("damaged", false));
  // The IFD0 entry count inside the APP1 block made huge.
  size_t app1 = 2;
  // Walks the JPEG segments after the two-byte start marker until it meets APP1 (0xE1). A
  // segment's length is big-endian and counts its own two bytes but not the marker, hence the
  // extra 2: a segment at offset 2 with length 16 is followed by one at 2 + 2 + 16 = 20.
  while (app1 + 4 < bytes.size() && bytes[app1] == 0xFF && bytes[app1 + 1] != 0xE1)
    app1 += 2 + (size_t(bytes[app1 + 2]) << 8 | bytes[app1 + 3]);
  ASSERT_LT(app1 + 20, bytes.size());
  ASSERT_EQ(bytes[app1 + 1], 0xE1);
  // The TIFF header starts after the marker (2 bytes), the length (2) and "Exif" with two NULs
  // (6).
  const size_t tiff = app1 + 10;
  const bool little = bytes[tiff] == 'I';
  // The offset of IFD0 is a four-byte number at tiff + 4. Only its lowest byte is read, the first
  // in little-endian and the last in big-endian order, which is enough for offsets below 256.
  const size_t ifd = tiff + (little ? bytes[tiff + 4] : bytes[tiff + 7]);
  // Both bytes of the count become 0xFF, giving 65535 entries in either byte order.
  bytes[ifd] = bytes[ifd + 1] = 0xFF;
  const std::string path = testenv::WriteTemp("damaged-exif.jpg", bytes);
  ASSERT_EQ(view->OpenImage(path.c_str()), 1);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "error reading exif-data");
  EXPECT_FALSE(view->m_Exif.HasExif());
  EXPECT_EQ(view->m_Dib.Width(), 96);
}

TEST_F(OpenFixture, SaveQuestionAndFailedLoadsChangeNothing) {
  KALVERO_REQUIRE_CORPUS();
  const std::string other = testenv::CorpusDir() + "/png/misc/exiv2/ReaganSmallPng.png";
  const std::string readOnly = testenv::TempFolder("ro");
  // The cases stop at different stages: at the question, at the save after Yes, and at the load
  // after No. A No gives up the changes only once the new picture has been loaded, so a failed
  // load must leave the modified flag and the undo list as they were.
  struct Case {
    const char* name;
    std::vector<int> answers;
    bool failingSave;  // the image's path can't be written
    std::string open;
  } cases[] = {
      {"cancel", {plat::IDCANCEL}, false, other},
      {"yes, save fails", {plat::IDYES}, true, other},
      {"no, file missing", {plat::IDNO}, false, testenv::TempPath("missing.jpg")},
      {"no, file damaged", {plat::IDNO}, false, testenv::CorpusDir() + "/bmp/bmpsuite/b/badbitcount.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModifiedImage();
    // The save fails because the folders below the temporary one don't exist.
    if (c.failingSave) view->m_Path = readOnly + "/no/such/folder/x.bmp";
    view->m_Iptc = {1, 2, 3};
    const std::string path = view->m_Path;
    prompter.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(view->OpenImage(c.open.c_str()), 0);
    EXPECT_EQ(view->m_Path, path);
    EXPECT_TRUE(view->m_Modified);
    EXPECT_EQ(view->m_Dib.Width(), 40);
    EXPECT_TRUE(view->m_Undo.CanUndo(nullptr, nullptr));
    EXPECT_EQ(view->m_Iptc, (std::vector<uint8_t>{1, 2, 3}));
    // The cases share one view. Without this, a step left from an earlier round could satisfy the
    // CanUndo check of the next.
    view->m_Undo.Clear();
  }
  // No discards the changes.
  ModifiedImage();
  prompter.answers = {plat::IDNO};
  EXPECT_EQ(view->OpenImage(other.c_str()), 1);
  EXPECT_EQ(view->m_Path, other);
  EXPECT_FALSE(view->m_Undo.CanUndo(nullptr, nullptr));
}

TEST_F(OpenFixture, NewImagesAreNamedInTheCurrentFolder) {
  KALVERO_REQUIRE_TOOL(kMagick, kCjpeg, kExiftool);
  // Puts EXIF and IPTC data into the view first, so that the checks after the install show them
  // being cleared.
  ASSERT_EQ(view->OpenImage(TaggedJpeg("first", false).c_str()), 1);
  ASSERT_TRUE(view->m_Exif.HasExif());
  ASSERT_FALSE(view->m_Iptc.empty());

  auto grey = std::make_unique<CDib>();
  ASSERT_TRUE(grey->CreateGray(20, 10));
  // An 8-bit grey picture goes in, and the view holds it at 24 bits and already marked modified,
  // as it exists in no file yet.
  ASSERT_EQ(view->InstallNewImage(std::move(grey), NextNewImagePath(browse.folder)), 1);
  EXPECT_EQ(view->m_Path, browse.folder + "/New01.jpg");
  EXPECT_EQ(view->m_Dib.Bits(), 24);
  EXPECT_TRUE(view->m_Modified);
  EXPECT_FALSE(view->m_Exif.HasExif());
  EXPECT_TRUE(view->m_Iptc.empty());

  // The second asks first (the first is modified); Cancel drops it.
  auto second = std::make_unique<CDib>(8, 8, 24);
  prompter.answers = {plat::IDCANCEL};
  // The name is drawn before the question is asked, so the cancelled picture uses up New02 and the
  // import further down becomes New03.
  EXPECT_EQ(view->InstallNewImage(std::move(second), NextNewImagePath(browse.folder)), 0);
  EXPECT_EQ(view->m_Path, browse.folder + "/New01.jpg");
  EXPECT_EQ(view->m_Dib.Width(), 20);

  // An import keeps the undo list and adds the old image to it.
  const std::string tga = testenv::TempPath("import.tga");
  Run({kMagick, "-size", "33x21", "xc:#204080", tga});
  chooser.files = {{tga}};
  ASSERT_EQ(view->ImportFromFile(), 1);
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].title, "Import from file");
  ASSERT_EQ(chooser.asked[0].filters.size(), 1u);
  for (const char* ext : {"*.cut", "*.tga", "*.psd", "*.pal"}) EXPECT_NE(chooser.asked[0].filters[0].find(ext), std::string::npos) << ext;
  EXPECT_EQ(view->m_Path, browse.folder + "/New03.jpg");
  EXPECT_EQ(view->m_Dib.Width(), 33);
  char text[256] = {};
  ASSERT_TRUE(view->m_Undo.CanUndo(nullptr, text));
  EXPECT_STREQ(text, "Import from file");
  // Undo brings back the 20-pixel-wide picture that the import had replaced.
  ASSERT_EQ(view->Undo(), 1);
  EXPECT_EQ(view->m_Dib.Width(), 20);

  // A cancelled selector and a file DevIL can't read change nothing.
  chooser.files = {{}};
  EXPECT_EQ(view->ImportFromFile(), 0);
  // The failed import says which file and why.
  const std::string junk = testenv::WriteTemp("junk.tga", {1, 2, 3});
  chooser.files = {{junk}};
  // Drops the question asked for the cancelled picture, so that the count below covers the failed
  // import alone.
  prompter.asked.clear();
  EXPECT_EQ(view->ImportFromFile(), 0);
  EXPECT_EQ(view->m_Dib.Width(), 20);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text,
            "<" + junk + "> could not be opened:\nThe picture data are damaged and cannot be decoded.");

  auto scanned = std::make_unique<CDib>(12, 9, 24);
  ASSERT_EQ(view->InstallScan(std::move(scanned)), 1);
  // Scans are numbered apart from new images: the first is 01 although New03 has been given out.
  EXPECT_EQ(view->m_Path, browse.folder + "/Scan01.jpg");
}

TEST_F(OpenFixture, ClearScreenStopsOnCancelOrAFailedSave) {
  ModifiedImage();
  view->m_Path = testenv::TempDir() + "/no/such/folder/x.bmp";
  // A caller can't tell the two apart: Cancel and a Yes whose save fails both return IDCANCEL and
  // keep the picture.
  for (int answer : {plat::IDCANCEL, plat::IDYES}) {
    prompter.answers = {answer};
    EXPECT_EQ(view->ClearScreen(), plat::IDCANCEL);
    EXPECT_TRUE(view->HasImage());
  }
  // The attempts that stopped must not have reached the pane; the clear that succeeds then hides
  // it exactly once.
  EXPECT_TRUE(aux.shown.empty());
  prompter.answers = {plat::IDNO};
  EXPECT_EQ(view->ClearScreen(), 0);
  EXPECT_FALSE(view->HasImage());
  EXPECT_TRUE(view->m_Path.empty());
  EXPECT_FALSE(view->m_Undo.CanUndo(nullptr, nullptr));
  EXPECT_EQ(aux.shown, std::vector<bool>{false});
}

TEST_F(OpenFixture, SavedPathFollowsTheCurrentFolder) {
  const std::string inside = browse.folder + "/saved.jpg";
  view->m_Path = "old.jpg";
  // The file is in the current folder, so the file list is refreshed to show it.
  view->SetSavedPath(inside.c_str());
  EXPECT_EQ(view->m_Path, inside);
  EXPECT_EQ(browse.refreshed, 1);

  // Saved elsewhere, the picture is the new file; the tree follows only
  // under "ChangeSaveDir".
  const std::string outside = testenv::TempFolder("elsewhere") + "/saved.jpg";
  view->SetSavedPath(outside.c_str());
  EXPECT_EQ(view->m_Path, outside);
  EXPECT_TRUE(browse.selected.empty());
  EXPECT_EQ(browse.refreshed, 1);
  // The view exists already and has handled two saves, so the setting must be looked up anew at
  // the next one.
  store.values[{"Options", "ChangeSaveDir"}] = "1";
  const std::string other = testenv::TempFolder("elsewhere-too") + "/saved.jpg";
  view->SetSavedPath(other.c_str());
  EXPECT_EQ(view->m_Path, other);
  ASSERT_EQ(browse.selected.size(), 1u);
  EXPECT_EQ(browse.selected[0], std::filesystem::path(other).parent_path().string());
}

TEST(Iptc, CopiesBothWays) {
  CDib image(4, 4, 24);
  // Starts filled, to show that a picture without an IPTC block empties the target and still
  // counts as a success.
  std::vector<uint8_t> iptc{9, 9};
  ASSERT_TRUE(CopyIptcFromImage(iptc, image));
  EXPECT_TRUE(iptc.empty());
  image.m_App13 = {1, 2, 3};
  ASSERT_TRUE(CopyIptcFromImage(iptc, image));
  EXPECT_EQ(iptc, image.m_App13);
  // In the other direction, too, empty data remove the block the picture had.
  ASSERT_TRUE(CopyIptcToImage({}, image));
  EXPECT_TRUE(image.m_App13.empty());
}

namespace {
const char kFailCamera[] = "jpeg/camera/exif-samples/DSCN0021.jpg";  // 640 x 480
const char kFailPng[] = "png/misc/exiv2/ReaganSmallPng.png";         // 200 x 130
std::string Corpus(const char* rel) { return testenv::CorpusDir() + "/" + rel; }
// Takes whole rows including their padding, in the order they lie in memory; that suits comparing
// one picture before and after a failed open.
std::vector<uint8_t> ImageBytes(const CDib& dib) {
  return std::vector<uint8_t>(dib.Adr(), dib.Adr() + size_t(dib.BPL()) * dib.Lines());
}
}  // namespace

// Opening that fails: the message names the file and the reason, the
// picture on screen stays.
TEST_F(OpenFixture, FailedOpenNamesFileAndReasonAndKeepsThePicture) {
  KALVERO_REQUIRE_CORPUS();
  ASSERT_TRUE(view->OpenImage(Corpus(kFailPng).c_str()));
  const std::vector<uint8_t> before = ImageBytes(view->m_Image);
  const std::string dir = testenv::TempFolder("open-failures");
  // These names all end in .jpg, so the differing reasons must come from the contents or the file
  // system and not from the extension.
  const std::string empty = dir + "/empty.jpg", text = dir + "/notes.jpg", locked = dir + "/locked.jpg",
                    gone = dir + "/gone.jpg";
  ASSERT_TRUE(testenv::WriteBytes(empty, {}));
  const std::string words = "Shopping list: bread, milk\n";
  ASSERT_TRUE(testenv::WriteBytes(text, std::vector<uint8_t>(words.begin(), words.end())));
  std::filesystem::copy_file(Corpus(kFailCamera), locked, std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  std::filesystem::remove(gone);
  struct Case {
    std::string path, reason;
  };
  const Case cases[] = {
      {empty, "The file is empty."},
      {text, "The file is not a picture in a format Kalvero reads."},
      {locked, "There is no permission to read the file."},
      {gone, "The file does not exist (any more)."},
  };
  testenv::NoRootOverride asUser;  // the mode bits count for root too
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    prompter.asked.clear();
    EXPECT_EQ(view->OpenImage(c.path.c_str()), 0);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "<" + c.path + "> could not be opened:\n" + c.reason);
    // The cases run on one view without reloading, so the PNG has to survive every failure in
    // turn.
    EXPECT_EQ(view->m_szPath, Corpus(kFailPng));
    EXPECT_EQ(ImageBytes(view->m_Image), before);
  }
}

TEST_F(OpenFixture, TruncatedJpegOpensWithAWarning) {
  KALVERO_REQUIRE_CORPUS();
  const std::vector<uint8_t> whole = testenv::ReadBytes(Corpus(kFailCamera));
  const std::string cut = testenv::TempPath("open-failures/cut.jpg");
  ASSERT_TRUE(testenv::WriteBytes(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)));
  // The undamaged picture, loaded without the view, serves as the reference for the rows that
  // survive the cut.
  CDib full;
  ASSERT_TRUE(full.LoadFile(Corpus(kFailCamera).c_str()));
  EXPECT_EQ(full.m_Damaged, 0);

  ASSERT_EQ(view->OpenImage(cut.c_str()), 1);
  // Damage of this kind doesn't interrupt with a message: the open succeeds and the warning goes
  // to the status line.
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(view->m_strStatusLine,
            "Warning: <" + cut + "> is damaged or incomplete, part of the picture is missing.");
  // The part that was there is the picture's own top rows.
  ASSERT_EQ(view->m_Image.Width(), 640);
  ASSERT_EQ(view->m_Image.Lines(), 480);
  const size_t row = size_t(full.BPL());
  const uint8_t* a = full.Adr() + row * (full.Lines() - 40);  // bottom-up: the top rows come last
  // Steps by the row length of the full picture, which is right only while both pictures have the
  // same width and depth. With 480 lines the compared part starts at row 440 in memory.
  const uint8_t* b = view->m_Image.Adr() + row * (view->m_Image.Lines() - 40);
  EXPECT_TRUE(std::equal(a, a + row * 40, b));

  // A sound picture clears the warning.
  ASSERT_EQ(view->OpenImage(Corpus(kFailCamera).c_str()), 1);
  EXPECT_EQ(view->m_strStatusLine, "");

  // A camera's picture opened from its downloaded copy is named as the camera's file.
  const std::string shown = "Directory Browse/DCIM/100TEST/IMG_0001.JPG";
  // The file is read from the first path, while the second argument is the name used in the
  // messages.
  ASSERT_EQ(view->OpenImage(cut.c_str(), shown), 1);
  EXPECT_EQ(view->m_strStatusLine, "Warning: <" + shown + "> is damaged or incomplete, part of the picture is missing.");
  const std::string empty = testenv::TempPath("open-failures/empty.jpg");
  ASSERT_TRUE(testenv::WriteBytes(empty, {}));
  EXPECT_EQ(view->OpenImage(empty.c_str(), shown), 0);
  // Nothing cleared the list in this test, so a count of one also shows that the opens before this
  // failure asked nothing.
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "<" + shown + "> could not be opened:\nThe file is empty.");
}
