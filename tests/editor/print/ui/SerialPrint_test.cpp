#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/print/PrintJob.h"
#include "editor/print/PrintLayout.h"
#include "editor/print/ui/SerialPrint.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "imagelib/core/Dib.h"
#include "tests/editor/print/ui/PdfPages.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

using pdftest::Solid;

struct Env {
  explicit Env(int dpi = 300) : folders(testenv::TempFolder("sprog"), testenv::TempFolder("sdata")) {
    services.prompter = &prompter;
    services.settings = &store;
    Choose(dpi);
  }
  ~Env() {
    CQtPrinterDevice::SetDefaultChooser({});
    pdftest::RemovePdfs(pdf);
  }
  void Choose(int dpi) {
    CQtPrinterDevice::SetDefaultChooser([this, dpi](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(pdf));
      p.setResolution(dpi);
      p.setPageSize(QPageSize(QPageSize::A4));
      p.setPageOrientation(QPageLayout::Portrait);
      p.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
      return true;
    });
  }
  // A template of four landscape slots 90 x 60 mm in two rows (and a text).
  void SaveTemplate(const std::string& name, bool withImages = true) {
    CQtPrinterDevice device;
    CPrinterSetup setup(&device);
    ASSERT_TRUE(setup.Select(nullptr));
    ASSERT_TRUE(setup.ReadDeviceCaps());
    CPrintLayout layout(setup, testenv::TempFolder("sside"), nullptr);
    layout.SetViewBox(setup.horzSize * 4, setup.vertSize * 4);
    for (int i = 0; withImages && i < 4; ++i) {
      CPrintElement e;
      e.Type = CPrintElement::kImage;
      e.Name = "/slot.jpg";
      e.rect = layout.FileToView(95 * (i % 2), 70 * (i / 2), 90, 60);
      layout.Add(e);
    }
    CPrintElement t;
    t.Type = CPrintElement::kText;
    ASSERT_TRUE(layout.CreateTextFile("caption", &t.Name));
    t.rect = layout.FileToView(0, 200, 50, 20);
    layout.Add(t);
    ASSERT_TRUE(layout.SaveLayout(folders.PrintLayoutFile(name).c_str(), true));
  }
  std::string pdf = testenv::TempPath("serial.pdf");
  testenv::ScriptedPrompter prompter;
  testenv::RecordingStore store;
  CServices services;
  CAppFolders folders;
  CProgramSettings program;
};

}  // namespace

TEST(SerialPrint, FilesFillTheSlotsPageByPage) {
  KALVERO_REQUIRE_TOOL("pdfinfo", "pdftoppm");
  Env env;
  env.SaveTemplate("Four");
  env.SaveTemplate("Texts", false);
  const uint32_t colours[5] = {0xFF0000, 0x0000FF, 0x808080, 0x006000, 0xFF00FF};
  std::vector<std::string> files;
  for (int i = 0; i < 5; ++i)
    files.push_back(Solid("f" + std::to_string(i) + ".bmp", i == 1 ? 200 : 300, i == 1 ? 300 : 200, colours[i]));
  env.program.SinglePrint = 0;
  CSerialPrint dlg(env.services, env.folders, env.program, files, nullptr);
  EXPECT_EQ(dlg.Print(), CSerialPrint::kNothing) << "no template yet";
  EXPECT_FALSE(dlg.LoadTemplateNamed("Texts")) << "a template without pictures";
  EXPECT_TRUE(dlg.Model().templateName.empty());
  ASSERT_TRUE(dlg.LoadTemplateNamed("Four"));
  EXPECT_EQ(dlg.Model().templateName, "Four");
  dlg.CopiesField()->setText("2");
  EXPECT_EQ(dlg.PagesField()->text(), "3");
  dlg.CopiesField()->setText("3");
  EXPECT_EQ(dlg.PagesField()->text(), "4") << "the count follows the copies";
  dlg.CopiesField()->setText("2");
  dlg.findChild<QWidget*>(QString::number(CSerialPrint::IDC_DATE))->setProperty("checked", true);

  ASSERT_EQ(dlg.Print(), CSerialPrint::kDone);
  EXPECT_TRUE(env.prompter.asked.empty());
  ASSERT_EQ(pdftest::Pages(env.pdf), 3);
  const DeviceCaps caps = CQtPrinterDevice::CapsOf(*dlg.Printer());
  const int scale = 6;  // 300 dpi printer pixels to the 50-dpi raster
  // A slot's centre from the millimetres of the template file.
  auto centre = [&](int slot) {
    const pdftest::Mm mm = pdftest::ElementMm(env.folders.PrintLayoutFile("Four"), slot);
    return std::pair{int((caps.physOffsetX + (mm.left + mm.width / 2) * caps.horzRes / caps.horzSize) / scale),
                     int((caps.physOffsetY + (mm.top + mm.height / 2) * caps.vertRes / caps.vertSize) / scale)};
  };
  // Page 1: file 1, 1, 2, 2; page 3: file 5 twice and two empty slots.
  const int expect[3][4] = {{0, 0, 1, 1}, {2, 2, 3, 3}, {4, 4, -1, -1}};
  for (int page = 0; page < 3; ++page) {
    pdftest::Page raster;
    ASSERT_TRUE(pdftest::Rasterise(env.pdf, page + 1, 50, &raster));
    for (int slot = 0; slot < 4; ++slot) {
      const auto [x, y] = centre(slot);
      const int f = expect[page][slot];
      const uint32_t c = f < 0 ? 0xFFFFFF : colours[f];
      EXPECT_TRUE(raster.Near(x, y, int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)))
          << "page " << page + 1 << " slot " << slot + 1;
    }
  }
  // File 2 is portrait in a landscape slot: turned, its date running up the right edge.
  pdftest::Page first;
  ASSERT_TRUE(pdftest::Rasterise(env.pdf, 1, 150, &first));
  const plat::Rect slot = dlg.Model().SlotRect(2);
  const CSerialPrintModel::Placement pl = CSerialPrintModel::Place(slot, 200, 300);
  ASSERT_TRUE(pl.turned);
  int minX = first.w, maxX = -1, minY = first.h, maxY = -1;
  for (int y = (caps.physOffsetY + slot.top) / 2; y < (caps.physOffsetY + slot.bottom) / 2; ++y)
    for (int x = (caps.physOffsetX + slot.left) / 2; x < (caps.physOffsetX + slot.right) / 2; ++x)
      if (first.Near(x, y, 0xC0, 0xFF, 0x00, 30)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0) << "no stamp";
  EXPECT_GT(maxY - minY, 3 * (maxX - minX));
  EXPECT_LE(maxX, (caps.physOffsetX + pl.rect.right) / 2);
  EXPECT_GE(maxX, (caps.physOffsetX + pl.rect.right) / 2 - 30);
}

TEST(SerialPrint, SlotsFollowThePrinterAndFailuresAreReported) {
  Env env;
  env.SaveTemplate("Four");
  const std::string gone = Solid("gone.bmp", 300, 200, 0x123456);
  CSerialPrint dlg(env.services, env.folders, env.program, {Solid("a.bmp", 300, 200, 0xFF0000), gone}, nullptr);
  ASSERT_TRUE(dlg.LoadTemplateNamed("Four"));
  const plat::Rect at300 = dlg.Model().SlotRect(1);
  // Another printer at 150 dpi: the slots keep their millimetres.
  env.Choose(150);
  dlg.OnPrinterSettings();
  const plat::Rect at150 = dlg.Model().SlotRect(1);
  EXPECT_NEAR(at150.left * 2, at300.left, 2);
  EXPECT_NEAR((at150.right - at150.left) * 2, at300.right - at300.left, 2);

  // Cancel after the first picture: no output and no message.
  env.program.SinglePrint = 0;
  dlg.afterPicture = [&] { dlg.findChild<ProgressDialog*>()->CancelButton()->click(); };
  EXPECT_EQ(dlg.Print(), CSerialPrint::kCancelled);
  EXPECT_TRUE(env.prompter.asked.empty()) << env.prompter.asked[0].text;
  EXPECT_FALSE(fs::exists(env.pdf));

  // A file that does not load: one message naming it.
  dlg.afterPicture = nullptr;
  env.prompter.asked.clear();
  fs::remove(gone);
  EXPECT_EQ(dlg.Print(), CSerialPrint::kFailed);
  ASSERT_EQ(env.prompter.asked.size(), 1u);
  EXPECT_NE(env.prompter.asked[0].text.find("gone.bmp"), std::string::npos) << env.prompter.asked[0].text;
  EXPECT_FALSE(fs::exists(env.pdf));
}
