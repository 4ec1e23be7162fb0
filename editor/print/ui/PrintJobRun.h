#pragma once
// The print job of a layout on a QPrinter: sheets top left to bottom right,
// each element meeting a sheet drawn at page-area coordinates minus the
// sheet's corner; pictures read again from their files at full size and
// sent in bands, with the date stamp and the copyright line; texts in
// their scaled font; cutter lines at the inner sheet edges. With
// "SinglePrint" every sheet is a document of its own (a PDF printer writes
// "name-<n>.pdf" for sheet n). Events are processed between bands so the
// progress window's Cancel works; a failure or Cancel aborts the document
// being printed (a PDF file of it is removed).
#include <cstdint>
#include <functional>
#include <string>

#include "editor/print/PrintJob.h"
#include "editor/print/PrintLayout.h"

class QPainter;
class QPrinter;
class CPrintJobDocs;
class ProgressDialog;

class CPrintJobRun {
 public:
  enum Result { kDone, kNothing, kFailed, kCancelled };
  struct Options {
    int singlePrint = 1;
    int cutterPrint = 1;
    int scalePrint = 0;
  };

  CPrintJobRun(const CPrintLayout& layout, QPrinter& printer, Options options, ProgressDialog* progress);

  Result Run();
  // The bands of all sheets (the progress total); false when a picture
  // can't be sized (its name in Error()).
  bool Count(int64_t* total);
  // After a failure: the sheet (from 1, 0 before any) and what failed.
  int FailedSheet() const { return m_Sheet; }
  const std::string& Error() const { return m_Error; }
  // Called after every band (tests press Cancel from here).
  std::function<void()> afterBand;

 private:
  void DrawCutterLines(QPainter& p, const printjob::Sheet& s);
  bool PrintImage(QPainter& p, const CPrintElement& e, const plat::Rect& tile);
  bool PrintText(QPainter& p, const CPrintElement& e, const plat::Rect& tile);
  bool Fail(std::string what);
  bool Aborted();

  const CPrintLayout& m_Layout;
  QPrinter& m_Printer;
  Options m_Options;
  ProgressDialog* m_Progress;
  int m_Sheet = 0;
  CPrintJobDocs* m_Docs = nullptr;
  std::string m_Error;
};
