#include "editor/print/ui/SerialPrint.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <memory>

#include "editor/print/PrintJob.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/print/ui/PrintJobDocs.h"
#include "editor/print/ui/PrinterOutputDraw.h"
#include "editor/print/ui/PrinterSettingsDialog.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/TextIO.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "imagelib/ops/Dib24Work.h"

namespace {

constexpr int kDocName = 137;

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Stem(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

CSerialPrint::CSerialPrint(const CServices& services, const CAppFolders& folders, const CProgramSettings& program,
                           std::vector<std::string> files, QWidget* parent)
    : QDialog(parent),
      services_(services),
      folders_(folders),
      program_(program),
      device_(services.settings, services.prompter),
      setup_(&device_),
      model_(setup_) {
  SetHelpTopic(this, "Seriendruck.htm", "");
  model_.files = std::move(files);
  setWindowTitle(QStringLiteral("Print multiple"));
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto* row = new QHBoxLayout;
  name_ = new QLineEdit(this);
  name_->setReadOnly(true);
  name_->setObjectName(QString::number(IDC_TEMPLATE_NAME));
  auto* templ = new QPushButton(QStringLiteral("Template"), this);
  templ->setObjectName(QString::number(IDC_TEMPLATE));
  DecorateButton(*templ, 256);
  row->addWidget(name_, 1);
  row->addWidget(templ);
  form->addRow(QStringLiteral("Template"), row);
  copies_ = new QLineEdit(QStringLiteral("1"), this);
  copies_->setObjectName(QString::number(IDC_COPIES));
  form->addRow(QStringLiteral("Copies per image"), copies_);
  pages_ = new QLineEdit(this);
  pages_->setReadOnly(true);
  pages_->setObjectName(QString::number(IDC_PAGES));
  form->addRow(QStringLiteral("Pages"), pages_);
  date_ = new QCheckBox(QStringLiteral("Insert date"), this);
  date_->setObjectName(QString::number(IDC_DATE));
  copyright_ = new QCheckBox(QStringLiteral("Insert copyright"), this);
  copyright_->setObjectName(QString::number(IDC_COPYRIGHT));
  form->addRow(date_);
  form->addRow(copyright_);
  top->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto* printer = new QPushButton(QStringLiteral("Printer settings"), this);
  printer->setObjectName(QString::number(IDC_PRINTER));
  DecorateButton(*printer, 208);
  buttons->addWidget(printer);
  const OkCancel oc = AddOkCancelButtons(*this, *buttons);
  DecorateButton(*oc.ok, 186);
  DecorateButton(*oc.cancel, 188);
  top->addLayout(buttons);
  connect(templ, &QPushButton::clicked, this, [this] {
    PrinterSettingsDialog dlg(Folder(folders_.PrintLayoutFile("x")), services_.settings, services_.prompter, this);
    if (dlg.exec() == QDialog::Accepted) LoadTemplateNamed(dlg.Name());
  });
  connect(printer, &QPushButton::clicked, this, &CSerialPrint::OnPrinterSettings);
  connect(copies_, &QLineEdit::textChanged, this, [this] { UpdatePages(); });
}

void CSerialPrint::TakeFields() {
  model_.copies = textio::TextToInt(copies_->text().toUtf8().constData());
  model_.date = date_->isChecked();
  model_.copyright = copyright_->isChecked();
}

void CSerialPrint::UpdatePages() {
  TakeFields();
  if (model_.Slots().empty()) return;
  pages_->setText(QString::number(
      CSerialPrintModel::Pages(int(model_.files.size()), model_.copies, int(model_.Slots().size()))));
}

bool CSerialPrint::LoadTemplateNamed(const std::string& name) {
  const std::string path = folders_.PrintLayoutFile(name);
  if (path.empty()) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = model_.LoadTemplate(path);
  QApplication::restoreOverrideCursor();
  if (!ok) return false;
  model_.templateName = Stem(path);
  name_->setText(QString::fromStdString(model_.templateName));
  UpdatePages();
  return true;
}

void CSerialPrint::OnPrinterSettings() {
  const std::string prt = folders_.DefaultPrinterSetup();
  if (setup_.HasData() && device_.HasDevice()) setup_.Save(prt.c_str());
  if (!setup_.Select(prt.c_str()) && setup_.HasData()) {
    // Cancelled: the printer of before comes back without asking.
    device_.SetChooser([](QPrinter&) { return true; });
    setup_.Select(prt.c_str());
    device_.SetChooser({});
  }
  setup_.ReadDeviceCaps();
}

void CSerialPrint::accept() {
  TakeFields();
  if (model_.templateName.empty() || !device_.Printer() || model_.copies <= 0) return;
  Print();
  QDialog::accept();
}

CSerialPrint::Result CSerialPrint::Print() {
  TakeFields();
  QPrinter* printer = device_.Printer();
  if (model_.templateName.empty() || !printer || model_.copies <= 0 || model_.Slots().empty()) return kNothing;
  const int files = int(model_.files.size()), slotCount = int(model_.Slots().size());
  const int pages = CSerialPrintModel::Pages(files, model_.copies, slotCount);
  if (pages <= 0) return kNothing;
  if (!device_.MayReplaceFiles(program_.SinglePrint != 0, pages)) return kNothing;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!progress_) progress_ = new ProgressDialog(this);
  const int hr = setup_.horzRes, vr = setup_.vertRes;
  const int N = printjob::StampSize(hr, setup_.horzSize);
  std::string error;
  int failedPage = 0;
  {
    CPrintJobDocs docs(*printer, progress_, program_.SinglePrint != 0, pages,
                       QString::fromStdString(KalveroStrings().Get(kDocName)), int64_t(files) * model_.copies);
    QPainter& p = docs.Painter();
    CDib24Work work;
    auto fail = [&](int page, std::string what) {
      failedPage = page + 1;
      error = std::move(what);
    };
    for (int page = 0; page < pages && error.empty() && !docs.Cancelled(); ++page) {
      if (!docs.BeginSheet(page + 1, hr, vr)) {
        fail(page, docs.FileFailure("the page could not be started"));
        break;
      }
      for (int s = 0; s < slotCount; ++s) {
        const int f = CSerialPrintModel::FileAt(page, s, slotCount, model_.copies, files);
        if (f < 0) break;
        if (!docs.GoOn()) {
          if (!docs.Cancelled()) fail(page, "the printer reported an error");
          break;
        }
        const std::string& path = model_.files[size_t(f)];
        docs.ShowFile(path);
        auto pic = std::make_unique<CDib>();
        if (!pic->LoadFile(path.c_str()) || (pic->Bits() != 24 && !pic->Convert(24))) {
          fail(page, "cannot load " + path);
          break;
        }
        const CSerialPrintModel::Placement pl = CSerialPrintModel::Place(model_.SlotRect(size_t(s)), pic->Width(), pic->Lines());
        if (pl.turned && !(pic = work.Rotate270(*pic))) {
          fail(page, "cannot turn " + path);
          break;
        }
        const QRect target(pl.rect.left, pl.rect.top, pl.rect.right - pl.rect.left, pl.rect.bottom - pl.rect.top);
        const SendResult sent = SendPicture(p, *pic, target, program_.ScalePrint != 0, [&] { return docs.GoOn(); });
        if (sent != SendResult::kDone) {
          if (sent == SendResult::kFailed || !docs.Cancelled()) fail(page, "a band of " + path + " could not be made");
          break;
        }
        pic.reset();
        DrawImprints(p, path, target, N, pl.turned, model_.date != 0, model_.copyright != 0);
        docs.Step();
        if (afterPicture) afterPicture();
      }
      if (!error.empty() || docs.Cancelled()) break;
      if (!docs.EndSheet()) fail(page, docs.FileFailure("the page could not be finished"));
    }
    if (error.empty() && !docs.Cancelled() && !docs.Finish()) fail(pages - 1, docs.FileFailure("the document could not be finished"));
    const bool cancelled = docs.Cancelled();
    if (!error.empty() || cancelled) docs.Abort();
    QApplication::restoreOverrideCursor();
    if (cancelled) return kCancelled;
  }
  if (error.empty()) return kDone;
  plat::MessageBox(services_.prompter, KalveroStrings().Format(kFailedMessage, {failedPage, error}),
                   windowTitle().toStdString(), plat::MB_OK | plat::MB_ICONERROR);
  return kFailed;
}
