// An index print (5 columns) and a serial print through a 4-slot template
// of the JPEGs in PRINT_INDEX_DIR on A4 at 300 dpi to PDF.
// compare_print_index.py makes the pictures and runs montage-im6.q16 and
// convert-im6.q16 on the same work.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/print/PrintLayout.h"
#include "editor/print/ui/IndexPrint.h"
#include "editor/print/ui/SerialPrint.h"
#include "PrintBenchSupport.h"

namespace {

// Prints a folder of JPEGs to PDF in two ways and times each as a single run. Pictures() lists the
// files in name order and gives an empty list when the folder is not set, which makes both
// benchmarks stop with an error. Surroundings then supplies temporary folders and settings and
// installs the default PDF chooser, so it has to exist before a printer device is used. The serial
// print also needs a template, which it builds and saves itself before its dialog loads it by
// name.
std::vector<std::string> Pictures() {
  std::vector<std::string> out;
  const char* dir = std::getenv("PRINT_INDEX_DIR");
  if (!dir) return out;
  for (const QString& f : QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
    out.push_back(std::string(dir) + "/" + f.toStdString());
  return out;
}

struct Surroundings {
  Surroundings() : folders(prog.path().toStdString(), data.path().toStdString()) {
    program.SinglePrint = 0;
    const QString pdf = data.filePath(QStringLiteral("out.pdf"));
    // The path is captured by value because the chooser is called after this constructor and its
    // local variable are gone.
    CQtPrinterDevice::SetDefaultChooser([pdf](QPrinter& p) { return printbench::ChoosePdf(p, pdf); });
  }
  // These stay declared before folders: members are initialised in declaration order, and the
  // constructor builds folders from the paths of both. They are also destroyed last, so the
  // directories outlast the objects that use them.
  QTemporaryDir prog, data;
  CServices services;
  CAppFolders folders;
  CProgramSettings program;
};

void IndexPrint(benchmark::State& state) {
  printbench::App();
  const std::vector<std::string> files = Pictures();
  if (files.empty()) return state.SkipWithError("PRINT_INDEX_DIR has no pictures");
  Surroundings s;
  // Open() hands back a plain pointer, which this function deletes after reading the page count.
  CIndexPrint* index = CIndexPrint::Open(s.services, s.folders, s.program, nullptr, nullptr);
  index->Model().columns = 5;
  index->AddImages(files);
  for (auto _ : state)
    if (index->Print() != CIndexPrint::kDone) state.SkipWithError("print failed");
  state.counters["pages"] = index->CurrentLayout().pages;
  delete index;
}
// One iteration is one whole print, measured in wall-clock time.
BENCHMARK(IndexPrint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void SerialPrint(benchmark::State& state) {
  printbench::App();
  const std::vector<std::string> files = Pictures();
  if (files.empty()) return state.SkipWithError("PRINT_INDEX_DIR has no pictures");
  Surroundings s;
  {  // Four slots of 100 x 140 mm on the A4 sheet.
    CQtPrinterDevice device;
    CPrinterSetup setup(&device);
    setup.Select(nullptr);
    setup.ReadDeviceCaps();
    CPrintLayout layout(setup, s.data.path().toStdString(), nullptr);
    layout.SetViewBox(setup.horzSize * 2, setup.vertSize * 2);
    for (int i = 0; i < 4; ++i) {
      CPrintElement e;
      e.Type = CPrintElement::kImage;
      // i % 2 picks the column and i / 2 the row. For i = 3 the slot starts at 105, 148 and ends
      // at 205, 288; neighbours are 5 mm apart across and 8 mm down.
      e.rect = layout.FileToView(105 * (i % 2), 148 * (i / 2), 100, 140);
      layout.Add(e);
    }
    // The elements carry no picture name, so the template holds only empty slots. The name has to
    // match the one given to LoadTemplateNamed() below.
    layout.SaveLayout(s.folders.PrintLayoutFile("Four").c_str(), true);
  }
  CSerialPrint dlg(s.services, s.folders, s.program, files, nullptr);
  if (!dlg.LoadTemplateNamed("Four")) return state.SkipWithError("no template");
  for (auto _ : state)
    if (dlg.Print() != CSerialPrint::kDone) state.SkipWithError("print failed");
  // The 4 is the number of slots in the template built above; change both together.
  state.counters["pages"] = CSerialPrintModel::Pages(int(files.size()), 1, 4);
}
BENCHMARK(SerialPrint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
