#pragma once
// What the print benchmarks share: an application on the offscreen
// platform and the answer to every print dialog: a PDF printer at 300 dpi
// on A4 without margins writing to pdf.
#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "editor/print/ui/QtPrinterDevice.h"

namespace printbench {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "print_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: Qt's input devices must not outlive it at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

inline bool ChoosePdf(QPrinter& p, const QString& pdf) {
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(pdf);
  p.setResolution(300);
  p.setPageSize(QPageSize(QPageSize::A4));
  p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  return true;
}

}  // namespace printbench
