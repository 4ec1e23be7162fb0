#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/print/PrintJob.h"
#include "editor/print/ui/PosterPages.h"
#include "editor/print/ui/PrinterOutput.h"
#include "editor/print/ui/PrinterSettingsDialog.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "imagelib/core/Dib.h"
#include "tests/editor/print/ui/PdfPages.h"
#include "tests/support/NoRootOverride.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

using pdftest::Page;
using pdftest::Rasterise;
using pdftest::PdfText;
using pdftest::PdfPages;

// w x h in four quadrants: red, green / blue, yellow (or one colour).
std::string Quadrants(const std::string& name, int w, int h, bool plain = false) {
  const std::string path = testenv::TempPath(name);
  CDib dib;
  dib.Create(w, -h, 24, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = dib.Adr() + y * dib.BPL() + x * 3;  // top-down, blue-green-red
      const bool right = x >= w / 2, low = y >= h / 2;
      uint32_t c = plain ? 0x804020 : !low ? (right ? 0x00FF00 : 0xFF0000) : (right ? 0xFFFF00 : 0x0000FF);
      p[2] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[0] = uint8_t(c);
    }
  EXPECT_EQ(dib.SaveFile(path.c_str()), 1);
  return path;
}

// The program's surroundings: data folder, PDF printer on A4 at 300 dpi
// with 10 mm margins (ownPdf: as the program sets it up, 1200 dpi edge to
// edge), a prompter that records.
struct Env {
  explicit Env(bool ownPdf = false) : folders(testenv::TempFolder("prog"), testenv::TempFolder("data")) {
    services.prompter = &prompter;
    services.settings = &store;
    CQtPrinterDevice::SetDefaultChooser([this, ownPdf](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(pdf));
      p.setPageSize(QPageSize(QPageSize::A4));
      p.setPageOrientation(QPageLayout::Portrait);
      if (ownPdf) return true;
      p.setResolution(300);
      p.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
      return true;
    });
  }
  ~Env() {
    if (CPrinterOutput* e = CPrinterOutput::Instance()) delete e;
    CQtPrinterDevice::SetDefaultChooser({});
    pdftest::RemovePdfs(pdf);
  }
  CPrinterOutput* Open() {
    CPrinterOutput* e = CPrinterOutput::Open(services, folders, program, nullptr);
    EXPECT_NE(e, nullptr);
    return e;
  }
  std::string pdf = testenv::TempPath("out.pdf");
  testenv::ScriptedPrompter prompter;
  testenv::RecordingStore store;
  CServices services;
  CAppFolders folders;
  CProgramSettings program;
};

}  // namespace

TEST(PrinterOutput, PosterSheetsToPdf) {
  KALVERO_REQUIRE_TOOL("pdfinfo", "pdftoppm");
  Env env;
  CPrinterOutput* ed = env.Open();
  ASSERT_TRUE(ed);
  CPrinterOutputModel& m = ed->Model();
  ASSERT_TRUE(m.SetPages(2, 2));
  ASSERT_TRUE(ed->Relayout());
  ASSERT_TRUE(ed->AddImage(Quadrants("quad.bmp", 400, 300)));
  const CPrinterSetup& s = m.Layout().Setup();
  // The picture in printer pixels from the millimetres of the layout file.
  ASSERT_TRUE(ed->SaveLayoutAs("Quad"));
  const pdftest::Mm mm = pdftest::ElementMm(env.folders.PrintLayoutFile("Quad"), 0);
  fs::remove(env.folders.PrintLayoutFile("Quad"));  // the data folder is the other tests' too
  auto px = [](double v, int res, int size) { return int(std::lround(v * res / size)); };
  const plat::Rect R{px(mm.left, s.horzRes, s.horzSize), px(mm.top, s.vertRes, s.vertSize),
                     px(mm.left + mm.width, s.horzRes, s.horzSize), px(mm.top + mm.height, s.vertRes, s.vertSize)};
  const int hr = s.horzRes, vr = s.vertRes;
  ASSERT_LT(R.left, hr);
  ASSERT_GT(R.right, hr);
  ASSERT_LT(R.top, vr);
  ASSERT_GT(R.bottom, vr);

  env.program.SinglePrint = 1;
  env.program.CutterPrint = 1;
  ASSERT_EQ(ed->Print(), CPrintJobRun::kDone);
  EXPECT_TRUE(env.prompter.asked.empty());
  EXPECT_FALSE(fs::exists(env.pdf));
  // Printer pixels of a sheet to pixels of its 150-dpi raster.
  auto X = [&](int x) { return (s.physOffsetX + x) / 2; };
  auto Y = [&](int y) { return (s.physOffsetY + y) / 2; };
  struct Sheet {
    int r, g, b;         // the quadrant this sheet shows
    int inX, inY;        // a point of the picture near its outer corner (sheet pixels)
    int outX, outY;      // a point just beyond that corner
  };
  const int d = 16;
  const Sheet sheets[4] = {
      {255, 0, 0, R.left + d, R.top + d, R.left - d, R.top - d},
      {0, 255, 0, R.right - hr - d, R.top + d, R.right - hr + d, R.top - d},
      {0, 0, 255, R.left + d, R.bottom - vr - d, R.left - d, R.bottom - vr + d},
      {255, 255, 0, R.right - hr - d, R.bottom - vr - d, R.right - hr + d, R.bottom - vr + d},
  };
  for (int i = 0; i < 4; ++i) {
    const std::string file = printjob::SheetFileName(env.pdf, i + 1);
    ASSERT_EQ(PdfPages(file), 1) << file;
    Page page;
    ASSERT_TRUE(Rasterise(file, 1, 150, &page));
    const Sheet& sh = sheets[i];
    EXPECT_TRUE(page.Near(X(sh.inX), Y(sh.inY), sh.r, sh.g, sh.b)) << "sheet " << i + 1;
    EXPECT_TRUE(page.Near(X(sh.outX), Y(sh.outY), 255, 255, 255, 8)) << "sheet " << i + 1;
    // The picture reaches the inner sheet edges.
    const int innerX = i % 2 ? 2 * d : hr - 2 * d, innerY = i / 2 ? 2 * d : vr - 2 * d;
    EXPECT_TRUE(page.Near(X(innerX), Y(innerY), sh.r, sh.g, sh.b)) << "sheet " << i + 1;
    // Cutter lines on the right and bottom edges of the first sheet only.
    const bool cutRight = i % 2 == 0, cutBottom = i / 2 == 0;
    if (i == 0 || i == 3) {
      EXPECT_EQ(page.Darkest(X(hr - 1), Y(40), 1) < 200, cutRight) << "sheet " << i + 1;
      EXPECT_EQ(page.Darkest(X(40), Y(vr - 1), 1) < 200, cutBottom) << "sheet " << i + 1;
    }
  }

  env.program.SinglePrint = 0;
  ASSERT_EQ(ed->Print(), CPrintJobRun::kDone);
  EXPECT_EQ(PdfPages(env.pdf), 4);
}

// The program's own PDF printer (1200 dpi, edge to edge): every joint of a
// 2 x 2 poster shows its line on the sheet left of it or above it, along the
// whole edge, at the resolutions a viewer shows; the outer edges stay white.
TEST(PrinterOutput, PosterCutterLinesAlongEveryJoint) {
  KALVERO_REQUIRE_TOOL("pdfinfo", "pdftoppm");
  Env env(true);
  CPrinterOutput* ed = env.Open();
  ASSERT_TRUE(ed);
  CPrinterOutputModel& m = ed->Model();
  ASSERT_TRUE(m.SetPages(2, 2));
  ASSERT_TRUE(ed->Relayout());
  const plat::Point at{4, 4};
  ASSERT_TRUE(m.AddImage(pdftest::Solid("small.bmp", 40, 30, 0x2040C0), 1, &at));
  env.program.SinglePrint = 0;
  env.program.CutterPrint = 1;
  ASSERT_EQ(ed->Print(), CPrintJobRun::kDone);
  ASSERT_EQ(PdfPages(env.pdf), 4);
  for (int dpi : {72, 100, 150, 300}) {
    for (int i = 0; i < 4; ++i) {
      Page page;
      ASSERT_TRUE(Rasterise(env.pdf, i + 1, dpi, &page));
      // Along the last (first) two columns or rows, the lightest of the
      // darkest pixels across them (pdftoppm may add a part pixel).
      auto edge = [&page](bool vertical, bool last) {
        int lightest = 0;
        const int n = vertical ? page.h : page.w, steps = 20;
        for (int k = 1; k < steps; ++k) {
          const int along = k * n / steps;
          int darkest = 255;
          for (int d = 0; d < 2; ++d) {
            const int x = vertical ? (last ? page.w - 1 - d : d) : along;
            const int y = vertical ? along : (last ? page.h - 1 - d : d);
            darkest = std::min(darkest, page.Darkest(x, y, 0));
          }
          lightest = std::max(lightest, darkest);
        }
        return lightest;
      };
      const bool right = i % 2 == 0, bottom = i / 2 == 0;
      EXPECT_EQ(edge(true, true) < 160, right) << "right edge of page " << i + 1 << " at " << dpi << " dpi";
      EXPECT_EQ(edge(false, true) < 160, bottom) << "bottom edge of page " << i + 1 << " at " << dpi << " dpi";
      EXPECT_GT(edge(true, false), 250) << "left edge of page " << i + 1 << " at " << dpi << " dpi";
      EXPECT_GT(edge(false, false), 250) << "top edge of page " << i + 1 << " at " << dpi << " dpi";
    }
  }
}

TEST(PrinterOutput, TextRotatedDateAndCancel) {
  KALVERO_REQUIRE_TOOL("pdftotext", "pdftoppm");
  Env env;
  CPrinterOutput* ed = env.Open();
  ASSERT_TRUE(ed);
  CPrinterOutputModel& m = ed->Model();
  LayoutTextValues text;
  text.text = "Harbour lights\r\nat dusk";
  ASSERT_TRUE(m.InsertText(text));
  const plat::Point at{20, 20};
  ASSERT_TRUE(m.AddImage(Quadrants("plain.bmp", 300, 200, true), 1, &at));
  m.RotateElement();
  m.ToggleFlag(CPrintElement::kDate);
  ASSERT_EQ(ed->Print(), CPrintJobRun::kDone);
  const std::string words = PdfText(env.pdf);
  EXPECT_NE(words.find("Harbour lights"), std::string::npos) << words;
  EXPECT_NE(words.find("at dusk"), std::string::npos) << words;

  // The stamp's colour runs up the lower right corner of the turned picture.
  Page page;
  ASSERT_TRUE(Rasterise(env.pdf, 1, 150, &page));
  const plat::Rect R = m.Layout().ViewToPrinter(m.Current()->ShownRect());
  const CPrinterSetup& s = m.Layout().Setup();
  int minX = page.w, maxX = -1, minY = page.h, maxY = -1;
  for (int y = 0; y < page.h; ++y)
    for (int x = 0; x < page.w; ++x)
      if (page.Near(x, y, 0xC0, 0xFF, 0x00, 30)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0) << "no stamp";
  const int N = printjob::StampSize(s.horzRes, s.horzSize);
  EXPECT_GT(maxY - minY, 3 * (maxX - minX)) << "runs upward";
  EXPECT_NEAR(maxX, (s.physOffsetX + R.right - N / 4) / 2, N / 2);
  // The lowest digit's cell ends at the bottom; which segments it lights depends on the date.
  EXPECT_LE(maxY, (s.physOffsetY + R.bottom) / 2);
  EXPECT_GE(maxY, (s.physOffsetY + R.bottom - 2 * N) / 2);
  EXPECT_GE(minY, (s.physOffsetY + R.top) / 2);

  // Cancel during the job: aborted, no output left, one message.
  CPrintElement& e = *m.Current();
  e.Type &= ~uint32_t(CPrintElement::kRotated);
  e.rect = {0, 0, m.ViewW(), m.ViewH()};
  int64_t total = 0;
  {
    CPrintJobRun count(m.Layout(), *ed->Printer(), {}, nullptr);
    ASSERT_TRUE(count.Count(&total));
  }
  EXPECT_EQ(total, printjob::BandCount(s.horzRes, s.vertRes));
  ASSERT_GT(total, 2);
  fs::remove(env.pdf);
  int bands = 0;
  ed->afterBand = [&] {
    if (++bands == 1) ed->findChild<ProgressDialog*>()->CancelButton()->click();
  };
  env.prompter.asked.clear();
  EXPECT_EQ(ed->Print(), CPrintJobRun::kCancelled);
  EXPECT_EQ(bands, 1);
  EXPECT_FALSE(fs::exists(env.pdf));
  EXPECT_TRUE(env.prompter.asked.empty()) << env.prompter.asked[0].text;

  // A picture gone from its folder: the job fails with one message naming it.
  ed->afterBand = nullptr;
  env.prompter.asked.clear();
  fs::remove(testenv::TempPath("plain.bmp"));
  EXPECT_EQ(ed->Print(), CPrintJobRun::kFailed);
  ASSERT_EQ(env.prompter.asked.size(), 1u);
  EXPECT_NE(env.prompter.asked[0].text.find("plain.bmp"), std::string::npos) << env.prompter.asked[0].text;
}

TEST(PrinterOutput, SettingsDialogListsAndDeletesLayouts) {
  Env env;
  CPrinterOutput* ed = env.Open();
  ASSERT_TRUE(ed);
  ASSERT_TRUE(ed->AddImage(Quadrants("q.bmp", 200, 100)));
  ASSERT_TRUE(ed->SaveLayoutAs("Album"));
  const std::string folder = env.folders.DataFolder();
  ASSERT_TRUE(fs::exists(folder + "/Album.KPG"));
  // Saving under a taken name asks first; No keeps the file.
  env.prompter.answers.push_back(plat::IDNO);
  EXPECT_FALSE(ed->SaveLayoutAs("Album"));
  ASSERT_EQ(env.prompter.asked.size(), 1u);
  EXPECT_EQ(env.prompter.asked[0].text,
            KalveroStrings().Format(IDS_CONFIRM_OVERWRITE, {"Album.KPG", folder}));
  // A name from the dialog is reduced to its file name in the data folder.
  ASSERT_TRUE(ed->SaveLayoutAs("/elsewhere/b.kpg"));
  EXPECT_TRUE(fs::exists(folder + "/b.kpg"));
  testenv::WriteBytes(folder + "/c.txt", {'x'});
  testenv::WriteBytes(folder + "/d.Kpg", {'x'});

  PrinterSettingsDialog dlg(folder, &env.store, &env.prompter, nullptr);
  QListWidget* list = dlg.List();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "Album");
  EXPECT_EQ(list->item(1)->text(), "b");
  EXPECT_EQ(list->item(2)->text(), "d");
  EXPECT_FALSE(list->item(0)->icon().isNull()) << "the stored preview";
  EXPECT_TRUE(list->item(2)->icon().isNull()) << "no preview";
  const std::unique_ptr<CDib> preview = PrinterSettingsDialog::LoadPreview(folder + "/Album.KPG");
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->Width() == 160 || preview->Lines() == 160);

  // OK with an empty name: the selected layout's full path.
  list->item(1)->setSelected(true);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Name(), folder + "/b.kpg");

  // Delete of three asks once, with 3.
  for (int i = 0; i < 3; ++i) list->item(i)->setSelected(true);
  env.prompter.asked.clear();
  env.prompter.answers.push_back(plat::IDYES);
  dlg.OnDelete();
  ASSERT_EQ(env.prompter.asked.size(), 1u);
  EXPECT_EQ(env.prompter.asked[0].text, "Delete 3 printer-settings?");
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(fs::exists(folder + "/Album.KPG"));
  EXPECT_TRUE(fs::exists(folder + "/c.txt"));
  // The window's rectangle is kept.
  EXPECT_FALSE(env.store.GetString("Options", "PrtConfRight", "").empty());
}

TEST(PrinterOutput, PosterDialogAndClosing) {
  Env env;
  CPrinterOutput* ed = env.Open();
  ASSERT_TRUE(ed);
  CPrinterOutputModel& m = ed->Model();
  {
    CPosterPages dlg(m, ed);
    dlg.Arrow(true, true)->click();
    EXPECT_EQ(m.Layout().XPages(), 2) << "the arrows change the counts at once";
    EXPECT_EQ(dlg.Across()->text(), "2");
    dlg.Arrow(false, false)->click();
    EXPECT_EQ(m.Layout().YPages(), 1) << "never below 1";
    dlg.Across()->setText("0");
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m.Layout().XPages(), 2);
    dlg.Across()->setText("3");
    dlg.Down()->setText("2");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m.Layout().XPages(), 3);
    EXPECT_EQ(m.Layout().YPages(), 2);
  }
  // Closing deletes the side files and the temporary print copy.
  LayoutTextValues t;
  t.text = "note";
  ASSERT_TRUE(m.InsertText(t));
  const std::string side = m.Current()->Name;
  ASSERT_TRUE(fs::exists(side));
  // An empty side file prints as an empty text.
  fs::resize_file(side, 0);
  EXPECT_EQ(ed->Print(), CPrintJobRun::kDone);
  EXPECT_TRUE(env.prompter.asked.empty());
  const std::string temp = env.folders.DataFolder() + "/TempPrt-test.jpg";
  testenv::WriteBytes(temp, {1});
  ed->AdoptTempFile(temp);
  EXPECT_EQ(CPrinterOutput::Instance(), ed);
  ed->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CPrinterOutput::Instance(), nullptr);
  EXPECT_FALSE(fs::exists(side));
  EXPECT_FALSE(fs::exists(temp));
}

TEST(PrinterOutput, AnExistingPdfStaysAsItWasAfterACheckARefusalOrACancel) {
  KALVERO_REQUIRE_TOOL("pdfinfo");
  Env env;
  const std::vector<uint8_t> old = {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 'o', 'l', 'd'};
  ASSERT_TRUE(testenv::WriteBytes(env.pdf, old));
  const fs::path folder = fs::path(env.pdf).parent_path();
  auto leftovers = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().rfind(".kx-", 0) == 0) names.push_back(e.path().filename().string());
    return names;
  };
  {  // The check that the file can be written leaves it as it was.
    CQtPrinterDevice device(&env.store, &env.prompter);
    PrinterData data;
    ASSERT_TRUE(device.Select(data));
    EXPECT_EQ(testenv::ReadBytes(env.pdf), old);
  }
  {  // A read-only file is refused, and stays.
    ASSERT_EQ(::chmod(env.pdf.c_str(), 0444), 0);
    testenv::NoRootOverride asUser;
    CQtPrinterDevice device(&env.store, &env.prompter);
    PrinterData data;
    env.prompter.asked.clear();
    EXPECT_FALSE(device.Select(data));
    ASSERT_EQ(env.prompter.asked.size(), 1u);
    EXPECT_NE(env.prompter.asked[0].text.find(env.pdf), std::string::npos) << env.prompter.asked[0].text;
    EXPECT_EQ(testenv::ReadBytes(env.pdf), old);
    ASSERT_EQ(::chmod(env.pdf.c_str(), 0644), 0);
  }
  CPrinterOutput* ed = env.Open();
  ASSERT_TRUE(ed);
  ASSERT_TRUE(ed->AddImage(Quadrants("kept.bmp", 300, 200)));
  CPrinterOutputModel& m = ed->Model();
  m.Current()->rect = {0, 0, m.ViewW(), m.ViewH()};  // many bands
  for (const int single : {0, 1}) {  // one document, and one per sheet
    env.program.SinglePrint = single;
    ed->afterBand = [&] { ed->findChild<ProgressDialog*>()->CancelButton()->click(); };
    env.prompter.asked.clear();
    env.prompter.answers = {plat::IDYES};  // the file there may be replaced
    EXPECT_EQ(ed->Print(), CPrintJobRun::kCancelled) << single;
    EXPECT_EQ(testenv::ReadBytes(env.pdf), old) << single;
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << single;
  }
  // A print that ends replaces it with the whole document.
  ed->afterBand = nullptr;
  env.program.SinglePrint = 0;
  env.prompter.answers = {plat::IDYES};
  ASSERT_EQ(ed->Print(), CPrintJobRun::kDone);
  EXPECT_EQ(PdfPages(env.pdf), 1);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A click into the owner's window (the file list, where pictures are dragged
// from) leaves the layout editor in sight above it: the screen shows the
// editor's page where it lies, not the owner's red. CI runs this under
// openbox, where windows are stacked.
TEST(PrinterOutputScreen, StaysAboveTheWindowThatOpenedIt) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet("KALVERO_TEST_WM"))
    KALVERO_SKIP(testenv::SkipKind::kNotHere) << "stacking exists under a window manager";
  Env env;
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget owner;
  owner.setAutoFillBackground(true);
  QPalette red = owner.palette();
  red.setColor(QPalette::Window, Qt::red);
  owner.setPalette(red);
  owner.setGeometry(avail.adjusted(20, 40, -20, -20));
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  CPrinterOutput* ed = CPrinterOutput::Open(env.services, env.folders, env.program, &owner);
  ASSERT_TRUE(ed);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ed));
  // Managed by the window manager (framed) before the owner is raised.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ed->frameGeometry() != ed->geometry(); }, 3000));
  owner.raise();
  owner.activateWindow();
  QTest::qWait(300);  // the window manager's restacking
  const QRect page = ed->geometry();
  const QColor own = ed->grab().toImage().pixelColor(page.width() / 2, page.height() / 2);
  const auto centreColour = [&] {
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, page.center().x(), page.center().y(), 1, 1).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
  };
  // The screen settles on the editor's own pixel; the owner's red means covered.
  ASSERT_NE(own, QColor(Qt::red));
  EXPECT_TRUE(QTest::qWaitFor([&] { return centreColour() == own; }, 3000))
      << "the screen shows " << centreColour().name().toStdString() << " where the layout editor lies, "
      << own.name().toStdString() << " expected";
  delete ed;
}
