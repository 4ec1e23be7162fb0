#pragma once
// The printer service over QPrinter: printer data to and from a QPrinter,
// the choice through QPrintDialog (or a chooser that tests install), the
// capabilities from the page layout at the printer's resolution. Printing
// to a PDF file is offered in every choice and preset when no printer is
// installed; the folder of the file last chosen is kept in Options
// "PrintFileFolder", and a file that cannot be written is refused. A PDF
// file has no margins: its printable area is the whole sheet.
#include <functional>
#include <memory>
#include <string>

#include "editor/print/PrinterData.h"

class QPrinter;
namespace plat {
class Prompter;
class SettingsStore;
}  // namespace plat

class CQtPrinterDevice : public IPrinterDevice {
 public:
  // Answers the choice on the configured printer: true = accepted.
  using Chooser = std::function<bool(QPrinter&)>;

  // settings keeps the folder of the last PDF file, prompter says why a
  // file was refused; either may be null.
  explicit CQtPrinterDevice(plat::SettingsStore* settings = nullptr, plat::Prompter* prompter = nullptr);
  ~CQtPrinterDevice() override;

  static constexpr int kCannotWriteMessage = 66500;
  static constexpr const char* kFolderKey = "PrintFileFolder";
  static constexpr const char* kDefaultFileName = "Kalvero.pdf";

  // Replaces the print dialog (tests); an empty chooser restores it.
  void SetChooser(Chooser chooser) { m_Chooser = std::move(chooser); }
  // The chooser of every device without one of its own (tests answer the
  // print dialogs of whole windows with it); empty: the dialog.
  static void SetDefaultChooser(Chooser chooser);

  // The help page F1 opens in the print dialog (the window's that asks).
  void SetHelpPage(std::string page) { m_HelpPage = std::move(page); }

  bool Select(PrinterData& data) override;
  bool Apply(const PrinterData& data) override;
  bool HasDevice() const override { return m_Device != nullptr; }
  bool ReadCaps(DeviceCaps* caps) const override;
  void Release() override;

  // The chosen printer (null without one), for painting.
  QPrinter* Printer() const { return m_Device.get(); }
  // Before a job on a PDF file: the files it will write (one per sheet when
  // single and sheets > 1) that exist already are asked about, the first of
  // them (ConfirmOverwrite); false when the user keeps it. True for a
  // printer and for new files.
  bool MayReplaceFiles(bool single, int sheets) const;

  static void Configure(QPrinter& printer, const PrinterData& data);
  static void Capture(const QPrinter& printer, PrinterData* data);
  static DeviceCaps CapsOf(const QPrinter& printer);

 private:
  // A PDF file in place of a printer that is not installed, named in the
  // folder last chosen.
  void PresetFile(QPrinter& printer) const;
  // True for a printer; for a PDF file, whether it can be written (else
  // the reason is shown).
  bool TargetAccepted(const QPrinter& printer) const;
  // Whether the PDF file can be written; else the reason is shown.
  bool FileAccepted(const std::string& file) const;
  bool RunDialog(QPrinter& printer) const;

  plat::SettingsStore* m_Settings;
  plat::Prompter* m_Prompter;
  Chooser m_Chooser;
  std::string m_HelpPage = "Drucker.htm";
  std::unique_ptr<QPrinter> m_Device;
};
