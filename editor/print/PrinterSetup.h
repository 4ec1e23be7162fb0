#pragma once
// The printer chosen by the user, its stored settings and the measurements
// every printing part lays its pages out with. The printer itself is an
// IPrinterDevice handed in by the owner (the Qt printer in the program).
//
// States: empty (no printer data) -> chosen (data, and a device after a
// Select the user accepted) -> measured (after ReadDeviceCaps). Load gives
// data without a device.
#include <string>

#include "editor/print/PrinterData.h"

class CProfileFile;

class CPrinterSetup {
 public:
  explicit CPrinterSetup(IPrinterDevice* device = nullptr);
  virtual ~CPrinterSetup();
  CPrinterSetup(const CPrinterSetup&) = delete;
  CPrinterSetup& operator=(const CPrinterSetup&) = delete;

  // Drops the device and the printer data.
  void Release();
  // Release; with a path, Load from it (its result ignored); lets the user
  // choose. True when the choice was accepted; on cancel the data stays
  // and there is no device.
  bool Select(const char* path);
  // False (values kept) without data or device; else reads the ten values
  // and computes pxPerMmX and pxPerMmY.
  bool ReadDeviceCaps();
  // Replaces the file with the three printer sections; false (file
  // untouched) without printer names and mode, or when writing fails.
  bool Save(const char* path);
  // Reads the three sections; false for a missing or damaged one: the
  // records read until then are kept, the others are empty.
  bool Load(const char* path);
  // The same on a file a caller writes further (layout files); Save empties
  // it first and does not flush it.
  bool Save(CProfileFile& file) const;
  bool Load(CProfileFile& file);

  // Orientation 1 portrait, 2 landscape into the mode record, then onto the
  // device; the caller reads the capabilities again. False without a mode.
  bool SetOrientation(int orientation);
  bool IsLandscape() const { return m_Data.DevMode && m_Data.DevMode->Orientation == 2; }

  bool HasData() const { return m_HasData; }
  const PrinterData& Data() const { return m_Data; }
  IPrinterDevice* Device() const { return m_Device; }

  int horzRes = 0, vertRes = 0;
  int horzSize = 0, vertSize = 0;
  int logPixelsX = 0, logPixelsY = 0;
  int physWidth = 0, physHeight = 0;
  int physOffsetX = 0, physOffsetY = 0;
  double pxPerMmX = 0, pxPerMmY = 0;

 private:
  IPrinterDevice* m_Device;
  PrinterData m_Data;
  bool m_HasData = false;
};
