/*
 * Carries one print job's painter through its documents: BeginSheet opens a document or a page,
 * and EndSheet or Finish closes the document and moves a PDF's temporary over its target. m_Single
 * decides which of those two does the work; the other returns true at once. m_Current names the
 * file wanted and m_Temp the one being written, empty when there is none. The caller runs
 * BeginSheet, draws and calls EndSheet for each sheet, then Finish, or Abort after a failure.
 */
#include "editor/print/ui/PrintJobDocs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPrinter>
#include <cerrno>
#include <cstdio>

#include "editor/print/PrintJob.h"
#include "editor/print/PrintTarget.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "editor/shell/WriteFailure.h"
#include "platform/File.h"
#include "platform/WriterTemp.h"

CPrintJobDocs::CPrintJobDocs(QPrinter& printer, ProgressDialog* progress, bool single, int sheets,
                             const QString& docName, int64_t total)
    : m_Printer(printer), m_Progress(progress), m_Single(single), m_Sheets(sheets), m_Base(printer.outputFileName()) {
  m_Printer.setDocName(docName);
  if (m_Progress) {
    m_Progress->setWindowTitle(docName);
    m_Progress->SetTotal(uint64_t(total));
    m_Progress->SetPos(0);
    m_Progress->EnableCancel(true);
    m_Progress->show();
  }
}

// An active painter means the document was never ended, so it is dropped. That comes first because
// QPrinter refuses a new output name while it is printing.
CPrintJobDocs::~CPrintJobDocs() {
  if (m_Painter.isActive()) Abort();
  m_Printer.setOutputFileName(m_Base);
  if (m_Progress) m_Progress->hide();
}

bool CPrintJobDocs::PrinterFailed() const { return m_Printer.printerState() == QPrinter::Error; }

bool CPrintJobDocs::GoOn() {
  QCoreApplication::processEvents();
  if (m_Progress && m_Progress->Cancelled()) m_Cancelled = true;
  return !m_Cancelled && !PrinterFailed();
}

void CPrintJobDocs::ShowFile(const std::string& path) {
  if (!m_Progress) return;
  const size_t slash = path.rfind('/');
  m_Progress->TextLine()->setText(QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1)));
  QCoreApplication::processEvents();
}

void CPrintJobDocs::Step() {
  if (m_Progress) m_Progress->AddPos(1);
}

bool CPrintJobDocs::BeginSheet(int number, int width, int height) {
  if (m_Single || !m_Painter.isActive()) {
    // Built from m_Base each time, since BeginTemp left the printer pointing at the previous
    // sheet's temporary. A job of one sheet keeps the plain name.
    if (m_Printer.outputFormat() == QPrinter::PdfFormat && m_Single && m_Sheets > 1)
      m_Printer.setOutputFileName(QString::fromStdString(printjob::SheetFileName(m_Base.toStdString(), number)));
    m_Current = m_Printer.outputFileName();
    if (!BeginTemp()) return false;
    if (!m_Painter.begin(&m_Printer)) return false;
  } else if (!m_Printer.newPage()) {
    return false;
  }
  m_Painter.setClipRect(QRect(0, 0, width, height));
  return true;
}

std::string CPrintJobDocs::FileFailure(const std::string& what) const {
  std::string why;
  const std::string file = m_Current.toStdString();
  // An error kept by CommitTemp wins; otherwise the target is tried now, and a PDF target that can
  // be written leaves the caller's own text.
  if (m_WriteError) why = WriteFailureReason(file, m_WriteError);
  else if (m_Printer.outputFormat() != QPrinter::PdfFormat || printtarget::CanWrite(file, &why)) return what;
  return "the file <" + file + "> cannot be written (" + why + ")";
}

bool CPrintJobDocs::BeginTemp() {
  if (m_Printer.outputFormat() != QPrinter::PdfFormat || m_Current.isEmpty()) return true;
  // The document is written beside its file and takes its place when whole,
  // so a file of the same name stays as it was until then.
  m_Temp = plat::MakeWriterTempBeside(m_Current.toStdString());
  if (m_Temp.empty()) return false;
  m_Printer.setOutputFileName(QString::fromStdString(m_Temp));
  return true;
}

bool CPrintJobDocs::CommitTemp() {
  if (m_Temp.empty()) return true;
  const std::string target = m_Current.toStdString();
  // The PDF engine doesn't report a failed write: a document that lacks
  // bytes replaces nothing.
  m_WriteError = printtarget::PdfWriteError(m_Temp);
  struct stat st;
  // The rename would give the target the temporary's mode, so the permission bits of a file
  // already there are copied first; 07777 drops the file type bits.
  if (!m_WriteError && ::stat(target.c_str(), &st) == 0) plat::SetWrittenMode(m_Temp, st.st_mode & 07777);
  // A rename that fails with errno 0 still needs a nonzero value, because 0 in m_WriteError means
  // success.
  if (!m_WriteError && !plat::RenameWriterTemp(m_Temp, target)) m_WriteError = errno ? errno : EIO;
  if (m_WriteError) plat::RemoveWriterTemp(m_Temp);
  m_Temp.clear();
  return !m_WriteError;
}

bool CPrintJobDocs::EndSheet() { return !m_Single || (m_Painter.end() && CommitTemp()); }

bool CPrintJobDocs::Finish() { return m_Single || !m_Painter.isActive() || (m_Painter.end() && CommitTemp()); }

void CPrintJobDocs::Abort() {
  m_Printer.abort();
  if (m_Painter.isActive()) m_Painter.end();
  if (!m_Temp.empty()) plat::RemoveWriterTemp(m_Temp);
  m_Temp.clear();
}
