// Printing to a PDF file through the real print dialog, answered as a user
// would: the layout editor (a poster of two sheets), the index print and
// the serial print. Expected positions come from the millimetres of the
// layout files and the printer's measurements, never from the code that
// converts them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/print/PrintLayout.h"
#include "editor/print/ProfileFile.h"
#include "editor/print/ui/IndexPrint.h"
#include "editor/print/ui/PrinterOutput.h"
#include "editor/print/ui/SerialPrint.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/WindowBroadcast.h"
#include "imagelib/core/Dib.h"
#include "tests/editor/print/ui/PdfPages.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/ScratchDisk.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const QString kToFile = QStringLiteral("Print to File (PDF)");

// Answers every print dialog that opens while it lives: notes the printer
// entry and the file the dialog showed first, picks print to file, types
// the next of names and presses Print. A refusal (a box of the dialog's
// own, or the program's message through prompter) is noted, and the dialog
// is answered again. Without a name left the dialog is cancelled. Boxes
// never put on the screen are not seen.
class DialogUser : public QObject {
 public:
  explicit DialogUser(std::vector<std::string> names, testenv::ScriptedPrompter* prompter = nullptr)
      : names_(std::move(names)), prompter_(prompter) {
    qApp->installEventFilter(this);
  }
  ~DialogUser() override { qApp->removeEventFilter(this); }
  std::vector<std::string> entries, presets, refusals;

  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show) return false;
    if (auto* d = qobject_cast<QPrintDialog*>(o)) {
      dialog_ = d;
      QTimer::singleShot(0, d, [this, d] { Answer(*d, true); });
    } else if (auto* box = qobject_cast<QMessageBox*>(o); box && !box->testAttribute(Qt::WA_DontShowOnScreen)) {
      QTimer::singleShot(0, box, [this, box] {
        refusals.push_back(box->text().toStdString());
        box->accept();
        if (dialog_) QTimer::singleShot(0, dialog_, [this] { Answer(*dialog_, false); });
      });
    }
    return false;
  }

 private:
  void Answer(QPrintDialog& d, bool fresh) {
    auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* buttons = d.findChild<QDialogButtonBox*>();
    if (!printers || !file || !buttons) return d.reject();
    if (fresh) {
      entries.push_back(printers->currentText().toStdString());
      presets.push_back(file->text().toStdString());
    }
    const int toFile = printers->findText(kToFile);
    if (toFile < 0 || next_ >= names_.size()) return d.reject();
    printers->setCurrentIndex(toFile);
    file->setText(QString::fromStdString(names_[next_++]));
    const size_t asked = prompter_ ? prompter_->asked.size() : 0;
    buttons->button(QDialogButtonBox::Ok)->click();
    if (prompter_ && prompter_->asked.size() > asked) {
      refusals.push_back(prompter_->asked.back().text);
      prompter_->asked.pop_back();
      if (dialog_) QTimer::singleShot(0, dialog_, [this] { Answer(*dialog_, false); });
    }
  }
  std::vector<std::string> names_;
  testenv::ScriptedPrompter* prompter_;
  size_t next_ = 0;
  QPointer<QPrintDialog> dialog_;
};

bool NoPrinterInstalled() { return QPrinterInfo::availablePrinterNames().isEmpty(); }

using pdftest::ElementMm;
using pdftest::Mm;
using pdftest::Solid;

// Where a rectangle of the printable area (millimetres) lands on a page
// rasterised at dpi, by the printer's measurements: its resolution, its
// printable size in millimetres and pixels, and the margins.
struct Raster {
  template <class Caps>  // a CPrinterSetup or DeviceCaps
  Raster(const Caps& c, int rasterDpi) : s{c.horzRes,     c.vertRes,     c.horzSize,   c.vertSize,  c.logPixelsX,
                                           c.logPixelsY,  c.physWidth,   c.physHeight, c.physOffsetX, c.physOffsetY},
                                         dpi(rasterDpi) {}
  DeviceCaps s;
  int dpi;
  double X(double mm) const { return (s.physOffsetX + mm * s.horzRes / s.horzSize) * dpi / s.logPixelsX; }
  double Y(double mm) const { return (s.physOffsetY + mm * s.vertRes / s.vertSize) * dpi / s.logPixelsY; }
};

// The run of pixels near rgb through (x, y), across (or down): its edges,
// the first pixel and the one after the last ({-1, -1} when (x, y) is not rgb).
std::pair<int, int> ColourRun(const pdftest::Page& p, int x, int y, bool across, uint32_t rgb) {
  auto is = [&](int i) {
    const int px = across ? i : x, py = across ? y : i;
    return p.Near(px, py, int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF), 48);
  };
  int a = across ? x : y, b = a;
  if (!is(a)) return {-1, -1};
  const int end = across ? p.w : p.h;
  while (a > 0 && is(a - 1)) --a;
  while (b + 1 < end && is(b + 1)) ++b;
  return {a, b + 1};
}

struct Env {
  Env() : folders(testenv::TempFolder("fprog"), testenv::TempFolder("fdata")) {
    services.prompter = &prompter;
    services.settings = &store;
    program.SinglePrint = 0;
  }
  std::string out = testenv::TempFolder("pdfout");
  testenv::ScriptedPrompter prompter;
  testenv::RecordingStore store;
  CServices services;
  CAppFolders folders;
  CProgramSettings program;
  WindowBroadcast broadcast;
};

}  // namespace

TEST(PrintToFile, PosterThroughTheDialogRefusingWhatCannotBeWritten) {
  KALVERO_REQUIRE_TOOL("pdfinfo", "pdftoppm");
  Env env;
  const std::string regular = testenv::TempPath("plain-file");
  testenv::WriteBytes(regular, {'x'});
  const std::string pdf = env.out + "/poster.pdf";
  DialogUser user({env.out + "/missing/poster.pdf", regular + "/poster.pdf", pdf, pdf}, &env.prompter);
  CPrinterOutput* ed = CPrinterOutput::Open(env.services, env.folders, env.program, nullptr);
  ASSERT_TRUE(ed) << "the print dialog offers a PDF file";
  ASSERT_EQ(user.entries.size(), 1u);
  if (NoPrinterInstalled()) {
    EXPECT_EQ(user.entries[0], kToFile.toStdString()) << "the default without a printer";
    EXPECT_EQ(fs::path(user.presets[0]).filename(), CQtPrinterDevice::kDefaultFileName);
  }
  ASSERT_EQ(user.refusals.size(), 2u) << "a missing folder and a path through a file";
  for (const std::string& r : user.refusals) EXPECT_NE(r.find("> cannot be written:\nThe folder <"), std::string::npos) << r;
  EXPECT_EQ(env.store.GetString("Options", CQtPrinterDevice::kFolderKey, ""), env.out);

  // Two sheets across; one picture crosses the middle.
  CPrinterOutputModel& m = ed->Model();
  ASSERT_TRUE(m.SetPages(2, 1));
  ASSERT_TRUE(ed->Relayout());
  ASSERT_TRUE(ed->AddImage(Solid("red.bmp", 300, 200, 0xFF0000)));
  const int vw = m.ViewW(), vh = m.ViewH();
  m.Current()->rect = {vw / 3, vh / 4, vw * 2 / 3, vh / 4 + vw / 9};
  ASSERT_TRUE(ed->SaveLayoutAs("Probe"));
  const Mm mm = ElementMm(env.folders.PrintLayoutFile("Probe"), 0);
  ASSERT_GT(mm.width, 0);

  ASSERT_EQ(ed->Print(), CPrintJobRun::kDone);
  EXPECT_TRUE(env.prompter.asked.empty());
  ASSERT_EQ(pdftest::Pages(pdf), 2);
  const CPrinterSetup& s = m.Layout().Setup();
  const Raster r(s, 100);
  const double sheetMm = s.horzSize;  // the second sheet starts one printable width on
  const int midY = int(r.Y(mm.top + mm.height / 2));
  for (int sheet = 0; sheet < 2; ++sheet) {
    pdftest::Page page;
    ASSERT_TRUE(pdftest::Rasterise(pdf, sheet + 1, 100, &page));
    const double shift = sheet * sheetMm;
    const int probeX = int(sheet ? r.X(mm.left + mm.width - shift) - 5 : r.X(mm.left) + 5);
    const auto [left, right] = ColourRun(page, probeX, midY, true, 0xFF0000);
    const auto [top, bottom] = ColourRun(page, probeX, midY, false, 0xFF0000);
    ASSERT_GE(left, 0) << "sheet " << sheet + 1;
    if (sheet == 0) {
      EXPECT_NEAR(left, r.X(mm.left), 1.5);
      // Up to the cutter line (one point wide) along the printable edge.
      EXPECT_NEAR(right, r.X(sheetMm - 25.4 / 72), 1.5) << "up to the printable edge";
    } else {
      EXPECT_NEAR(left, r.X(0), 1.5) << "from the printable edge";
      EXPECT_NEAR(right, r.X(mm.left + mm.width - shift), 1.5);
    }
    EXPECT_NEAR(top, r.Y(mm.top), 1.5) << "sheet " << sheet + 1;
    EXPECT_NEAR(bottom, r.Y(mm.top + mm.height), 1.5) << "sheet " << sheet + 1;
  }

  // The next choice opens in the folder chosen last.
  ed->OnCommand(CPrinterOutputModel::ID_PRINTER_SETTINGS);
  ASSERT_EQ(user.presets.size(), 2u);
  EXPECT_EQ(user.presets[1], pdf);
  // Cancelled: the printer of before stays, and the next time the dialog opens again.
  ed->OnCommand(CPrinterOutputModel::ID_PRINTER_SETTINGS);
  ed->OnCommand(CPrinterOutputModel::ID_PRINTER_SETTINGS);
  EXPECT_EQ(user.entries.size(), 4u);
  fs::remove(pdf);
  ASSERT_EQ(ed->Print(), CPrintJobRun::kDone);
  EXPECT_EQ(pdftest::Pages(pdf), 2);
  delete CPrinterOutput::Instance();
}

// A PDF sheet has no unprintable edge: the picture lands at the layout's
// millimetres measured from the paper's corner, as the caption shows them.
TEST(PrintToFile, APictureLandsOnThePaperWhereTheCaptionSaysItIs) {
  KALVERO_REQUIRE_TOOL("pdfinfo", "pdftoppm");
  Env env;
  const std::string pdf = env.out + "/place.pdf";
  DialogUser user({pdf});
  CPrinterOutput* ed = CPrinterOutput::Open(env.services, env.folders, env.program, nullptr);
  ASSERT_TRUE(ed);
  ASSERT_TRUE(ed->AddImage(Solid("place.bmp", 300, 200, 0x0000FF)));
  CPrinterOutputModel& m = ed->Model();
  const int vw = m.ViewW(), vh = m.ViewH();
  m.Current()->rect = {vw / 5, vh / 7, vw / 5 + vw / 3, vh / 7 + vw / 5};
  ed->UpdateCaption(m.Current());
  ASSERT_TRUE(ed->SaveLayoutAs("Place"));
  const Mm mm = ElementMm(env.folders.PrintLayoutFile("Place"), 0);
  double cx = 0, cy = 0, cw = 0, ch = 0;
  const std::string caption = ed->windowTitle().toStdString();
  const size_t at = caption.find("X:");
  ASSERT_NE(at, std::string::npos) << caption;
  ASSERT_EQ(std::sscanf(caption.c_str() + at, "X:%lf, Y:%lf [%lf x %lf]", &cx, &cy, &cw, &ch), 4) << caption;
  EXPECT_NEAR(cx * 10, mm.left, 0.51) << caption;
  EXPECT_NEAR(cy * 10, mm.top, 0.51) << caption;

  ASSERT_EQ(ed->Print(), CPrintJobRun::kDone);
  const int dpi = 100;
  pdftest::Page page;
  ASSERT_TRUE(pdftest::Rasterise(pdf, 1, dpi, &page));
  const CPrinterSetup& s = m.Layout().Setup();
  auto px = [dpi](double mmValue) { return mmValue * dpi / 25.4; };
  // The raster is the whole sheet; the printable area is all of it.
  EXPECT_NEAR(page.w, px(s.physWidth * 25.4 / s.logPixelsX), 1.0);
  EXPECT_EQ(s.physOffsetX, 0);
  EXPECT_EQ(s.physOffsetY, 0);
  const int midX = int(px(mm.left + mm.width / 2)), midY = int(px(mm.top + mm.height / 2));
  const auto [left, right] = ColourRun(page, midX, midY, true, 0x0000FF);
  const auto [top, bottom] = ColourRun(page, midX, midY, false, 0x0000FF);
  ASSERT_GE(left, 0) << "no picture under the centre of its layout rectangle";
  EXPECT_NEAR(left, px(mm.left), 1.5);
  EXPECT_NEAR(top, px(mm.top), 1.5);
  EXPECT_NEAR(right, px(mm.left + mm.width), 1.5);
  EXPECT_NEAR(bottom, px(mm.top + mm.height), 1.5);
  EXPECT_NEAR(left, px(cx * 10), px(0.5) + 1.5) << "where the caption says";
  EXPECT_NEAR(top, px(cy * 10), px(0.5) + 1.5) << "where the caption says";
  delete CPrinterOutput::Instance();
}

TEST(PrintToFile, IndexAndSerialPrintsThroughTheDialog) {
  KALVERO_REQUIRE_TOOL("pdfinfo", "pdftoppm");
  Env env;
  const std::string index = env.out + "/index.pdf", serial = env.out + "/serial.pdf";
  DialogUser user({index, serial});

  // Index print: three pictures, one a page.
  CIndexPrint* f = CIndexPrint::Open(env.services, env.folders, env.program, &env.broadcast, nullptr);
  ASSERT_TRUE(f);
  if (NoPrinterInstalled()) {
    EXPECT_EQ(user.entries[0], kToFile.toStdString());
  }
  const uint32_t greys[3] = {0x404040, 0x808080, 0x0000C0};
  f->AddImages({Solid("i0.bmp", 60, 40, greys[0]), Solid("i1.bmp", 60, 40, greys[1]), Solid("i2.bmp", 60, 40, greys[2])});
  f->Model().columns = 1;
  f->Relayout();
  ASSERT_EQ(f->Print(), CIndexPrint::kDone);
  ASSERT_EQ(pdftest::Pages(index), 3);
  for (int i = 0; i < 3; ++i) {
    pdftest::Page page;
    ASSERT_TRUE(pdftest::Rasterise(index, i + 1, 30, &page));
    // The picture fills the width of the grid in the middle of the page.
    const auto [left, right] = ColourRun(page, page.w / 2, page.h / 3, true, greys[i]);
    EXPECT_GT(right - left, page.w / 2) << "page " << i + 1;
  }
  delete CIndexPrint::Instance();

  // Serial print: a template of two slots 90 x 60 mm made on a printer
  // with other resolutions across and down; the PDF printer places them by
  // their millimetres.
  const std::string templ = env.folders.PrintLayoutFile("Pair");
  {
    testenv::Printer fake(200, 287, 300, 600);
    CPrintLayout layout(fake.setup, testenv::TempFolder("fside"), nullptr);
    layout.SetViewBox(fake.setup.horzSize * 4, fake.setup.vertSize * 4);
    for (int i = 0; i < 2; ++i) {
      CPrintElement e;
      e.Type = CPrintElement::kImage;
      e.Name = "/slot.jpg";
      e.rect = layout.FileToView(10 + 95 * i, 20 + 30 * i, 90, 60);
      layout.Add(e);
    }
    ASSERT_TRUE(layout.SaveLayout(templ.c_str(), true));
  }
  const uint32_t colours[2] = {0xFF0000, 0x00A000};
  CSerialPrint dlg(env.services, env.folders, env.program,
                   {Solid("s0.bmp", 300, 200, colours[0]), Solid("s1.bmp", 300, 200, colours[1])}, nullptr);
  ASSERT_TRUE(dlg.LoadTemplateNamed("Pair"));
  ASSERT_EQ(user.presets.size(), 2u);
  ASSERT_EQ(dlg.Print(), CSerialPrint::kDone);
  ASSERT_EQ(pdftest::Pages(serial), 1);
  pdftest::Page page;
  ASSERT_TRUE(pdftest::Rasterise(serial, 1, 100, &page));
  const Raster r(CQtPrinterDevice::CapsOf(*dlg.Printer()), 100);
  for (int i = 0; i < 2; ++i) {
    const Mm mm = ElementMm(templ, i);
    const int cx = int(r.X(mm.left + mm.width / 2)), cy = int(r.Y(mm.top + mm.height / 2));
    const auto [left, right] = ColourRun(page, cx, cy, true, colours[i]);
    const auto [top, bottom] = ColourRun(page, cx, cy, false, colours[i]);
    ASSERT_GE(left, 0) << "slot " << i + 1;
    EXPECT_NEAR(left, r.X(mm.left), 1.5) << "slot " << i + 1;
    EXPECT_NEAR(right, r.X(mm.left + mm.width), 1.5) << "slot " << i + 1;
    EXPECT_NEAR(top, r.Y(mm.top), 1.5) << "slot " << i + 1;
    EXPECT_NEAR(bottom, r.Y(mm.top + mm.height), 1.5) << "slot " << i + 1;
  }
}

// A PDF file that exists is asked about when a job is to replace it, not
// when the layout editor or the index print opens; kept, it stays as it was.
TEST(PrintToFile, AFileThereIsAskedAboutWhenPrintingNotWhenTheWindowOpens) {
  KALVERO_REQUIRE_TOOL("pdfinfo");
  Env env;
  const std::string pdf = env.out + "/there.pdf";
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  const std::string question =
      "The file <there.pdf> already exists in directory:\n<" + env.out + ">.\ndo you want to overwrite it ?";
  for (const bool index : {false, true}) {
    SCOPED_TRACE(index ? "index print" : "layout editor");
    ASSERT_TRUE(testenv::WriteBytes(pdf, old));
    env.prompter.asked.clear();
    DialogUser user({pdf});
    const auto print = [&] {
      return index ? CIndexPrint::Instance()->Print() == CIndexPrint::kDone
                   : CPrinterOutput::Instance()->Print() == CPrintJobRun::kDone;
    };
    if (index) {
      CIndexPrint* f = CIndexPrint::Open(env.services, env.folders, env.program, nullptr, nullptr);
      ASSERT_TRUE(f);
      f->AddImages({Solid("there.bmp", 300, 200, 0x00FF00)});
    } else {
      CPrinterOutput* ed = CPrinterOutput::Open(env.services, env.folders, env.program, nullptr);
      ASSERT_TRUE(ed);
      ASSERT_TRUE(ed->AddImage(Solid("there.bmp", 300, 200, 0x00FF00)));
    }
    EXPECT_TRUE(user.refusals.empty()) << user.refusals.front();
    EXPECT_TRUE(env.prompter.asked.empty()) << "asked on opening";
    env.prompter.answers = {plat::IDNO};
    EXPECT_FALSE(print());
    ASSERT_EQ(env.prompter.asked.size(), 1u);
    EXPECT_EQ(env.prompter.asked[0].text, question);
    EXPECT_EQ(testenv::ReadBytes(pdf), old);
    env.prompter.answers = {plat::IDYES};
    EXPECT_TRUE(print());
    EXPECT_EQ(env.prompter.asked.size(), 2u);
    EXPECT_EQ(pdftest::Pages(pdf), 1);
    delete CIndexPrint::Instance();
    delete CPrinterOutput::Instance();
  }
}

TEST(PrintToFile, AnAnswerThatCannotBeWrittenIsRefusedWithItsReason) {
  const std::string regular = testenv::TempPath("not-a-folder");
  testenv::WriteBytes(regular, {'x'});
  testenv::ScriptedPrompter prompter;
  testenv::RecordingStore store;
  struct Case {
    std::string file, why;
  } cases[] = {{testenv::TempDir() + "/no such folder/a.pdf", "The folder <" + testenv::TempDir() + "/no such folder> does not exist."},
               {regular + "/a.pdf", "The folder <" + regular + "> does not exist."},
               {testenv::TempDir(), "<" + testenv::TempDir() + "> is a folder."}};
  for (const Case& c : cases) {
    CQtPrinterDevice device(&store, &prompter);
    device.SetChooser([&](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(c.file));
      return true;
    });
    PrinterData data;
    prompter.asked.clear();
    EXPECT_FALSE(device.Select(data)) << c.file;
    EXPECT_FALSE(device.HasDevice());
    ASSERT_EQ(prompter.asked.size(), 1u) << c.file;
    const std::string& text = prompter.asked[0].text;
    EXPECT_EQ(text, "The PDF file <" + c.file + "> cannot be written:\n" + c.why + "\nPlease choose another file.");
  }
  EXPECT_TRUE(store.GetString("Options", CQtPrinterDevice::kFolderKey, "").empty()) << "nothing refused is kept";
  EXPECT_FALSE(fs::exists(testenv::TempDir() + "/no such folder"));
}

TEST(PrintToFile, AFolderGoneBeforeThePrintIsNamed) {
  Env env;
  const std::string gone = testenv::TempFolder("vanishing");
  CQtPrinterDevice::SetDefaultChooser([&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(gone + "/late.pdf"));
    return true;
  });
  CPrinterOutput* ed = CPrinterOutput::Open(env.services, env.folders, env.program, nullptr);
  ASSERT_TRUE(ed);
  ASSERT_TRUE(ed->AddImage(Solid("late.bmp", 30, 20, 0x336699)));
  fs::remove_all(gone);
  EXPECT_EQ(ed->Print(), CPrintJobRun::kFailed);
  ASSERT_EQ(env.prompter.asked.size(), 1u);
  const std::string& text = env.prompter.asked[0].text;
  EXPECT_NE(text.find(gone + "/late.pdf"), std::string::npos) << text;
  EXPECT_NE(text.find("does not exist"), std::string::npos) << text;
  delete CPrinterOutput::Instance();
  CQtPrinterDevice::SetDefaultChooser({});
}

// A PDF file on a full disk and on a read-only one: the reason in the
// program's words, not the system's; a file of that name stays as it was
// and nothing is left beside it.
TEST(PrintToFile, AFullOrReadOnlyDiskIsNamedAsSuch) {
  testenv::ScratchDisk disk("pdf-disk", "256k");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  const std::string old = disk.Path() + "/old.pdf", fresh = disk.Path() + "/new.pdf";
  const std::vector<uint8_t> oldBytes = {'o', 'l', 'd'};
  ASSERT_TRUE(testenv::WriteBytes(old, oldBytes));
  ASSERT_TRUE(disk.Fill());
  for (const bool readOnly : {false, true}) {
    if (readOnly) {
      ASSERT_EQ(::unlink((disk.Path() + "/filler").c_str()), 0);
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    const std::string why = readOnly ? "The file system is mounted read-only." : "The disk is full.";
    for (const std::string& file : {old, fresh}) {
      SCOPED_TRACE(file + " " + why);
      Env env;
      CQtPrinterDevice::SetDefaultChooser([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(file));
        return true;
      });
      CPrinterOutput* ed = CPrinterOutput::Open(env.services, env.folders, env.program, nullptr);
      if (readOnly) {
        // Refused when chosen, before any job starts.
        EXPECT_FALSE(ed);
        ASSERT_EQ(env.prompter.asked.size(), 1u);
        EXPECT_EQ(env.prompter.asked[0].text,
                  "The PDF file <" + file + "> cannot be written:\n" + why + "\nPlease choose another file.");
      } else {
        ASSERT_TRUE(ed);
        ASSERT_TRUE(ed->AddImage(Solid("full.bmp", 300, 200, 0x336699)));
        // The file there is asked about first.
        const size_t overwrite = file == old ? 1 : 0;
        if (overwrite) env.prompter.answers = {plat::IDYES};
        EXPECT_EQ(ed->Print(), CPrintJobRun::kFailed);
        ASSERT_EQ(env.prompter.asked.size(), 1u + overwrite);
        EXPECT_EQ(env.prompter.asked[overwrite].text,
                  "Printing sheet 1 failed: the file <" + file + "> cannot be written (" + why + ")");
      }
      delete CPrinterOutput::Instance();
      CQtPrinterDevice::SetDefaultChooser({});
      EXPECT_EQ(testenv::ReadBytes(old), oldBytes);
      const std::set<std::string> left =
          readOnly ? std::set<std::string>{"old.pdf"} : std::set<std::string>{"filler", "old.pdf"};
      EXPECT_EQ(testenv::EntryNames(disk.Path()), left);
    }
  }
}
