#pragma once
// The printer service over QPrinter: printer data to and from a QPrinter,
// the choice through QPrintDialog (or a chooser that tests install), the
// capabilities from the page layout at the printer's resolution.
#include <functional>
#include <memory>

#include "editor/print/PrinterData.h"

class QPrinter;

class CQtPrinterDevice : public IPrinterDevice {
 public:
  // Answers the choice on the configured printer: true = accepted.
  using Chooser = std::function<bool(QPrinter&)>;

  CQtPrinterDevice();
  ~CQtPrinterDevice() override;

  // Replaces the print dialog (tests); an empty chooser restores it.
  void SetChooser(Chooser chooser) { m_Chooser = std::move(chooser); }
  // The chooser of every device without one of its own (tests answer the
  // print dialogs of whole windows with it); empty: the dialog.
  static void SetDefaultChooser(Chooser chooser);

  bool Select(PrinterData& data) override;
  bool Apply(const PrinterData& data) override;
  bool HasDevice() const override { return m_Device != nullptr; }
  bool ReadCaps(DeviceCaps* caps) const override;
  void Release() override;

  // The chosen printer (null without one), for painting.
  QPrinter* Printer() const { return m_Device.get(); }

  static void Configure(QPrinter& printer, const PrinterData& data);
  static void Capture(const QPrinter& printer, PrinterData* data);
  static DeviceCaps CapsOf(const QPrinter& printer);

 private:
  Chooser m_Chooser;
  std::unique_ptr<QPrinter> m_Device;
};
