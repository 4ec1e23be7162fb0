// Screenshots of the print dialog as it opens without a printer, of the
// layout editor with two pictures, a text, the raster and the rulers, of
// its context menu, poster and printer-settings dialogs, of the index
// print frame and of the provider editor, and PDF files of the layout, the
// index print and a serial print through the layout, for looking at them:
//   xvfb-run -s "-screen 0 1280x1024x24" build/test/bin/print_screens PHOTO1 PHOTO2 OUTDIR
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include "editor/print/ui/IndexPrint.h"
#include "editor/print/ui/PosterPages.h"
#include "editor/print/ui/ProviderEdit.h"
#include "editor/print/ui/SerialPrint.h"
#include "editor/print/ui/PrinterOutput.h"
#include "editor/print/ui/PrinterOutputView.h"
#include "editor/print/ui/PrinterSettingsDialog.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

int main(int argc, char** argv) {
  QTemporaryDir settingsDir, dataDir, progDir;
  qputenv("KALVERO_SETTINGS_DIR", settingsDir.path().toUtf8());
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString out = QString::fromLocal8Bit(argv[3]);
  QDir().mkpath(out);
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CServices services;
  services.settings = &store;
  services.prompter = &prompter;
  CProgramSettings program;
  program.SinglePrint = 0;  // one PDF file a job
  CAppFolders folders(progDir.path().toStdString(), dataDir.path().toStdString());
  {  // The print dialog as the user first sees it; cancelled.
    CQtPrinterDevice first(&store, &prompter);
    QTimer::singleShot(0, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        screens::Shoot(*dialog, out + "/print_dialog.png");
        dialog->close();
      }
    });
    PrinterData data;
    first.Select(data);
  }
  QString pdf = out + "/layout.pdf";
  CQtPrinterDevice::SetDefaultChooser([&pdf](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    p.setResolution(300);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(QPageLayout::Landscape);
    p.setPageMargins(QMarginsF(8, 8, 8, 8), QPageLayout::Millimeter);
    return true;
  });
  QWidget frame;
  frame.resize(1000, 760);
  frame.move(10, 10);
  CPrinterOutput* ed = CPrinterOutput::Open(services, folders, program, &frame);
  if (!ed) return 1;
  CPrinterOutputModel& m = ed->Model();
  m.raster = 10;
  const plat::Point a{30, 40}, b{480, 260};
  if (!ed->AddImage(argv[1], &a) || !ed->AddImage(argv[2], &b)) return 1;
  m.ToggleFlag(CPrintElement::kDate);
  LayoutTextValues t;
  t.text = "Summer 2026\r\nKalvero layout";
  t.colour = 0x0000C0;
  t.bold = true;
  m.InsertText(t);
  ed->UpdateCaption(m.Current());
  screens::Shoot(*ed, out + "/layout_editor.png");
  ed->Print();

  m.MenuAt({b.x + 20, b.y + 20});
  std::unique_ptr<QMenu> menu = ed->BuildMenu();
  menu->popup(ed->mapToGlobal(QPoint(b.x + 20, b.y + 20)));
  screens::Shoot(*menu, out + "/layout_menu.png");
  menu->hide();
  menu.reset();  // before the window it belongs to goes

  ed->SaveLayoutAs("Holiday");
  ed->SaveLayoutAs("Portraits");
  PrinterSettingsDialog dlg(folders.DataFolder(), &store, &prompter, nullptr);
  dlg.resize(600, 420);
  screens::Shoot(dlg, out + "/printer_settings.png");
  dlg.reject();

  m.SetPages(3, 2);
  CPosterPages poster(m, nullptr);
  screens::Shoot(poster, out + "/poster_pages.png");
  poster.hide();
  ed->close();

  pdf = out + "/index.pdf";
  CIndexPrint* index = CIndexPrint::Open(services, folders, program, nullptr, &frame);
  if (!index) return 1;
  std::vector<std::string> files;
  for (int i = 0; i < 7; ++i) files.push_back(argv[1 + i % 2]);
  index->Model().headlines = {"Lake shore, summer 2026"};
  index->Model().dates = 1;
  index->AddImages(files);
  index->Model().Click(2, false);
  index->Relayout();
  screens::Shoot(*index, out + "/index_print.png");
  index->Print();
  index->close();

  pdf = out + "/serial.pdf";
  CSerialPrint serial(services, folders, program, files, nullptr);
  serial.findChild<QWidget*>(QString::number(CSerialPrint::IDC_DATE))->setProperty("checked", true);
  if (serial.LoadTemplateNamed("Holiday")) serial.Print();

  const char ini[] = "[Provider]\r\nName=Lab One\r\nFotoFormat=10x15,300,0,10.00,15.00\r\n"
                     "FotoFormat=13x18,300,0,13.00,18.00\r\n[Provider]\r\nName=Lab Two\r\n"
                     "FotoFormat=4x6,300,1,4.00,6.00\r\n";
  QFile f(QString::fromStdString(folders.KalveroIni()));
  if (f.open(QIODevice::WriteOnly)) f.write(ini, sizeof ini - 1);
  f.close();
  CProviderEdit providers(services, folders, nullptr, nullptr);
  providers.Tree()->expandAll();
  providers.Tree()->setCurrentItem(providers.Tree()->topLevelItem(0)->child(1));
  screens::Shoot(providers, out + "/provider_edit.png");
  return 0;
}
