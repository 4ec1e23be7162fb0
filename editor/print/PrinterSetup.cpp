/*
 * Holds the chosen printer's records, stores them in a profile file and turns the device's
 * capabilities into page measurements. Select fills the data, from a file if given, and passes it
 * to the device; ReadDeviceCaps then copies the measurements out. Save and Load move three records
 * through checksummed blocks, one section each, and their path versions wrap the ones that take an
 * open file.
 */
#include "editor/print/PrinterSetup.h"

#include "editor/print/ProfileFile.h"

namespace {

constexpr const char* kPrintDlg = "PRINTDLG";
constexpr const char* kDevNames = "DEVNAMES";
constexpr const char* kDevMode = "DEVMODE";
constexpr int kMaxBlock = 0x10000 + 64;
// The flags stored with a setup: a full print dialog, copies kept by the
// printer, no page numbers and no selection. The hide-print-to-file bit is
// kept for the files' sake; the dialog offers a PDF file all the same.
constexpr uint32_t kDialogFlags = 0x14000C;

bool WriteBlock(CProfileFile& f, const char* section, const std::vector<uint8_t>& b) {
  return f.WriteInt(section, "Size", int(b.size())) && f.WriteStruct(section, "Data", b.data(), b.size());
}

// The Data bytes of a section whose Size is above 0 (and sane).
bool ReadBlock(CProfileFile& f, const char* section, std::vector<uint8_t>* out) {
  // A Size above 65600 is refused here, before GetStruct allocates a buffer of that length.
  const int size = f.GetInt(section, "Size", 0);
  if (size <= 0 || size > kMaxBlock) return false;
  return f.GetStruct(section, "Data", out, size_t(size));
}

}  // namespace

CPrinterSetup::CPrinterSetup(IPrinterDevice* device) : m_Device(device) {}

CPrinterSetup::~CPrinterSetup() { Release(); }

void CPrinterSetup::Release() {
  if (m_Device) m_Device->Release();
  // The device pointer stays, so Select can be called again; measurements from an earlier
  // ReadDeviceCaps are not reset.
  m_Data = PrinterData{};
  m_HasData = false;
}

bool CPrinterSetup::Select(const char* path) {
  Release();
  m_HasData = true;
  // Set before Load, which replaces these flags only when the file's dialog section reads well.
  m_Data.PrintDlg.Flags = kDialogFlags;
  if (path) Load(path);
  return m_Device && m_Device->Select(m_Data);
}

bool CPrinterSetup::ReadDeviceCaps() {
  // Filled locally first, so a failed read leaves the earlier measurements intact.
  DeviceCaps c;
  if (!m_HasData || !m_Device || !m_Device->HasDevice() || !m_Device->ReadCaps(&c)) return false;
  horzRes = c.horzRes;
  vertRes = c.vertRes;
  horzSize = c.horzSize;
  vertSize = c.vertSize;
  logPixelsX = c.logPixelsX;
  logPixelsY = c.logPixelsY;
  physWidth = c.physWidth;
  physHeight = c.physHeight;
  physOffsetX = c.physOffsetX;
  physOffsetY = c.physOffsetY;
  // The cast keeps the fraction: 4961 pixels over 210 mm give about 23.62, not 23. A size of 0
  // gives 0 instead of a division by zero.
  pxPerMmX = horzSize ? double(horzRes) / horzSize : 0;
  pxPerMmY = vertSize ? double(vertRes) / vertSize : 0;
  return true;
}

bool CPrinterSetup::Save(CProfileFile& f) const {
  // Checked before Clear, so a refused setup leaves the caller's file contents alone.
  if (!m_Data.DevNames || !m_Data.DevMode || m_Data.DevMode->Extra.size() > 0xFFFF) return false;
  f.Clear();
  return WriteBlock(f, kPrintDlg, m_Data.PrintDlg.Bytes()) && WriteBlock(f, kDevNames, m_Data.DevNames->Bytes()) &&
         WriteBlock(f, kDevMode, m_Data.DevMode->Bytes());
}

bool CPrinterSetup::Save(const char* path) {
  if (!m_Data.DevNames || !m_Data.DevMode) return false;
  CProfileFile f(path);
  if (!Save(f)) {
    // Save may already have cleared the contents and marked them changed; without this the
    // destructor of f would write them over the old file.
    f.Discard();
    return false;
  }
  return f.Flush();
}

bool CPrinterSetup::Load(CProfileFile& f) {
  m_Data.DevNames.reset();
  m_Data.DevMode.reset();
  m_HasData = true;
  std::vector<uint8_t> b;
  PrintDlgRecord pd;
  if (!ReadBlock(f, kPrintDlg, &b) || !pd.FromBytes(b)) return false;
  // Each record is parsed into a local and stored only when it is whole, so m_Data never receives
  // a half-read one.
  m_Data.PrintDlg = pd;
  DevNamesRecord names;
  if (!ReadBlock(f, kDevNames, &b) || !names.FromBytes(b)) return false;
  m_Data.DevNames = std::move(names);
  DevModeRecord mode;
  if (!ReadBlock(f, kDevMode, &b) || !mode.FromBytes(b)) return false;
  m_Data.DevMode = std::move(mode);
  return true;
}

bool CPrinterSetup::Load(const char* path) {
  CProfileFile f(path);
  return Load(f);
}

bool CPrinterSetup::SetOrientation(int orientation) {
  if (!m_Data.DevMode) return false;
  m_Data.DevMode->Orientation = int16_t(orientation == 2 ? 2 : 1);
  if (m_Device) m_Device->Apply(m_Data);
  return true;
}
