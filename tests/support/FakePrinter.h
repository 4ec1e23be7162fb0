#pragma once
// A printer for headless tests: its printable area is widthMm x heightMm
// at dpiX across and dpiY down in portrait (landscape swaps the sides and
// the resolutions), and a setup chosen on it and measured.
#include <gtest/gtest.h>

#include "editor/print/PrinterSetup.h"

namespace testenv {

class FakePrinter : public IPrinterDevice {
 public:
  FakePrinter(int widthMm = 200, int heightMm = 287, int dpiX = 300, int dpiY = 300)
      : w_(widthMm), h_(heightMm), dpiX_(dpiX), dpiY_(dpiY) {}
  bool Select(PrinterData& data) override {
    if (!data.DevNames) data.DevNames = DevNamesRecord{"PDF", "fake", "/dev/null", 0};
    if (!data.DevMode) data.DevMode = DevModeRecord{};
    orientation_ = data.DevMode->Orientation;
    device_ = true;
    return true;
  }
  bool Apply(const PrinterData& data) override {
    if (data.DevMode) orientation_ = data.DevMode->Orientation;
    return device_;
  }
  bool HasDevice() const override { return device_; }
  bool ReadCaps(DeviceCaps* c) const override {
    if (!device_) return false;
    const bool land = orientation_ == 2;
    c->horzSize = land ? h_ : w_;
    c->vertSize = land ? w_ : h_;
    c->logPixelsX = land ? dpiY_ : dpiX_;
    c->logPixelsY = land ? dpiX_ : dpiY_;
    c->horzRes = c->horzSize * c->logPixelsX * 10 / 254;
    c->vertRes = c->vertSize * c->logPixelsY * 10 / 254;
    c->physWidth = c->horzRes + 100;
    c->physHeight = c->vertRes + 100;
    c->physOffsetX = c->physOffsetY = 50;
    return true;
  }
  void Release() override { device_ = false; }

 private:
  int w_, h_, dpiX_, dpiY_;
  int orientation_ = 1;
  bool device_ = false;
};

// A setup chosen on a fake printer and measured.
struct Printer {
  explicit Printer(int w = 200, int h = 287, int dpiX = 300, int dpiY = 300) : device(w, h, dpiX, dpiY), setup(&device) {
    EXPECT_TRUE(setup.Select(nullptr));
    EXPECT_TRUE(setup.ReadDeviceCaps());
  }
  FakePrinter device;
  CPrinterSetup setup;
};

}  // namespace testenv
