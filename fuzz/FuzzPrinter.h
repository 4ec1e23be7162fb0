#pragma once
// A printer for the layout readers: 200 x 287 mm at 300 x 600 dpi, chosen
// and measured, so that reading a layout computes with unequal axes.
#include "editor/print/PrinterSetup.h"

namespace fuzz {

class Printer : public IPrinterDevice {
 public:
  bool Select(PrinterData& data) override {
    if (!data.DevNames) data.DevNames = DevNamesRecord{"PDF", "fuzz", "/dev/null", 0};
    if (!data.DevMode) data.DevMode = DevModeRecord{};
    device_ = true;
    return true;
  }
  bool Apply(const PrinterData&) override { return device_; }
  bool HasDevice() const override { return device_; }
  bool ReadCaps(DeviceCaps* c) const override {
    if (!device_) return false;
    c->horzSize = 200;
    c->vertSize = 287;
    c->horzRes = 2362;
    c->vertRes = 6779;
    c->logPixelsX = 300;
    c->logPixelsY = 600;
    c->physWidth = c->horzRes + 100;
    c->physHeight = c->vertRes + 200;
    c->physOffsetX = 50;
    c->physOffsetY = 100;
    return true;
  }
  void Release() override { device_ = false; }

 private:
  bool device_ = false;
};

// A setup on its own printer, chosen and measured.
struct MeasuredSetup {
  MeasuredSetup() : setup(&device) {
    setup.Select(nullptr);
    setup.ReadDeviceCaps();
  }
  Printer device;
  CPrinterSetup setup;
};

}  // namespace fuzz
