#pragma once
// "Print multiple": the chosen files through a saved layout as template,
// each file "Copies per image" times into the template's picture slots,
// page after page; turned to each slot's orientation, fitted at its top
// left, with the date stamp and the copyright line when asked. A failure
// or Cancel ends the job with one message.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "editor/print/SerialPrintModel.h"
#include "editor/print/ui/QtPrinterDevice.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"

class QCheckBox;
class QLineEdit;
class ProgressDialog;

class CSerialPrint : public QDialog {
  Q_OBJECT
 public:
  enum : int {
    IDC_TEMPLATE_NAME = 1012, IDC_TEMPLATE = 1013, IDC_PRINTER = 1014, IDC_PAGES = 1015, IDC_COPIES = 1016,
    IDC_DATE = 902, IDC_COPYRIGHT = 763,
  };
  enum Result { kDone, kNothing, kFailed, kCancelled };
  static constexpr int kFailedMessage = 63103;

  CSerialPrint(const CServices& services, const CAppFolders& folders, const CProgramSettings& program,
               std::vector<std::string> files, QWidget* parent);

  CSerialPrintModel& Model() { return model_; }
  QPrinter* Printer() const { return device_.Printer(); }
  // Loads a template by the name the printer-settings dialog gives.
  bool LoadTemplateNamed(const std::string& name);
  // "Printer settings": the print dialog; the slots follow the new printer.
  void OnPrinterSettings();
  // The job; kNothing without template, printer or copies.
  Result Print();
  // Called after every picture (tests press Cancel from here).
  std::function<void()> afterPicture;
  QLineEdit* PagesField() const { return pages_; }
  QLineEdit* CopiesField() const { return copies_; }

  void accept() override;

 private:
  void TakeFields();
  void UpdatePages();

  CServices services_;
  const CAppFolders& folders_;
  const CProgramSettings& program_;
  CQtPrinterDevice device_;
  CPrinterSetup setup_;
  CSerialPrintModel model_;
  QLineEdit* name_;
  QLineEdit* pages_;
  QLineEdit* copies_;
  QCheckBox* date_;
  QCheckBox* copyright_;
  ProgressDialog* progress_ = nullptr;
};
