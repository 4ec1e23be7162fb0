#pragma once
// The printer data a setup stores: three records kept under the section
// names "PRINTDLG", "DEVNAMES" and "DEVMODE" of a settings file, each as a
// little-endian byte block whose first bytes say its size.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Dialog choices: 20 bytes (size, flags, five 16-bit page and copy values,
// two reserved bytes).
struct PrintDlgRecord {
  static constexpr uint32_t kSize = 20;
  uint32_t Flags = 0;
  uint16_t nFromPage = 0, nToPage = 0, nMinPage = 0, nMaxPage = 0, nCopies = 1;

  std::vector<uint8_t> Bytes() const;
  // False for a block of another size or size field.
  bool FromBytes(const std::vector<uint8_t>& b);
};

// Output kind ("Native" or "PDF"), printer name and output file: an 8-byte
// header of four 16-bit values (the three text offsets and a default flag),
// then the three texts each with a NUL.
struct DevNamesRecord {
  std::string Driver;
  std::string Device;
  std::string Output;
  uint16_t Default = 0;

  uint32_t Size() const { return uint32_t(Driver.size() + Device.size() + Output.size() + 11); }
  std::vector<uint8_t> Bytes() const;
  // False when an offset or text leaves the block or a NUL is missing.
  bool FromBytes(const std::vector<uint8_t>& b);
};

// Page and device mode: a fixed part of kFixedSize bytes (version, fixed
// size, extra size, orientation 1 portrait / 2 landscape, page size id,
// custom width and height in tenths of a millimetre, resolution in dots per
// inch, colour 1 mono / 2 colour, duplex 1 none / 2 long edge / 3 short edge,
// copies), then Extra bytes kept as they came.
struct DevModeRecord {
  static constexpr uint16_t kVersion = 1;
  static constexpr uint32_t kFixedSize = 28;
  int16_t Orientation = 1;
  int32_t PageSizeId = 0;
  int32_t PaperWidth = 0, PaperLength = 0;
  int16_t Resolution = 0;
  int16_t Color = 2;
  int16_t Duplex = 1;
  int16_t Copies = 1;
  std::vector<uint8_t> Extra;

  uint32_t Size() const { return uint32_t(kFixedSize + Extra.size()); }
  std::vector<uint8_t> Bytes() const;
  // False for another version, fixed size or a size that isn't fixed + extra.
  bool FromBytes(const std::vector<uint8_t>& b);
};

struct PrinterData {
  PrintDlgRecord PrintDlg;
  std::optional<DevNamesRecord> DevNames;
  std::optional<DevModeRecord> DevMode;
};

// The ten device capabilities, in printer pixels and millimetres.
struct DeviceCaps {
  int horzRes = 0, vertRes = 0;
  int horzSize = 0, vertSize = 0;
  int logPixelsX = 0, logPixelsY = 0;
  int physWidth = 0, physHeight = 0;
  int physOffsetX = 0, physOffsetY = 0;
};

// The printer a setup drives (a QPrinter in the program, a fake in tests).
class IPrinterDevice {
 public:
  virtual ~IPrinterDevice() = default;
  // Makes a printer configured from data, lets the user choose and, when
  // the choice is accepted, writes it back into data and keeps the printer
  // as the device; false when the choice is cancelled (no device then).
  virtual bool Select(PrinterData& data) = 0;
  // Reconfigures the device from data (an orientation change); false
  // without a device.
  virtual bool Apply(const PrinterData& data) = 0;
  virtual bool HasDevice() const = 0;
  // False without a device.
  virtual bool ReadCaps(DeviceCaps* caps) const = 0;
  virtual void Release() = 0;
};
