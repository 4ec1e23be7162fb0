/*
 * Checks that printer settings and print layouts survive being saved to a profile file and loaded
 * again, and that damaged input or a failed save does no harm to what was there. Positions travel
 * from view pixels to millimetres in the file and back to the view or printer pixels of another
 * page. Texts are stored inside the layout file but live in side files while a layout is open, and
 * a layout deletes those it owns when its elements or the layout itself go. A Printer therefore
 * has to be declared before the layouts that work on its setup.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/print/PrintLayout.h"
#include "editor/print/ProfileFile.h"
#include "editor/shell/IniFile.h"
#include "editor/shell/KalveroStrings.h"
#include "imagelib/core/Jpeg.h"
#include "platform/File.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

using testenv::FakePrinter;
using testenv::Printer;


// The folder is given by its full path because a layout with an empty or relative side folder
// recognises no side files.
std::string SideFolder() {
  const std::string dir = testenv::TempDir() + "/data";
  fs::create_directories(dir);
  return dir;
}

// Writes a JPEG with a diagonal gradient, whose byte values wrap at 256, and returns its path. The
// loops run over whole rows of BPL() bytes, so row padding is filled too.
std::string MakeJpeg(const std::string& name, int w, int h) {
  const std::string path = testenv::TempDir() + "/" + name;
  CDib dib;
  dib.Create(w, h, 24, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < dib.BPL(); ++x) dib.Adr()[y * dib.BPL() + x] = uint8_t(x + y);
  CJpeg jpeg;
  EXPECT_EQ(jpeg.SaveJPG(dib, path.c_str(), 90), 1);
  return path;
}

// Keeps zero bytes, so callers can check the terminating zero of a text file as well.
std::string FileText(const std::string& path) {
  const std::vector<uint8_t> b = testenv::ReadBytes(path);
  return std::string(b.begin(), b.end());
}

// Returns the names in file order, which lets the tests compare the order of the sections along
// with their presence.
std::vector<std::string> SectionNames(const std::string& path) {
  CIniFile ini;
  ini.Read(path.c_str());
  std::vector<std::string> names;
  for (int i = 0; i < ini.GetSectionCount(); ++i) names.push_back(ini.GetSectionName(i));
  return names;
}

// The text goes into a side file of the given layout and e.Name receives its path. Add the element
// to that same layout, or nothing will remove the file.
CPrintElement TextElement(CPrintLayout& layout, const std::string& text, plat::Rect r) {
  CPrintElement e;
  e.Type = CPrintElement::kText;
  EXPECT_TRUE(layout.CreateTextFile(text, &e.Name));
  e.rect = r;
  e.FontSize = 40;
  e.TextSizeX = 300;
  e.TextSizeY = 45;
  e.Bold = 1;
  e.TColor = 0x00112233;
  e.BColor = 0x00FFFFFF;
  e.FontName = "Arial";
  return e;
}

}  // namespace

TEST(PrinterSetup, SectionsRoundTripAndDamagedRecords) {
  const std::string path = testenv::TempDir() + "/setup.prt";
  CPrinterSetup empty;
  EXPECT_FALSE(empty.ReadDeviceCaps()) << "before Select";
  EXPECT_FALSE(empty.Save(path.c_str())) << "nothing chosen";
  EXPECT_FALSE(fs::exists(path));

  Printer p;
  // Data() gives read access only, so the cast lets the test plant values that differ from the
  // defaults and would be missed if the round trip lost them.
  PrinterData& data = const_cast<PrinterData&>(p.setup.Data());
  data.DevMode->Extra = {1, 2, 3, 250};
  data.DevMode->PageSizeId = 9;
  data.PrintDlg.nCopies = 3;
  ASSERT_TRUE(p.setup.Save(path.c_str()));
  EXPECT_EQ(SectionNames(path), (std::vector<std::string>{"PRINTDLG", "DEVNAMES", "DEVMODE"}));
  {
    CProfileFile f(path);
    // The stored size is the fixed part of the record plus the four Extra bytes set above.
    EXPECT_EQ(f.GetInt("DEVMODE", "Size", 0), int(DevModeRecord::kFixedSize) + 4);
    EXPECT_EQ(f.GetInt("DEVNAMES", "Size", 0), 3 + 4 + 9 + 11);
  }
  CPrinterSetup fresh;
  ASSERT_TRUE(fresh.Load(path.c_str()));
  EXPECT_EQ(fresh.Data().DevMode->Extra, (std::vector<uint8_t>{1, 2, 3, 250}));
  EXPECT_EQ(fresh.Data().DevMode->PageSizeId, 9);
  EXPECT_EQ(fresh.Data().PrintDlg.nCopies, 3);
  EXPECT_EQ(fresh.Data().DevNames->Device, "fake");
  EXPECT_FALSE(fresh.ReadDeviceCaps()) << "Load gives no device";

  // Without [DEVMODE]: false, the names kept, no mode.
  CIniFile ini;
  ini.Read(path.c_str());
  ini.RemoveSection(ini.FindSection("DEVMODE"));
  ini.Write(path.c_str());
  EXPECT_FALSE(fresh.Load(path.c_str()));
  ASSERT_TRUE(fresh.Data().DevNames.has_value());
  EXPECT_EQ(fresh.Data().DevNames->Device, "fake");
  EXPECT_FALSE(fresh.Data().DevMode.has_value());

  // A mode of another version, with a correct checksum, is a failed read.
  ASSERT_TRUE(p.setup.Save(path.c_str()));
  std::vector<uint8_t> mode = p.setup.Data().DevMode->Bytes();
  mode[0] = 2;
  {
    // The block destroys f before Load opens the file. WriteStruct renews the checksum along with
    // the bytes, so the changed first byte is the reason for the refusal, not a checksum error.
    CProfileFile f(path);
    f.WriteStruct("DEVMODE", "Data", mode.data(), mode.size());
  }
  EXPECT_FALSE(fresh.Load(path.c_str()));
  EXPECT_FALSE(fresh.Data().DevMode.has_value());
}

// A layout whose side folder is unset or relative takes no file for its
// own, so removing an element never removes a file at the root or in the
// current folder.
TEST(PrintLayout, WithoutASideFolderNoFileIsASideFile) {
  Printer p;
  // Joining an empty folder with the name would give "/PE_0000ABCD.txt", and "data" would give
  // "data/PE_0000ABCD.txt". A plain prefix comparison would accept both.
  for (const char* side : {"", "data"}) {
    SCOPED_TRACE(side);
    const CPrintLayout layout(p.setup, side, nullptr);
    EXPECT_FALSE(layout.IsSideFile("/PE_0000ABCD.txt"));
    EXPECT_FALSE(layout.IsSideFile("data/PE_0000ABCD.txt"));
  }
  const std::string dir = SideFolder();
  // The same file name in a proper folder is accepted, so the refusals above are due to the folder
  // and not to the name.
  EXPECT_TRUE(CPrintLayout(p.setup, dir, nullptr).IsSideFile(dir + "/PE_0000ABCD.txt"));
}

TEST(PrintLayout, WithoutTheFlagOnlyThePrinterAndAnEmptyPortraitPage) {
  Printer p;
  CPrintLayout layout(p.setup, SideFolder(), nullptr);
  layout.SetViewBox(500, 500);
  const std::string path = testenv::TempDir() + "/Default.prt";
  layout.Add(TextElement(layout, "x", {0, 0, 10, 10}));
  ASSERT_TRUE(layout.SetPages(2, 3));
  ASSERT_TRUE(layout.SaveLayout(path.c_str(), false));
  EXPECT_EQ(SectionNames(path), (std::vector<std::string>{"PRINTDLG", "DEVNAMES", "DEVMODE"}));

  // Landscape is set after the save, so only the load can bring portrait back.
  p.setup.SetOrientation(2);
  // The name is copied first because the load replaces the elements.
  const std::string side = layout.Elements()[0].Name;
  // The flag is set here although the file has no [Page] section. That still counts as success and
  // yields one empty page.
  ASSERT_TRUE(layout.LoadLayout(path.c_str(), true));
  EXPECT_TRUE(layout.Elements().empty());
  EXPECT_FALSE(fs::exists(side)) << "replaced elements lose their side files";
  EXPECT_EQ(layout.XPages(), 1);
  EXPECT_EQ(layout.YPages(), 1);
  EXPECT_FALSE(p.setup.IsLandscape());
}

TEST(PrintLayout, PosterRoundTripInMillimetres) {
  const std::string jpg = MakeJpeg("photo.jpg", 300, 200);
  const std::string path = testenv::TempDir() + "/poster.KPG";
  Printer a;
  CPrintLayout saved(a.setup, SideFolder(), nullptr);
  ASSERT_TRUE(saved.SetPages(2, 1));
  a.setup.SetOrientation(2);
  // The page size has to be read again after turning the page and before SetViewBox, since the
  // view is fitted to the pages.
  a.setup.ReadDeviceCaps();
  saved.SetViewBox(1000, 800);
  // Two landscape pages side by side are much wider than the 1000 x 800 box, so its width is the
  // limit and is used in full.
  ASSERT_EQ(saved.ViewWidth(), 1000);
  CPrintElement image;
  image.Type = CPrintElement::kImage | CPrintElement::kRotated;
  image.Name = jpg;
  image.rect = {100, 20, 300, 120};
  saved.Add(image);
  const std::string text = "Line one\r\nLine two";
  saved.Add(TextElement(saved, text, {500, 20, 700, 60}));
  saved.SetPreviewCapture([] {
    auto shot = std::make_unique<CDib>();
    shot->Create(640, 480, 24, nullptr);
    return shot;
  });
  ASSERT_TRUE(saved.SaveLayout(path.c_str(), true));
  EXPECT_EQ(SectionNames(path), (std::vector<std::string>{"PRINTDLG", "DEVNAMES", "DEVMODE", "Page", "PrtElem000",
                                                          "PrtElem001"}));
  {
    CProfileFile f(path);
    EXPECT_EQ(f.GetInt("Page", "Landscape", -1), 1);
    EXPECT_EQ(f.GetHex("PrtElem000", "Type", 0), int(0x80000001u));
    EXPECT_NEAR(f.GetDouble("PrtElem000", "PosWidth", 0), 200 / saved.VpmX(), 1e-5) << "the unrotated width";
    EXPECT_NEAR(f.GetDouble("PrtElem000", "PosHeight", 0), 100 / saved.VpmY(), 1e-5);
    const int size = f.GetInt("PrtElem001", "TextSize", 0);
    // TextSize includes the terminating zero: 8 + 2 + 8 characters and one zero make 19.
    EXPECT_EQ(size, int(text.size()) + 1);
    std::vector<uint8_t> data;
    ASSERT_TRUE(f.GetStruct("PrtElem001", "TextData", &data, size_t(size)));
    EXPECT_EQ(std::string(data.begin(), data.end()), text + '\0');
    const int previewSize = f.GetInt("Page", "PreviewSize", 0);
    std::vector<uint8_t> preview;
    ASSERT_TRUE(f.GetStruct("Page", "PreviewData", &preview, size_t(previewSize)));
    // The preview data starts with the JPEG length in four bytes, lowest byte first, and the JPEG
    // follows. PreviewSize covers both, hence the 4 added below.
    const uint32_t jpegLength = preview[0] | preview[1] << 8 | preview[2] << 16 | uint32_t(preview[3]) << 24;
    EXPECT_EQ(jpegLength + 4, uint32_t(previewSize));
    const std::string previewFile = testenv::TempDir() + "/preview.jpg";
    testenv::WriteBytes(previewFile, std::vector<uint8_t>(preview.begin() + 4, preview.end()));
    std::vector<uint8_t> out;
    ASSERT_EQ(testenv::RunTool({"identify-im6.q16", "-format", "%w %h %Q", previewFile}, &out), 0);
    // The 640 x 480 capture is reduced to a quarter of each side and saved with quality 85.
    EXPECT_EQ(std::string(out.begin(), out.end()), "160 120 85");
  }

  // Into a portrait single page with a smaller view.
  Printer b;
  // This layout starts with one portrait page, so page count and orientation can only come from
  // the file.
  CPrintLayout loaded(b.setup, SideFolder(), nullptr);
  loaded.SetViewBox(600, 600);
  ASSERT_TRUE(loaded.LoadLayout(path.c_str(), true));
  EXPECT_EQ(loaded.XPages(), 2);
  EXPECT_EQ(loaded.YPages(), 1);
  EXPECT_TRUE(b.setup.IsLandscape());
  EXPECT_EQ(b.setup.horzSize, 287) << "capabilities read again after the orientation change";
  EXPECT_EQ(loaded.ViewWidth(), 600);
  ASSERT_EQ(loaded.Elements().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const plat::Rect r0 = saved.Elements()[i].ShownRect(), r1 = loaded.Elements()[i].ShownRect();
    double l0, t0, w0, h0, l1, t1, w1, h1;
    // The two views have different scales, so the rectangles are compared in millimetres. View
    // positions are whole pixels, which is why the tolerance is the size of one pixel of the
    // smaller view.
    saved.ViewToFile(r0, &l0, &t0, &w0, &h0);
    loaded.ViewToFile(r1, &l1, &t1, &w1, &h1);
    const double tolX = 1 / loaded.VpmX(), tolY = 1 / loaded.VpmY();
    EXPECT_NEAR(l1, l0, tolX);
    EXPECT_NEAR(t1, t0, tolY);
    EXPECT_NEAR(w1, w0, tolX);
    EXPECT_NEAR(h1, h0, tolY);
  }
  const CPrintElement& img = loaded.Elements()[0];
  ASSERT_TRUE(img.thumbnail);
  EXPECT_EQ(img.thumbnail->Width(), img.rect.right - img.rect.left);
  const CPrintElement& t = loaded.Elements()[1];
  EXPECT_TRUE(loaded.IsSideFile(t.Name));
  // Each layout deletes its own side files, so sharing one would leave the other layout without
  // its text.
  EXPECT_NE(t.Name, saved.Elements()[1].Name) << "a side file of its own";
  EXPECT_EQ(FileText(t.Name), text + '\0');
  EXPECT_EQ(t.FontName, "Arial");
  EXPECT_EQ(t.TColor, 0x00112233u);
  EXPECT_EQ(t.Bold, 1);
}

TEST(PrintLayout, SectionNamesAndTextFileNames) {
  EXPECT_EQ(CPrintLayout::ElementSection(0), "PrtElem000");
  EXPECT_EQ(CPrintLayout::ElementSection(7), "PrtElem007");
  // Three digits are a minimum width, not a limit: the number 1000 simply makes the name longer.
  EXPECT_EQ(CPrintLayout::ElementSection(1000), "PrtElem1000");

  Printer p;
  CPrintLayout layout(p.setup, SideFolder(), nullptr);
  std::string a, b;
  ASSERT_TRUE(layout.CreateTextFile("one", &a));
  ASSERT_TRUE(layout.CreateTextFile("two", &b));
  EXPECT_NE(a, b) << "two texts in one second";
  EXPECT_TRUE(layout.IsSideFile(a));
  EXPECT_TRUE(layout.IsSideFile(b));
  // The length 4 takes in the literal's terminating zero, which the file holds too.
  EXPECT_EQ(FileText(b), std::string("two", 4));
  // These files were never attached to an element, so the layout would not remove them.
  fs::remove(a);
  fs::remove(b);
}

TEST(PrintLayout, DecimalPointUnderAGermanLocale) {
  Printer p;
  CPrintLayout layout(p.setup, SideFolder(), nullptr);
  layout.SetViewBox(700, 1000);
  CPrintElement e;
  e.rect = {7, 9, 100, 120};
  layout.Add(e);
  // The returned pointer may be overwritten by the next setlocale call, so the name is copied.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  if (!testenv::UseDecimalComma()) KALVERO_SKIP_MISSING("a decimal-comma locale");
  const std::string path = testenv::TempDir() + "/de.KPG";
  const bool ok = layout.SaveLayout(path.c_str(), true);
  // The old locale comes back before the assertion, which could leave the test early, and before
  // the snprintf below, which would otherwise print a decimal comma itself.
  std::setlocale(LC_NUMERIC, old.c_str());
  ASSERT_TRUE(ok);
  const std::string text = FileText(path);
  char expected[64];
  std::snprintf(expected, sizeof expected, "PosLeft=%f\r\n", 7 / layout.VpmX());
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_EQ(text.find(','), std::string::npos);
}

TEST(PrintLayout, TooLargeForThePageWarnsOnceAndKeepsTheElements) {
  const std::string path = testenv::TempDir() + "/large.KPG";
  {
    // The view has one pixel per millimetre here, so each element is about 380 x 480 mm and cannot
    // fit on the 200 x 287 mm page used for loading.
    Printer big(400, 500);
    CPrintLayout layout(big.setup, SideFolder(), nullptr);
    layout.SetViewBox(400, 500);
    for (int i = 0; i < 3; ++i) {
      CPrintElement e;
      e.rect = {10, 10, 390, 490};
      layout.Add(e);
    }
    ASSERT_TRUE(layout.SaveLayout(path.c_str(), true));
  }
  Printer small(200, 287);
  testenv::ScriptedPrompter prompter;
  CPrintLayout layout(small.setup, SideFolder(), &prompter);
  layout.SetViewBox(400, 500);
  ASSERT_TRUE(layout.LoadLayout(path.c_str(), true));
  EXPECT_EQ(layout.Elements().size(), 3u);
  EXPECT_FALSE(layout.IsLayoutInPage());
  // Three elements are too large, yet the question comes once per load.
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, KalveroStrings().Get(IDS_TEMPLATE_TOO_LARGE));
  EXPECT_EQ(prompter.asked[0].text, "the template does not fit onto the current page");
}

TEST(PrintLayout, ForeignSideFilePathsStayInTheDataFolder) {
  const std::string root = testenv::TempDir() + "/foreign";
  const std::string data = root + "/a/b/data";
  fs::create_directories(data);
  const std::string victim = root + "/victim.txt";
  testenv::WriteBytes(victim, {'k', 'e', 'e', 'p'});
  const std::string path = root + "/foreign.KPG";
  {
    Printer p;
    CPrintLayout layout(p.setup, data, nullptr);
    layout.SetViewBox(200, 287);
    layout.Add(TextElement(layout, "evil", {0, 0, 20, 20}));
    layout.Add(TextElement(layout, "evil", {0, 0, 20, 20}));
    ASSERT_TRUE(layout.SaveLayout(path.c_str(), true));
  }
  // The layout went out of scope at the end of the block above, and its side files went with it.
  ASSERT_TRUE(fs::is_empty(data)) << "the saving layout removed its side files";
  {
    CProfileFile f(path);
    // From the data folder "../../x.txt" leads to a/x.txt under root, and the second name is an
    // absolute path. Neither may be written to on loading.
    f.WriteString("PrtElem000", "Name", "../../x.txt");
    f.WriteString("PrtElem001", "Name", victim.c_str());
  }
  {
    Printer p;
    CPrintLayout layout(p.setup, data, nullptr);
    layout.SetViewBox(200, 287);
    ASSERT_TRUE(layout.LoadLayout(path.c_str(), true));
    for (const CPrintElement& e : layout.Elements()) {
      // The stored name is not used as the target. The text is taken from the layout file and
      // written to a new file in the data folder.
      EXPECT_TRUE(layout.IsSideFile(e.Name)) << e.Name;
      EXPECT_EQ(FileText(e.Name), std::string("evil", 5));
    }
    // A name put in by hand is never deleted.
    layout.Elements()[0].Name = victim;
  }
  EXPECT_FALSE(fs::exists(root + "/a/x.txt"));
  EXPECT_FALSE(fs::exists(data + "/../../x.txt"));
  EXPECT_EQ(FileText(victim), "keep");
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1)
      << "the element renamed by hand kept its file; the other was removed";
}

TEST(PrintLayout, BadFilesFailAndLeaveTheLayout) {
  const std::string jpg = MakeJpeg("small.jpg", 40, 30);
  const std::string path = testenv::TempDir() + "/bad.KPG";
  Printer p;
  CPrintLayout layout(p.setup, SideFolder(), nullptr);
  layout.SetViewBox(200, 287);
  CPrintElement image;
  image.Type = CPrintElement::kImage;
  image.Name = jpg;
  image.rect = {1, 2, 41, 32};
  layout.Add(image);
  layout.Add(TextElement(layout, "text", {0, 0, 20, 20}));
  ASSERT_TRUE(layout.SaveLayout(path.c_str(), true));
  const std::string good = FileText(path);

  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Page", "XPages", "0"},     {"Page", "YPages", "101"},  {"Page", "XPages", "-1"},
      {"Page", "ElemCount", "-2"}, {"PrtElem001", "TextData", "74657874FF00"},
      {"PrtElem001", "TextSize", "0"},
  };
  // Each round damages one key, expects the load to fail, then restores the good file and loads
  // it, so every case starts from the same two elements.
  for (const Case& c : cases) {
    {
      CProfileFile f(path);
      f.WriteString(c.section, c.key, c.value);
    }
    const size_t before = layout.Elements().size();
    const std::string firstName = layout.Elements()[1].Name;
    EXPECT_FALSE(layout.LoadLayout(path.c_str(), true)) << c.key << "=" << c.value;
    // Errors in [Page] are found before the present elements are given up. The cases in PrtElem001
    // are found later, so nothing is claimed about the elements there.
    if (std::string(c.section) == "Page") {
      EXPECT_EQ(layout.Elements().size(), before) << "layout unchanged";
      // A reload would have given the text element a new side file, so an equal name shows that
      // the old element is still in place.
      EXPECT_EQ(layout.Elements()[1].Name, firstName);
      EXPECT_EQ(layout.XPages(), 1);
    }
    testenv::WriteBytes(path, std::vector<uint8_t>(good.begin(), good.end()));
    ASSERT_TRUE(layout.LoadLayout(path.c_str(), true));
  }

  // A failing save keeps the old file whole: a rename fault, a missing
  // side file, a preview that can't be captured.
  layout.Add(TextElement(layout, "more", {0, 0, 5, 5}));
  plat::SetFileFault(plat::FileFault::kRename);
  EXPECT_FALSE(layout.SaveLayout(path.c_str(), true));
  // The fault stays in force until it is reset, so it must be cleared before the next save or that
  // one would fail for the wrong reason.
  plat::SetFileFault(plat::FileFault::kNone);
  EXPECT_EQ(FileText(path), good);
  fs::remove(layout.Elements().back().Name);
  EXPECT_FALSE(layout.SaveLayout(path.c_str(), true));
  EXPECT_EQ(FileText(path), good);
  // Takes out the element whose side file is gone, so that the next failure can only come from the
  // empty preview.
  layout.RemoveAt(2);
  layout.SetPreviewCapture([] { return std::unique_ptr<CDib>(); });
  EXPECT_FALSE(layout.SaveLayout(path.c_str(), true));
  EXPECT_EQ(FileText(path), good);

  // A picture that no longer exists fails the load at that element.
  fs::remove(jpg);
  EXPECT_FALSE(layout.LoadLayout(path.c_str(), true));
  // The picture is the first element, so the load stops before any element has been taken in.
  EXPECT_TRUE(layout.Elements().empty());
}

TEST(PrintLayout, PrinterPixelsFromTheFileMillimetresOnEachAxis) {
  const std::string jpg = MakeJpeg("axes.jpg", 300, 200);
  const std::string path = testenv::TempDir() + "/axes.KPG";
  {
    Printer a;
    CPrintLayout saved(a.setup, SideFolder(), nullptr);
    saved.SetViewBox(800, 1000);
    CPrintElement e;
    e.Type = CPrintElement::kImage;
    e.Name = jpg;
    e.rect = {40, 60, 240, 160};
    saved.Add(e);
    // The second element is turned, so its width and height change places on the page.
    e.Type |= CPrintElement::kRotated;
    e.rect = {300, 400, 500, 480};
    saved.Add(e);
    ASSERT_TRUE(saved.SaveLayout(path.c_str(), true));
  }
  struct Mm {
    double left, top, width, height;
  } mm[2];
  {
    CProfileFile f(path);
    for (int i = 0; i < 2; ++i) {
      const std::string s = CPrintLayout::ElementSection(i);
      mm[i] = {f.GetDouble(s.c_str(), "PosLeft", -1), f.GetDouble(s.c_str(), "PosTop", -1),
               f.GetDouble(s.c_str(), "PosWidth", -1), f.GetDouble(s.c_str(), "PosHeight", -1)};
    }
    f.Discard();
  }
  // One printer is finer down the page and the other across it, so mixing up the two resolutions
  // would show in either case.
  for (const auto& [dpiX, dpiY] : std::vector<std::pair<int, int>>{{300, 600}, {720, 360}}) {
    Printer p(200, 287, dpiX, dpiY);
    CPrintLayout loaded(p.setup, SideFolder(), nullptr);
    // Ten view pixels per millimetre on the 200 x 287 mm page keep the rounding of positions
    // small.
    loaded.SetViewBox(2000, 2870);
    ASSERT_TRUE(loaded.LoadLayout(path.c_str(), true));
    ASSERT_EQ(loaded.Elements().size(), 2u);
    auto X = [&](double v) { return v * dpiX / 25.4; };
    auto Y = [&](double v) { return v * dpiY / 25.4; };
    for (int i = 0; i < 2; ++i) {
      const plat::Rect r = loaded.ViewToPrinter(loaded.Elements()[size_t(i)].ShownRect());
      // A turned element is as wide as its stored height, on the page's own axes.
      const double across = i ? mm[i].height : mm[i].width, down = i ? mm[i].width : mm[i].height;
      const std::string at = std::to_string(dpiX) + "x" + std::to_string(dpiY) + " element " + std::to_string(i);
      // One and a half view pixels, expressed in printer pixels. At 300 dpi and 10 view pixels per
      // millimetre that is 1.5 * 300 / 25.4 / 10, or about 1.8.
      const double tolX = 1.5 * dpiX / 25.4 / loaded.VpmX(), tolY = 1.5 * dpiY / 25.4 / loaded.VpmY();
      EXPECT_NEAR(r.left, X(mm[i].left), tolX) << at;
      EXPECT_NEAR(r.top, Y(mm[i].top), tolY) << at;
      EXPECT_NEAR(r.right - r.left, X(across), tolX) << at;
      EXPECT_NEAR(r.bottom - r.top, Y(down), tolY) << at;
    }
  }
}
