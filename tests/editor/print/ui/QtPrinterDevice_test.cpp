#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/print/PrinterSetup.h"
#include "editor/print/ui/QtPrinterDevice.h"
#include "tests/support/ScratchDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// The "user" of the print dialog: a PDF printer at 300 dpi, A4 portrait,
// two copies, 10 mm margins.
bool ChoosePdf(QPrinter& printer, const std::string& pdf) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setResolution(300);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setCopyCount(2);
  printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  return true;
}

// Page size in points from pdfinfo's "Page size:" line.
bool PdfPageSize(const std::string& pdf, double* w, double* h) {
  std::vector<uint8_t> out;
  if (testenv::RunTool({"pdfinfo", pdf}, &out) != 0) return false;
  const std::string text(out.begin(), out.end());
  const size_t at = text.find("Page size:");
  return at != std::string::npos && std::sscanf(text.c_str() + at, "Page size: %lf x %lf", w, h) == 2;
}

// Binary PGM from pdftoppm -gray -r 300.
struct Gray {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  bool Dark(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)] < 128; }
};
bool Rasterise(const std::string& pdf, Gray* g) {
  std::vector<uint8_t> out;
  if (testenv::RunTool({"pdftoppm", "-r", "300", "-gray", "-singlefile", pdf}, &out) != 0) return false;
  int maxval = 0, n = 0;
  if (std::sscanf(reinterpret_cast<const char*>(out.data()), "P5 %d %d %d%n", &g->w, &g->h, &maxval, &n) != 3)
    return false;
  const size_t start = size_t(n) + 1;
  if (out.size() < start + size_t(g->w) * size_t(g->h)) return false;
  g->px.assign(out.begin() + long(start), out.begin() + long(start) + long(g->w) * g->h);
  return true;
}

}  // namespace

TEST(QtPrinterDevice, PdfPrinterCapabilitiesAndStoredSetup) {
  if (!testenv::HaveTool("pdfinfo") || !testenv::HaveTool("pdftoppm")) KALVERO_SKIP(testenv::SkipKind::kTool) << "no poppler-utils";
  const std::string pdf = testenv::TempDir() + "/frame.pdf";
  const std::string prt = testenv::TempDir() + "/Default.prt";

  CQtPrinterDevice device;
  device.SetChooser([&](QPrinter& p) { return ChoosePdf(p, pdf); });
  CPrinterSetup setup(&device);
  EXPECT_FALSE(setup.ReadDeviceCaps()) << "before Select";
  ASSERT_TRUE(setup.Select(nullptr));
  ASSERT_TRUE(setup.ReadDeviceCaps());
  EXPECT_EQ(setup.logPixelsX, 300);
  EXPECT_EQ(setup.logPixelsY, 300);
  EXPECT_EQ(setup.physWidth, 2480);  // 210 mm at 300 dpi
  EXPECT_EQ(setup.physHeight, 3508);
  EXPECT_EQ(setup.horzSize, 190);
  EXPECT_EQ(setup.vertSize, 277);
  EXPECT_NEAR(setup.physOffsetX, 118, 1);
  EXPECT_NEAR(setup.pxPerMmX, double(setup.horzRes) / 190, 1e-9);

  {  // A frame on the paint rectangle.
    QPainter painter(device.Printer());
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(QRect(0, 0, setup.horzRes - 1, setup.vertRes - 1));
  }
  double w, h;
  ASSERT_TRUE(PdfPageSize(pdf, &w, &h));
  EXPECT_NEAR(w, setup.physWidth * 72.0 / setup.logPixelsX, 1.0);
  EXPECT_NEAR(h, setup.physHeight * 72.0 / setup.logPixelsY, 1.0);
  Gray g;
  ASSERT_TRUE(Rasterise(pdf, &g));
  ASSERT_NEAR(g.w, setup.physWidth, 1) << "the PDF page is in whole points";
  ASSERT_NEAR(g.h, setup.physHeight, 1);
  const int midY = g.h / 2, midX = g.w / 2;
  int left = -1, right = -1, top = -1, bottom = -1;
  for (int x = 0; x < g.w; ++x)
    if (g.Dark(x, midY)) (left < 0 ? left : right) = x;
  for (int y = 0; y < g.h; ++y)
    if (g.Dark(midX, y)) (top < 0 ? top : bottom) = y;
  EXPECT_NEAR(left, setup.physOffsetX, 2);
  EXPECT_NEAR(top, setup.physOffsetY, 2);
  EXPECT_NEAR(right, setup.physOffsetX + setup.horzRes - 1, 2);
  EXPECT_NEAR(bottom, setup.physOffsetY + setup.vertRes - 1, 2);

  // Orientation change: the caller reads the capabilities again.
  const int horzRes = setup.horzRes, vertRes = setup.vertRes;
  ASSERT_TRUE(setup.SetOrientation(2));
  ASSERT_TRUE(setup.ReadDeviceCaps());
  EXPECT_EQ(setup.horzRes, vertRes);
  EXPECT_EQ(setup.vertRes, horzRes);
  EXPECT_TRUE(setup.IsLandscape());
  ASSERT_TRUE(setup.SetOrientation(1));

  ASSERT_TRUE(setup.Save(prt.c_str()));

  // A fresh setup: Load, then the dialog opens on the stored printer.
  CQtPrinterDevice other;
  QPageSize seenSize;
  QPageLayout::Orientation seenOrientation = QPageLayout::Landscape;
  int seenCopies = 0, seenResolution = 0;
  QString seenFile;
  other.SetChooser([&](QPrinter& p) {
    seenSize = p.pageLayout().pageSize();
    seenOrientation = p.pageLayout().orientation();
    seenCopies = p.copyCount();
    seenResolution = p.resolution();
    seenFile = p.outputFileName();
    return true;
  });
  CPrinterSetup fresh(&other);
  ASSERT_TRUE(fresh.Load(prt.c_str()));
  EXPECT_EQ(fresh.Data().DevMode->PageSizeId, int(QPageSize::A4));
  EXPECT_EQ(fresh.Data().DevMode->Orientation, 1);
  EXPECT_EQ(fresh.Data().PrintDlg.nCopies, 2);
  ASSERT_TRUE(fresh.Select(prt.c_str()));
  EXPECT_EQ(seenSize.id(), QPageSize::A4);
  EXPECT_EQ(seenOrientation, QPageLayout::Portrait);
  EXPECT_EQ(seenCopies, 2);
  EXPECT_EQ(seenResolution, 300);
  EXPECT_EQ(seenFile.toStdString(), pdf);

  // Cancelled: false, the data stays, no device.
  other.SetChooser([](QPrinter&) { return false; });
  EXPECT_FALSE(fresh.Select(prt.c_str()));
  EXPECT_TRUE(fresh.Data().DevMode.has_value());
  EXPECT_FALSE(fresh.ReadDeviceCaps());
}

// A file typed into the print dialog that can't be written (its folder is
// missing, its disk read-only) is refused in the program's words, not the
// dialog's own, and the dialog stays open for another name.
TEST(QtPrinterDevice, TheDialogRefusesAFileItCannotWriteInTheProgramsWords) {
  testenv::ScratchDisk disk("print-dialog-disk");
  const bool readOnly = disk.Mounted() && disk.MakeReadOnly();
  const std::string missing = testenv::TempDir() + "/no such folder";
  struct Case {
    std::string file, why;
  } cases[] = {{missing + "/a.pdf", "The folder <" + missing + "> does not exist."},
               {disk.Path() + "/a.pdf", "The file system is mounted read-only."}};
  for (const Case& c : cases) {
    if (c.why.find("read-only") != std::string::npos && !readOnly) continue;
    SCOPED_TRACE(c.file);
    testenv::ScriptedPrompter prompter;
    CQtPrinterDevice device(nullptr, &prompter);
    std::vector<std::string> dialogTexts;
    int shown = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        dialogTexts.push_back(box->text().toStdString());
        box->reject();
      } else if (auto* dlg = qobject_cast<QPrintDialog*>(modal); dlg && shown++ == 0) {
        auto* field = dlg->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dlg->findChild<QDialogButtonBox*>();
        if (!field || !buttons) return dlg->reject();
        field->setText(QString::fromStdString(c.file));
        // Clicked after this round: a box the click opens is answered by the next.
        QTimer::singleShot(0, buttons->button(QDialogButtonBox::Ok), &QPushButton::click);
      } else if (dlg) {
        dlg->reject();
      }
    });
    user.start(0);
    PrinterData data;
    EXPECT_FALSE(device.Select(data));
    user.stop();
    EXPECT_EQ(shown, 2) << "the dialog stays open after the refusal";
    EXPECT_TRUE(dialogTexts.empty()) << dialogTexts.front();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              "The PDF file <" + c.file + "> cannot be written:\n" + c.why + "\nPlease choose another file.");
  }
  if (!readOnly) KALVERO_SKIP(testenv::SkipKind::kSystem) << "no read-only disk: " << disk.Why();
}
