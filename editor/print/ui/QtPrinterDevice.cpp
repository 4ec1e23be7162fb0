/*
 * Turns stored printer data into a QPrinter, lets the user change it and turns the result back
 * into data. Select runs the whole path: Configure, PresetFile, the chooser or print dialog, the
 * check of the target file, then Capture. Only a completed choice becomes m_Device, on which
 * Apply, ReadCaps and MayReplaceFiles work until Release or the next Select. Configure and Capture
 * are mirror images, so a code changed in one must change in the other.
 */
#include "editor/shell/ui/TransientOwner.h"
#include "editor/print/ui/QtPrinterDevice.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>

#include "editor/print/PrintJob.h"
#include "editor/print/PrintTarget.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/KalveroStrings.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace {

// Capture writes one of these two as the driver. Configure tests for the PDF one only, so any
// other driver text means a native printer.
constexpr const char* kNative = "Native";
constexpr const char* kPdf = "PDF";
constexpr const char* kOptions = "Options";

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Tries the known page id first, then the measured size, then A4. Sizes are in tenths of a
// millimetre: a custom 1016 x 1524 becomes 101.6 x 152.4 mm. The range check keeps a stored number
// that is no page id out of QPageSize.
QPageSize PageSizeOf(const DevModeRecord& m) {
  const auto id = QPageSize::PageSizeId(m.PageSizeId);
  if (id != QPageSize::Custom && m.PageSizeId >= 0 && m.PageSizeId <= QPageSize::LastPageSize) return QPageSize(id);
  if (m.PaperWidth > 0 && m.PaperLength > 0)
    return QPageSize(QSizeF(m.PaperWidth / 10.0, m.PaperLength / 10.0), QPageSize::Millimeter);
  return QPageSize(QPageSize::A4);
}

// A PDF page can be printed to its edges: without Qt's default margins of
// 10 points the layout's millimetres are those of the paper.
void EdgeToEdge(QPrinter& printer) { printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter); }

}  // namespace

namespace {
CQtPrinterDevice::Chooser& DefaultChooser() {
  // A local static exists from the first call on, so the chooser can be set before any device is
  // made.
  static CQtPrinterDevice::Chooser chooser;
  return chooser;
}
}  // namespace

void CQtPrinterDevice::SetDefaultChooser(Chooser chooser) { DefaultChooser() = std::move(chooser); }

CQtPrinterDevice::CQtPrinterDevice(plat::SettingsStore* settings, plat::Prompter* prompter)
    : m_Settings(settings), m_Prompter(prompter) {}
// Defined here, where QPrinter is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
CQtPrinterDevice::~CQtPrinterDevice() = default;

// A missing record leaves the printer's own defaults. The target is set before the page settings,
// so that these apply to the printer or file finally chosen.
void CQtPrinterDevice::Configure(QPrinter& printer, const PrinterData& data) {
  if (data.DevNames) {
    const DevNamesRecord& n = *data.DevNames;
    if (n.Driver == kPdf) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(n.Output));
    } else {
      printer.setOutputFormat(QPrinter::NativeFormat);
      if (!n.Device.empty()) printer.setPrinterName(QString::fromStdString(n.Device));
    }
  }
  if (data.DevMode) {
    const DevModeRecord& m = *data.DevMode;
    if (m.Resolution > 0) printer.setResolution(m.Resolution);
    printer.setPageSize(PageSizeOf(m));
    printer.setPageOrientation(m.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setColorMode(m.Color == 1 ? QPrinter::GrayScale : QPrinter::Color);
    // 2 is the long side and 3 the short side; every other value prints on one side.
    printer.setDuplex(m.Duplex == 2 ? QPrinter::DuplexLongSide
                      : m.Duplex == 3 ? QPrinter::DuplexShortSide
                                      : QPrinter::DuplexNone);
  }
  // A count of 0 becomes one copy. A page range is set only when it starts at 1 or later and does
  // not run backwards: 2 to 5 is used, 5 to 2 is ignored.
  printer.setCopyCount(data.PrintDlg.nCopies > 0 ? data.PrintDlg.nCopies : 1);
  if (data.PrintDlg.nFromPage > 0 && data.PrintDlg.nToPage >= data.PrintDlg.nFromPage)
    printer.setFromTo(data.PrintDlg.nFromPage, data.PrintDlg.nToPage);
}

void CQtPrinterDevice::Capture(const QPrinter& printer, PrinterData* data) {
  DevNamesRecord n;
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
  n.Driver = pdf ? kPdf : kNative;
  n.Device = printer.printerName().toStdString();
  n.Output = printer.outputFileName().toStdString();
  // Starts from the record already there, so fields not set below keep their values.
  DevModeRecord m = data->DevMode.value_or(DevModeRecord{});
  const QPageSize size = printer.pageLayout().pageSize();
  m.PageSizeId = int32_t(size.id());
  const QSizeF mm = size.size(QPageSize::Millimeter);
  // Stored in tenths of a millimetre, as PageSizeOf reads them: 215.9 mm becomes 2159. A custom
  // page has no size in its id and is rebuilt from these two numbers.
  m.PaperWidth = int32_t(std::lround(mm.width() * 10));
  m.PaperLength = int32_t(std::lround(mm.height() * 10));
  m.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  m.Resolution = int16_t(printer.resolution());
  m.Color = printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
  m.Duplex = printer.duplex() == QPrinter::DuplexLongSide ? 2 : printer.duplex() == QPrinter::DuplexShortSide ? 3 : 1;
  m.Copies = int16_t(printer.copyCount());
  data->DevNames = std::move(n);
  data->DevMode = std::move(m);
  data->PrintDlg.nCopies = uint16_t(printer.copyCount());
  // Both are 0 when no range is set, which Configure then skips.
  data->PrintDlg.nFromPage = uint16_t(printer.fromPage());
  data->PrintDlg.nToPage = uint16_t(printer.toPage());
}

void CQtPrinterDevice::PresetFile(QPrinter& printer) const {
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    // A native printer stays when any is installed and the name is either empty, meaning the
    // default, or among them. Otherwise the target turns into a PDF file.
    if (!installed.isEmpty() && (printer.printerName().isEmpty() || installed.contains(printer.printerName())))
      return;
    printer.setOutputFormat(QPrinter::PdfFormat);
  }
  if (printer.outputFormat() != QPrinter::PdfFormat) return;
  // The file name and its folder are settled apart. With /a/x.pdf stored and /b in the settings
  // the result is /b/x.pdf; if /b no longer exists it is /a/x.pdf, and after that the documents
  // folder and the home folder are tried.
  const QFileInfo stored(printer.outputFileName());
  const QString name = stored.fileName().isEmpty() ? QString::fromUtf8(kDefaultFileName) : stored.fileName();
  QString folder =
      m_Settings ? QString::fromStdString(m_Settings->GetString(kOptions, kFolderKey, std::string())) : QString();
  if (!IsFolder(folder)) folder = stored.fileName().isEmpty() ? QString() : stored.absolutePath();
  if (!IsFolder(folder)) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!IsFolder(folder)) folder = QDir::homePath();
  printer.setOutputFileName(QDir(folder).filePath(name));
}

bool CQtPrinterDevice::FileAccepted(const std::string& file) const {
  std::string why;
  if (printtarget::CanWrite(file, &why)) return true;
  plat::MessageBox(m_Prompter, KalveroStrings().Format(kCannotWriteMessage, {file, why}), "",
                   plat::MB_OK | plat::MB_ICONWARNING);
  return false;
}

bool CQtPrinterDevice::TargetAccepted(const QPrinter& printer) const {
  return printer.outputFormat() != QPrinter::PdfFormat || FileAccepted(printer.outputFileName().toStdString());
}

bool CQtPrinterDevice::MayReplaceFiles(bool single, int sheets) const {
  if (!m_Device || m_Device->outputFormat() != QPrinter::PdfFormat) return true;
  const std::string base = m_Device->outputFileName().toStdString();
  // Three sheets printed singly are three files, named by SheetFileName with 1 to 3; one sheet, or
  // a joint job, is one file under the plain name. The answer for the first existing file stands
  // for the rest.
  const int files = single && sheets > 1 ? sheets : 1;
  for (int n = 1; n <= files; ++n) {
    const std::string file = files > 1 ? printjob::SheetFileName(base, n) : base;
    if (QFileInfo::exists(QString::fromStdString(file))) return ConfirmOverwrite(file, m_Prompter) == plat::IDYES;
  }
  return true;
}

namespace {

// The print dialog's own question about an existing file is answered Yes
// unseen: the file is asked about when a job is about to replace it.
class OverwriteAnswer : public QObject {
 public:
  // The filter sits on the application because the question box does not exist yet; the print
  // dialog creates it later.
  explicit OverwriteAnswer(QWidget& dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
  ~OverwriteAnswer() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* box = e->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
    // Only a box below this dialog with exactly Yes and No is answered; other messages appear as
    // usual.
    if (box && Inside(box) && box->standardButtons() == (QMessageBox::Yes | QMessageBox::No)) {
      // The Show event arrives before the window is put on screen, so the attribute still takes
      // effect.
      box->setAttribute(Qt::WA_DontShowOnScreen);
      // The click waits for the event loop, as the box is still being shown here. With the box as
      // context, the timer lapses if the box is deleted first.
      QTimer::singleShot(0, box, [box] {
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
      });
    }
    return false;
  }

 private:
  bool Inside(const QWidget* w) const {
    for (; w; w = w->parentWidget())
      if (w == &dialog_) return true;
    return false;
  }
  QWidget& dialog_;
};

}  // namespace

bool CQtPrinterDevice::RunDialog(QPrinter& printer) const {
  // A dialog of the window that asks for it, transient for that window.
  QPrintDialog dialog(&printer, AskingWindow());
  // Declared after the dialog and so destroyed before it: the filter works just as long as the
  // dialog runs, and its reference stays valid.
  OverwriteAnswer answer(dialog);
  SetHelpTopic(&dialog, m_HelpPage.c_str(), "");
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  // The dialog's own check of the file would refuse it in Qt's words: the
  // file field (enabled while printing to a file) is checked here first,
  // and only a file that can be written goes on to the dialog's checks.
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  // If a widget is not found or nothing was connected, the dialog keeps its own handling, and
  // Select still checks the file afterwards.
  if (buttons && field && QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr)) {
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, field, this] {
      // Returning without accepting leaves the dialog open, so the user can correct the name after
      // the message.
      if (field->isEnabled() && !FileAccepted(field->text().toStdString())) return;
      // Calls the dialog's own check by its slot name; where no such slot can be invoked, the
      // dialog is accepted directly.
      if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields")) dialog.accept();
    });
  }
  return dialog.exec() == QDialog::Accepted;
}

bool CQtPrinterDevice::Select(PrinterData& data) {
  // The old device goes first, so after a cancelled or refused choice there is none. The caller's
  // data is then unchanged, as Capture runs only on success.
  Release();
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  Configure(*printer, data);
  PresetFile(*printer);
  const bool presetPdf = printer->outputFormat() == QPrinter::PdfFormat;
  if (presetPdf) EdgeToEdge(*printer);
  // The device's own chooser goes before the common one; when both are empty the print dialog is
  // run.
  const Chooser& hook = m_Chooser ? m_Chooser : DefaultChooser();
  for (;;) {
    if (!(hook ? hook(*printer) : RunDialog(*printer))) return false;
    // A refused file leads to another round with the same QPrinter, so the dialog opens again on
    // the settings made so far.
    if (TargetAccepted(*printer)) break;
    if (hook) return false;  // a hook answers once; the user is asked again
  }
  if (printer->outputFormat() == QPrinter::PdfFormat) {
    if (!presetPdf) EdgeToEdge(*printer);  // a printer turned into a file in the dialog
    if (m_Settings)
      m_Settings->WriteString(kOptions, kFolderKey, QFileInfo(printer->outputFileName()).absolutePath().toStdString());
  }
  Capture(*printer, &data);
  m_Device = std::move(printer);
  return true;
}

// Passes on the orientation alone, 2 for landscape and any other value for portrait; the other
// settings stay as chosen in Select. Without a DevMode record nothing changes and the result is
// still true.
bool CQtPrinterDevice::Apply(const PrinterData& data) {
  if (!m_Device) return false;
  if (data.DevMode)
    m_Device->setPageOrientation(data.DevMode->Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  return true;
}

DeviceCaps CQtPrinterDevice::CapsOf(const QPrinter& printer) {
  // From millimetres, rounded once per edge: QPageLayout's own pixel
  // rectangles go through whole points and lose a pixel at 300 dpi.
  const int res = printer.resolution();
  const QPageLayout layout = printer.pageLayout();
  const QRectF full = layout.fullRect(QPageLayout::Millimeter);
  const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
  // On A4 at 300 dpi, 210 mm gives 2480 pixels and 297 mm gives 3508.
  auto px = [res](double mm) { return int(std::lround(mm * res / 25.4)); };
  DeviceCaps c;
  c.physWidth = px(full.width());
  c.physHeight = px(full.height());
  c.physOffsetX = px(paint.left());
  c.physOffsetY = px(paint.top());
  // The difference of two rounded edges, so offset plus width meets the rounded right edge
  // exactly. With 3 mm margins on A4 at 300 dpi the edges are 35 and 2445, which gives 2410;
  // rounding the 204 mm directly would give 2409.
  c.horzRes = px(paint.right()) - c.physOffsetX;
  c.vertRes = px(paint.bottom()) - c.physOffsetY;
  // These two are whole millimetres of the printable area, unlike the pixel values above.
  c.horzSize = int(std::lround(paint.width()));
  c.vertSize = int(std::lround(paint.height()));
  c.logPixelsX = res;
  c.logPixelsY = res;
  return c;
}

bool CQtPrinterDevice::ReadCaps(DeviceCaps* caps) const {
  // Without a chosen printer the caller's structure is left untouched.
  if (!m_Device) return false;
  *caps = CapsOf(*m_Device);
  return true;
}

// A pointer obtained earlier from Printer() is no longer valid after this.
void CQtPrinterDevice::Release() { m_Device.reset(); }
