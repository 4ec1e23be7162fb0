#pragma once
// The documents of a print job on a QPrinter: one for all sheets, or one
// per sheet ("SinglePrint"), where a PDF printer writes sheet n of several
// to "name-<n>.pdf"; and the progress window with its Cancel, polled by
// GoOn() between pieces of work. A PDF document is written to a temporary
// beside its file and renamed over it when it ends, so Abort (which ends
// the document being printed and removes its temporary) leaves a file of
// that name as it was; the printer's output name comes back as it was.
#include <QPainter>
#include <QString>
#include <cstdint>
#include <string>

class ProgressDialog;
class QPrinter;

class CPrintJobDocs {
 public:
  // The progress window (may be null) shows the document name, total and Cancel.
  CPrintJobDocs(QPrinter& printer, ProgressDialog* progress, bool single, int sheets, const QString& docName,
                int64_t total);
  ~CPrintJobDocs();
  CPrintJobDocs(const CPrintJobDocs&) = delete;
  CPrintJobDocs& operator=(const CPrintJobDocs&) = delete;

  // Starts sheet number (from 1): a new document or a new page, clipped to
  // the printable area (width x height printer pixels). False on failure.
  bool BeginSheet(int number, int width, int height);
  // Why BeginSheet, EndSheet or Finish failed: for a PDF file that cannot
  // be written, the file and the reason (WriteFailureReason); else what.
  std::string FileFailure(const std::string& what) const;
  // Ends the sheet (and its document when each sheet is one).
  bool EndSheet();
  // Ends the document of all sheets.
  bool Finish();
  void Abort();
  // Processes waiting events; false once Cancel was pressed or the printer
  // reported an error.
  bool GoOn();
  bool Cancelled() const { return m_Cancelled; }
  bool PrinterFailed() const;
  // The progress window's text line and one step more.
  void ShowFile(const std::string& path);
  void Step();
  QPainter& Painter() { return m_Painter; }

 private:
  QPrinter& m_Printer;
  ProgressDialog* m_Progress;
  bool m_Cancelled = false;
  bool m_Single;
  int m_Sheets;
  QString m_Base;
  // A PDF document's temporary beside m_Current, the file it becomes.
  bool BeginTemp();
  bool CommitTemp();

  QString m_Current;
  std::string m_Temp;
  int m_WriteError = 0;  // errno of the document's failed write, 0 when none
  QPainter m_Painter;
};
